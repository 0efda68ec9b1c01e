#!/usr/bin/env bash
# Runs a test binary against a private Xvfb display it starts itself; exit 77 (skipped) when Xvfb or
# xdotool is not installed.
set -u
command -v Xvfb >/dev/null 2>&1 || { echo "Xvfb not installed: skipped"; exit 77; }
command -v xdotool >/dev/null 2>&1 || { echo "xdotool not installed: skipped"; exit 77; }

display=""
for n in $(seq 140 240); do
    if [ ! -e "/tmp/.X${n}-lock" ] && [ ! -e "/tmp/.X11-unix/X${n}" ]; then
        display="$n"
        break
    fi
done
[ -n "$display" ] || { echo "no free X display number"; exit 1; }

Xvfb ":${display}" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
trap 'kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null' EXIT

for _ in $(seq 1 100); do
    [ -S "/tmp/.X11-unix/X${display}" ] && break
    kill -0 "$xvfb_pid" 2>/dev/null || { echo "Xvfb did not start"; exit 1; }
    sleep 0.1
done
[ -S "/tmp/.X11-unix/X${display}" ] || { echo "Xvfb did not open its socket"; exit 1; }

export DISPLAY=":${display}"
export QT_QPA_PLATFORM=xcb
unset WAYLAND_DISPLAY
"$@"
