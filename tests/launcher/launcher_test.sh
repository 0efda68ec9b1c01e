#!/usr/bin/env bash
# End-to-end test of the login-item launcher on a private session bus (run under dbus-run-session).
# usage: launcher_test.sh <Tolvane_AutoLauncher> <launcher_standin>
set -uo pipefail
# Some checks read the launcher's debug lines.
export TOLVANE_DEBUG=1

launcher_bin="$1"
standin_bin="$2"
work="$(mktemp -d)"
failures=0
serve_pid=""

cleanup() {
    exec 7>&- 2>/dev/null
    for f in "$work"/rec-*; do
        [ -f "$f" ] && while read -r pid; do kill "$pid" 2>/dev/null; done <"$f"
    done
    [ -n "$serve_pid" ] && kill "$serve_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
pass() { echo "ok: $*"; }

# Polls a condition; the limit is a safety net against hanging, not a measurement.
wait_for() {
    local i
    for i in $(seq 1 400); do
        if eval "$1"; then return 0; fi
        sleep 0.05
    done
    return 1
}

name_owned() {
    dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner "string:$1" 2>/dev/null | grep -q 'boolean true'
}

# Runs the launcher in the background; sets launcher_pid.
start_launcher() { # <launcher path> <PATH value> <mode> <record file> <log file>
    env PATH="$2" TOLVANE_STANDIN_MODE="$3" TOLVANE_STANDIN_RECORD="$4" "$1" </dev/null 2>"$5" &
    launcher_pid=$!
}

# Waits for the launcher to end; sets launcher_status (or "running").
finish_launcher() {
    if wait_for "! kill -0 $launcher_pid 2>/dev/null"; then
        wait "$launcher_pid"
        launcher_status=$?
    else
        launcher_status="running"
        kill "$launcher_pid" 2>/dev/null
    fi
}

starts() { [ -f "$1" ] && wc -l <"$1" | tr -d ' ' || echo 0; }

# Layouts: Tolvane beside the launcher (in a folder whose name a shell would misread), on PATH
# only, or nowhere.
beside="$work/My Apps \$HOME \"q\""
alone="$work/alone"
mkdir -p "$beside" "$alone" "$work/path" "$work/empty"
cp "$launcher_bin" "$beside/Tolvane_AutoLauncher"
cp "$launcher_bin" "$alone/Tolvane_AutoLauncher"
ln -s "$standin_bin" "$beside/tolvane"
ln -s "$standin_bin" "$work/path/tolvane"
# The launcher needs nothing from PATH itself; keep the real tools out of the way.
base_path="$work/empty"

# 1. Not running: the launcher starts Tolvane (beside it, else on PATH), and quits when that
#    start-up sends killLauncher.
while IFS='|' read -r label dir pathdirs; do
    rec="$work/rec-$label"
    start_launcher "$dir/Tolvane_AutoLauncher" "$pathdirs" main "$rec" "$work/log-$label"
    finish_launcher
    if [ "$launcher_status" = 0 ] && [ "$(starts "$rec")" = 1 ]; then
        pass "$label: started Tolvane once and quit with status 0"
    else
        fail "$label: status $launcher_status, starts $(starts "$rec")"; cat "$work/log-$label"
    fi
    [ -f "$rec" ] && while read -r pid; do kill "$pid" 2>/dev/null; done <"$rec"
    wait_for "! name_owned com.Merrowin.Tolvane" || fail "$label: stand-in kept the bus name"
done <<LAYOUTS
beside|$beside|$base_path
on-path|$alone|$work/path:$base_path
LAYOUTS

# 2. Nowhere to be found: a clear message and a failure status.
start_launcher "$alone/Tolvane_AutoLauncher" "$base_path" main "$work/rec-none" "$work/log-none"
finish_launcher
if [ "$launcher_status" != 0 ] && [ "$launcher_status" != running ] && grep -q "cannot find" "$work/log-none"; then
    pass "no tolvane: failed with status $launcher_status and said why"
else
    fail "no tolvane: status $launcher_status"; cat "$work/log-none"
fi

# 3. Only the owner of com.Merrowin.Tolvane may end the launcher.
start_launcher "$beside/Tolvane_AutoLauncher" "$base_path" record "$work/rec-record" "$work/log-sender"
waiting_pid=$launcher_pid
wait_for "[ \"\$(starts $work/rec-record)\" = 1 ] && name_owned com.Merrowin.Tolvane-AutoLauncher" \
    || fail "sender: the launcher did not start Tolvane"

#    A second launcher meanwhile leaves the job to the first.
start_launcher "$beside/Tolvane_AutoLauncher" "$base_path" record "$work/rec-second" "$work/log-second"
finish_launcher
if [ "$launcher_status" = 0 ] && [ "$(starts "$work/rec-second")" = 0 ]; then
    pass "a second launcher quits at once and starts nothing"
else
    fail "second launcher: status $launcher_status, starts $(starts "$work/rec-second")"
fi

dbus-send --session --type=signal /com/Merrowin/Tolvane com.Merrowin.Tolvane.killLauncher \
    string:com.Merrowin.Tolvane
if wait_for "grep -q 'ignored killLauncher' $work/log-sender" && kill -0 "$waiting_pid" 2>/dev/null; then
    pass "killLauncher from another sender is ignored"
else
    fail "killLauncher from another sender was not ignored"; cat "$work/log-sender"
fi

#    Tolvane's bus name appearing ends the waiting launcher, with or without killLauncher.
mkfifo "$work/control"
TOLVANE_STANDIN_MODE=serve TOLVANE_STANDIN_RECORD="" "$standin_bin" <"$work/control" >"$work/serve-out" 2>&1 &
serve_pid=$!
exec 7>"$work/control"
wait_for "grep -q ready $work/serve-out" || fail "sender: the stand-in main program did not come up"
launcher_pid=$waiting_pid
finish_launcher
if [ "$launcher_status" = 0 ] && grep -q "Tolvane is up" "$work/log-sender"; then
    pass "Tolvane's bus name appearing ends the launcher with status 0"
else
    fail "bus name appeared: status $launcher_status"; cat "$work/log-sender"
fi
echo kill >&7
wait_for "grep -q 'no launcher' $work/serve-out" || fail "killLauncher after the launcher left found one"

# 4. Already running: the launcher starts nothing and quits.
start_launcher "$beside/Tolvane_AutoLauncher" "$base_path" main "$work/rec-running" "$work/log-running"
finish_launcher
if [ "$launcher_status" = 0 ] && [ "$(starts "$work/rec-running")" = 0 ]; then
    pass "Tolvane already running: nothing started, status 0"
else
    fail "already running: status $launcher_status, starts $(starts "$work/rec-running")"
fi

exec 7>&-
wait "$serve_pid" 2>/dev/null
serve_pid=""

# 5. Tolvane never comes up (it died before claiming its name): the launcher gives up after its
#    time-out instead of waiting forever, and says so.
TOLVANE_LAUNCHER_TIMEOUT=2 start_launcher "$beside/Tolvane_AutoLauncher" "$base_path" record \
    "$work/rec-timeout" "$work/log-timeout"
finish_launcher
if [ "$launcher_status" != 0 ] && [ "$launcher_status" != running ] && [ "$(starts "$work/rec-timeout")" = 1 ] \
    && grep -q "did not come up" "$work/log-timeout"; then
    pass "Tolvane never came up: the launcher gave up with status $launcher_status"
else
    fail "time-out: status $launcher_status, starts $(starts "$work/rec-timeout")"; cat "$work/log-timeout"
fi

if [ "$failures" -ne 0 ]; then
    echo "$failures launcher check(s) failed"
    exit 1
fi
echo "all launcher checks passed"
