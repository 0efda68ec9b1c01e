#!/usr/bin/env bash
# End-to-end test of the global hot keys of the real program on Xvfb: the pop-up hot key toggles the
# popover while another X client has the keyboard focus; a combination another client grabbed first
# is refused, reported, and stays with that client; a changed pop-up shortcut replaces the default
# after a restart, and the default combination is free again; the Shortcuts panel opens from the
# status menu.
# Usage: hotkeys_e2e.sh <tolvane> <e2e_grab_key>
set -uo pipefail

program="$1"
grab_key="$2"

source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_require Xvfb trayer xdotool xmessage dbus-run-session python3
e2e_private_bus "$@"
e2e_begin
e2e_start_site
e2e_private_home
e2e_start_desktop

# Key code and modifier bits of the stored pop-up shortcut: T is 17, Y is 16, Shift with Command 768.
readonly key_t=17 key_y=16 shift_command=768

# ---- Another application that holds the keyboard focus.
xmessage -geometry 300x80+200+400 "another application" >/dev/null 2>&1 &
pids+=("$!")
wait_for 'xdotool search --onlyvisible --classname xmessage >/dev/null 2>&1' 60 \
    || { echo "FAIL: xmessage showed no window"; exit 1; }
other_id="$(xdotool search --onlyvisible --classname xmessage | head -1)"
# Gives the focus to the other application; true once the X server reports it there.
focus_other() {
    xdotool windowfocus --sync "$other_id" 2>/dev/null
    wait_for '[ "$(xdotool getwindowfocus 2>/dev/null)" = "$other_id" ]' 30
}

# Another client grabbing Shift-Ctrl with a letter; prints "grabbed" or "refused", then "pressed"
# for each press it receives. Sets `grabber_pid` and `grabber_log`.
start_grabber() {
    grabber_log="$work/grabber-$1.log"
    : >"$grabber_log"
    "$grab_key" "$1" >"$grabber_log" 2>&1 &
    grabber_pid=$!
    pids+=("$grabber_pid")
    wait_for "grep -q -e grabbed -e refused '$grabber_log'" 60
}
stop_grabber() {
    kill "$grabber_pid" 2>/dev/null
    wait "$grabber_pid" 2>/dev/null
}
presses() { grep -c '^pressed$' "$grabber_log"; }

# Presses the combination twice while another application has the focus: the first press must show
# the popover, the second hide it.
check_toggles() {
    local keys="$1"
    [ -z "$(popover)" ] || { fail "a popover is open before $keys"; return; }
    if focus_other; then
        pass "another application has the focus before $keys"
    else
        fail "the focus is on $(xdotool getwindowfocus), not on the other application"
    fi
    xdotool key "$keys"
    # The first show of a run starts the web engine, which on a fresh profile and a busy machine can
    # take long; the limit only keeps a broken program from hanging the run.
    if wait_for '[ -n "$(popover)" ]' 120; then
        pass "$keys shows the popover"
    else
        fail "$keys showed no popover"
        return
    fi
    xdotool key "$keys"
    wait_for '[ -z "$(popover)" ]' 60 && pass "$keys hides the popover" || fail "$keys left the popover open"
}

stored_popup() { setting GlobalShortcuts_popUpShortcut; }

# ---- The default pop-up hot key, Shift-Command-T (Shift-Ctrl-T here), from another application.
if ! start_program; then
    echo "FAIL: no tray icon appeared"; cat "$work/tolvane.log"; exit 1
fi
check_toggles shift+ctrl+t

# ---- The Shortcuts panel opens from the status menu.
choose_item 2 # Shortcuts
if wait_for 'xdotool search --onlyvisible --name "^Tolvane - Shortcuts$" >/dev/null 2>&1' 60; then
    pass "Shortcuts in the status menu opens the Shortcuts panel"
else
    fail "Shortcuts opened no panel"
fi
quit_program

# ---- A combination another client holds is refused at start-up, and stays with that client.
start_grabber t
grep -q '^grabbed$' "$grabber_log" || { echo "FAIL: the other client could not grab Shift-Ctrl-T"; exit 1; }
if ! start_program; then
    echo "FAIL: no tray icon appeared with the combination taken"; cat "$work/tolvane.log"; exit 1
fi
refusal="refused the hot key with key code $key_t and modifiers $shift_command"
wait_for "grep -q '$refusal' '$work/tolvane.log'" 60 && pass "the refused pop-up hot key is reported" \
    || fail "no report of the refused hot key in the log"
kill -0 "$tolvane_pid" 2>/dev/null && pass "the program runs on without the hot key" || fail "the program is gone"
before="$(presses)"
focus_other
xdotool key shift+ctrl+t
wait_for '[ "$(presses)" -gt "$before" ]' 60 && pass "the other client still gets Shift-Ctrl-T" \
    || fail "the other client did not get Shift-Ctrl-T"
[ -z "$(popover)" ] && pass "the taken combination shows no popover" || fail "the taken combination showed the popover"
quit_program
stop_grabber

# ---- A changed pop-up shortcut, Shift-Command-Y, is used at the next start, again after a restart,
# and the default combination is free for others.
python3 - "$defaults" "$key_y" "$shift_command" <<'PY'
import json, sys
path, code, modifiers = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
with open(path) as f:
    values = json.load(f)
# Stored the way the recorder stores it: the shortcut as a JSON text.
values["GlobalShortcuts_popUpShortcut"] = json.dumps({"carbonKeyCode": code, "carbonModifiers": modifiers})
with open(path, "w") as f:
    json.dump(values, f)
PY
for round in 1 2; do
    if ! start_program; then
        fail "the program did not start (round $round)"
        break
    fi
    check_toggles shift+ctrl+y
    start_grabber t
    if grep -q '^grabbed$' "$grabber_log"; then
        pass "Shift-Ctrl-T is free for another client (round $round)"
        before="$(presses)"
        focus_other
        xdotool key shift+ctrl+t
        wait_for '[ "$(presses)" -gt "$before" ]' 60 && pass "Shift-Ctrl-T reaches the other client" \
            || fail "Shift-Ctrl-T did not reach the other client"
    else
        fail "the program still holds Shift-Ctrl-T (round $round)"
    fi
    stop_grabber
    quit_program
done
entry="$(stored_popup)"
python3 -c 'import json,sys; v=json.loads(sys.argv[1]); sys.exit(0 if (v["carbonKeyCode"], v["carbonModifiers"]) == (int(sys.argv[2]), int(sys.argv[3])) else 1)' \
    "$entry" "$key_y" "$shift_command" 2>/dev/null && pass "the stored pop-up shortcut is kept: $entry" \
    || fail "the stored pop-up shortcut is $entry"

e2e_finish
