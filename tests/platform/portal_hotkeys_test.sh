#!/usr/bin/env bash
# Runs the portal hot-key probe against the stand-in portal on a private session bus: answering,
# refusing, silent; then a Wayland session without a portal, and a portal without a Wayland session.
set -euo pipefail

probe="$1"
stand_in="$2"
work="$(mktemp -d)"
# Private buses that start no service on demand: only the stand-in started here answers.
bus_config="$(cd "$(dirname "${BASH_SOURCE[0]}")/../support" && pwd)/session-bus.conf"
trap 'rm -rf "$work"' EXIT
export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/run"
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
export QT_QPA_PLATFORM=offscreen
unset DISPLAY

with_portal() {
    local mode="$1" session="$2" log="$work/$1.log"
    : >"$log"
    "$stand_in" "$mode" "$log" &
    local portal=$!
    local status=0
    # A busy machine may take a while to start it; one that never takes its name is a failure of its
    # own, not a probe run against no portal.
    local deadline=$((SECONDS + 30))
    until dbus-send --session --print-reply --dest=org.freedesktop.DBus / org.freedesktop.DBus.NameHasOwner \
        string:org.freedesktop.portal.Desktop 2>/dev/null | grep -q 'boolean true'; do
        if ! kill -0 "$portal" 2>/dev/null || [ "$SECONDS" -ge "$deadline" ]; then
            echo "FAIL: the stand-in portal ($mode) never took its name on the bus"
            kill "$portal" 2>/dev/null || true
            return 1
        fi
        sleep 0.1
    done
    if [ "$session" = wayland ]; then
        XDG_SESSION_TYPE=wayland WAYLAND_DISPLAY=wayland-test timeout 120 "$probe" "$mode" "$log" || status=$?
    else
        env -u WAYLAND_DISPLAY XDG_SESSION_TYPE=x11 timeout 120 "$probe" x11 || status=$?
    fi
    kill "$portal" 2>/dev/null || true
    wait "$portal" 2>/dev/null || true
    return "$status"
}
export -f with_portal
export probe stand_in work

status=0
for mode in answer refuse silent; do
    echo "== a portal that is $mode"
    timeout 150 dbus-run-session --config-file="$bus_config" -- bash -c "with_portal $mode wayland" || status=1
done
echo "== a Wayland session without a portal"
XDG_SESSION_TYPE=wayland timeout 150 dbus-run-session --config-file="$bus_config" -- "$probe" absent || status=1
echo "== a portal without a Wayland session"
timeout 150 dbus-run-session --config-file="$bus_config" -- bash -c "with_portal answer x11" || status=1
exit "$status"
