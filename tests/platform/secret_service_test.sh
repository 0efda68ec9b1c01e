#!/usr/bin/env bash
# Runs the keyring probe against a throw-away Secret Service on a private session bus, then against a
# bus address where nothing listens, then against a service that never answers. Nothing here touches
# the user's own keyring.
set -euo pipefail

probe="$1"
silent_service="$2"
work="$(mktemp -d)"
# Private buses that start no service on demand: only the services started here answer.
bus_config="$(cd "$(dirname "${BASH_SOURCE[0]}")/../support" && pwd)/session-bus.conf"
trap 'rm -rf "$work"' EXIT

export HOME="$work/home"
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_CACHE_HOME="$work/cache"
export XDG_RUNTIME_DIR="$work/run"
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

# A deadline of the clock, generous: a busy machine may take many seconds to start a keyring.
wait_for_secret_service() {
    local deadline=$((SECONDS + 60))
    until dbus-send --session --print-reply --dest=org.freedesktop.DBus / \
        org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null | grep -q 'boolean true'; do
        [ "$SECONDS" -lt "$deadline" ] || return 1
        sleep 0.1
    done
}

with_keyring() {
    printf 'test' > "$work/password"
    gnome-keyring-daemon --foreground --unlock --components=secrets < "$work/password" > "$work/keyring.log" 2>&1 &
    local keyring=$!
    local status=0
    if wait_for_secret_service; then
        timeout 60 "$probe" roundtrip || status=$?
    else
        echo "FAIL: the keyring daemon did not start"
        cat "$work/keyring.log"
        status=1
    fi
    kill "$keyring" 2>/dev/null || true
    wait "$keyring" 2>/dev/null || true
    return "$status"
}

with_silent_service() {
    "$silent_service" &
    local service=$!
    local status=0
    if wait_for_secret_service; then
        timeout 60 "$probe" silent || status=$?
    else
        echo "FAIL: the silent service did not start"
        status=1
    fi
    kill "$service" 2>/dev/null || true
    wait "$service" 2>/dev/null || true
    return "$status"
}
export -f wait_for_secret_service with_keyring with_silent_service
export probe silent_service work

status=0
echo "== with a Secret Service"
timeout 120 dbus-run-session --config-file="$bus_config" -- bash -c with_keyring || status=1

echo "== with no Secret Service"
DBUS_SESSION_BUS_ADDRESS="unix:path=$work/no-such-socket" timeout 60 "$probe" unavailable || status=1

echo "== with a Secret Service that never answers"
timeout 120 dbus-run-session --config-file="$bus_config" -- bash -c with_silent_service || status=1

exit "$status"
