#!/usr/bin/env bash
# Runs a test binary against a private Xvfb display it starts itself; exit 77 (skipped) when Xvfb or
# xdotool is not installed.
set -u
command -v Xvfb >/dev/null 2>&1 || { echo "Xvfb not installed: skipped"; exit 77; }
command -v xdotool >/dev/null 2>&1 || { echo "xdotool not installed: skipped"; exit 77; }

source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib/xvfb.sh"
start_xvfb 1024x768x24 || { echo "Xvfb did not start"; exit 1; }
trap 'kill "$XVFB_PID" 2>/dev/null; wait "$XVFB_PID" 2>/dev/null' EXIT
export QT_QPA_PLATFORM=xcb
unset WAYLAND_DISPLAY
"$@"
