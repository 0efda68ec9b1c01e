#!/usr/bin/env bash
# End-to-end test of the real program with a keyring that never answers: a stand-in owns the Secret
# Service's bus name on the private bus and swallows every call. First with a deadline far beyond the
# test, so every keyring call stays pending: the key found in the settings file, the search panel's key
# check and a key offered with Return all wait, while the tray, the status menu, the popover, the hot
# key and Esc answer, and SIGTERM ends the program. Then with a deadline of a few seconds: each call
# is reported as not answered, and the key found in the settings file is still there.
# Usage: keyring_e2e.sh <tolvane> <silent_secret_service>
set -uo pipefail

program="$1"
silent_service="$2"

source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_setup "$@"

# Made-up keys; handed to tools only through files and pipes, never printed.
stranded="sk-e2e-file-$(head -c 12 /dev/urandom | base64 | tr -dc 'A-Za-z0-9')"
typed="sk-e2e-typed-$(head -c 12 /dev/urandom | base64 | tr -dc 'A-Za-z0-9')"
key_in() { grep -rqsF -e "$stranded" -e "$typed" "$@"; }

"$silent_service" >"$work/silent.log" 2>&1 &
pids+=("$!")
has_secrets() {
    dbus-send --session --print-reply --dest=org.freedesktop.DBus / org.freedesktop.DBus.NameHasOwner \
        string:org.freedesktop.secrets 2>/dev/null | grep -q 'boolean true'
}
wait_for has_secrets 60 || { echo "FAIL: the silent Secret Service did not start"; cat "$work/silent.log"; exit 1; }

# An older version's settings file that still carries the key: it is to move into the keyring.
python3 - "$defaults" "$stranded" <<'PY'
import json, sys
settings = json.load(open(sys.argv[1]))
settings["searchBarKey"] = sys.argv[2]
json.dump(settings, open(sys.argv[1], "w"))
PY

panel() { windows | awk '$4 == 720' | head -1; }
read_panel() { read -r panel_id panel_x panel_y panel_w panel_h <<<"$(panel)"; }
stranded_in_file() { grep -qF "$stranded" "$defaults"; }

# ---- Every keyring call stays pending.
export TOLVANE_KEYRING_TEST_DEADLINE_MS=3600000
if start_program; then
    pass "the tray icon shows while the key found in the settings file waits for the keyring"
else
    echo "FAIL: no tray icon appeared"; cat "$work/tolvane.log"; exit 1
fi

xdotool key --clearmodifiers shift+ctrl+r
if wait_for '[ -n "$(panel)" ]' 60; then
    read_panel
    pass "the search panel opens while the keyring is asked"
    await_focus "$panel_id"
    await_still "$panel_id" 30
    shot 01-checking
    printf '%s' "$typed" >"$work/typed"
    xdotool type --delay 20 --file "$work/typed"
    xdotool key Return
    await_changed "$panel_id" "$still_picture" 30
    shot 02-key-offered
else
    fail "the search hot key opened no panel while the keyring is asked"
fi

# The status menu, its keys, the popover and the hot key all answer meanwhile.
if open_menu; then
    pass "the status menu opens while keyring calls are pending"
    shot 03-menu
    escape_menu
fi
if [ -n "$(panel)" ]; then
    read_panel
    xdotool mousemove "$((panel_x + 200))" "$((panel_y + 25))" click 1
    await_focus "$panel_id"
    xdotool key Escape
    wait_for '[ -z "$(panel)" ]' 60 && pass "Esc closes the search panel while the keyring is asked" \
        || fail "Esc left the search panel open"
fi
click_icon 1
if wait_for '[ -n "$(popover)" ]' 120; then
    pass "a left click shows the popover while keyring calls are pending"
    click_icon 1
    wait_for '[ -z "$(popover)" ]' 60 && pass "and hides it again" || fail "the popover stayed up"
else
    fail "a left click showed no popover while keyring calls are pending"
fi
xdotool key --clearmodifiers shift+ctrl+r
wait_for '[ -n "$(panel)" ]' 60 && pass "the hot key opens the search panel again" \
    || fail "the hot key did not open the search panel again"

grep -q 'no keyring answered' "$work/tolvane.log" && fail "a call was given up before its deadline"
signal_program TERM
stranded_in_file && pass "the key found in the settings file is still there" \
    || fail "the key found in the settings file was lost"
[ "$(setting chatUrl)" = "http://127.0.0.1:$port/chat.html" ] && pass "the other settings are kept" \
    || fail "the chat address was lost"

# ---- Each call is given up at a deadline of a few seconds and reported.
export TOLVANE_KEYRING_TEST_DEADLINE_MS=3000
if ! start_program; then
    fail "no tray icon on the second start"
    e2e_finish
fi
wait_for "grep -q 'no keyring answered; it stays in the file' '$work/tolvane.log'" 60 \
    && pass "the key found in the settings file is reported as not moved" \
    || fail "no report of the key that could not be moved"
stranded_in_file && pass "and stays in the file" || fail "the key found in the settings file was lost"

xdotool key --clearmodifiers shift+ctrl+r
if wait_for '[ -n "$(panel)" ]' 60; then
    pass "the search panel opens"
    # Key entry with the reason, once the key check is given up.
    if wait_for '[ "$(panel | awk "{print \$5}")" -gt 150 ]' 60; then
        pass "the panel turns to key entry when the key check is not answered"
    else
        fail "the panel did not turn to key entry"
    fi
    grep -q 'no keyring answered within 3000 ms (read for searchBarKey)' "$work/tolvane.log" \
        && pass "the key check is reported as not answered" || fail "no report of the key check"
    read_panel
    await_still "$panel_id" 30
    shot 04-no-keyring-answered
    await_focus "$panel_id"
    xdotool type --delay 20 --file "$work/typed"
    read_panel
    # "Save Key" is the last button of the row under the key hint.
    xdotool mousemove "$((panel_x + panel_w - 50))" "$((panel_y + panel_h - 18))" click 1
    # The first such write was the key found in the settings file.
    wait_for "[ \"\$(grep -c 'no keyring answered within 3000 ms (write for searchBarKey)' '$work/tolvane.log')\" -ge 2 ]" 60 \
        && pass "Save Key is reported as not answered" || fail "no report of the key that was offered"
    read_panel
    await_still "$panel_id" 30
    shot 05-save-not-answered
else
    fail "the search hot key opened no panel"
fi

key_in "$work/tolvane.log" && fail "a key is in the program's log" || pass "the program's log holds no key"
quit_program
stranded_in_file && pass "the key found in the settings file survives the session" \
    || fail "the key found in the settings file was lost"
e2e_finish
