#!/usr/bin/env bash
# End-to-end test of the notes page shown again and again in the real program, with the hidden
# features on and auto-save on (its default): left click on the icon, Ctrl+M for the notes, Esc, left
# click again, ten times over; then the same with the notes as a side bar beside the chat page. The
# program must stay up, show the notes each time, and keep what was typed between the shows. Last, a
# line of 600,000 characters is pasted into the notes while the tray icon is right-clicked.
# Usage: notes_again_e2e.sh <tolvane>
set -uo pipefail

program="$1"

source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_require xclip
e2e_setup "$@"

# Hidden features on (the notes keys need them) and a window wide enough for a side bar beside the main
# page; the notes settings as a new user has them.
python3 - "$defaults" <<'PY'
import json, sys
path = sys.argv[1]
data = json.load(open(path))
data.update({"hemingwayEnabled": True, "viewWidth": 1420, "viewHeight": 800})
json.dump(data, open(path, "w"))
PY

# The stored notes: in the settings file, or, once long, in a file of their own beside it that the
# settings file names.
saved_notes() {
    python3 - "$defaults" <<'PY'
import json, os, sys
value = json.load(open(sys.argv[1])).get("markdownAutoSavedText") or ""
if isinstance(value, dict) and "keptInFile" in value:
    value = open(os.path.join(os.path.dirname(sys.argv[1]), value["keptInFile"]), encoding="utf-8").read()
sys.stdout.write(value)
PY
}
alive() { kill -0 "$tolvane_pid" 2>/dev/null; }

# Left click on the icon; true once the popover shows and holds the keyboard focus. Sets `pop_id` and
# the rest.
show_popover() {
    click_icon 1
    wait_for '[ -n "$(popover)" ] || ! alive' 60 && alive || return 1
    read -r pop_id pop_x pop_y pop_w pop_h <<<"$(popover)"
    await_focus "$pop_id"
}
# Esc in the popover; true once it is gone.
hide_popover() {
    xdotool key Escape
    wait_for '[ -z "$(popover)" ] || ! alive' 60 && alive
}
# Where the notes text is drawn: the left half of the popover under its tool row, or, as a side bar
# left of the chat page, the left eighth.
main_text_area() { echo "$((pop_w / 4))x$((pop_h / 3))+$((pop_x + 20))+$((pop_y + 80))"; }
side_text_area() { echo "$((pop_w / 10))x$((pop_h / 3))+$((pop_x + 10))+$((pop_y + 80))"; }
notes_drawn() {
    [ -n "$(popover)" ] && read -r pop_id pop_x pop_y pop_w pop_h <<<"$(popover)" && drawn_in "$($1)"
}
# Types a marker word at the end of the notes (a click into the text at ($1, $2), then Ctrl+End).
type_marker() {
    await_focus "$pop_id"
    xdotool mousemove "$1" "$2" click 1
    xdotool key ctrl+End
    xdotool type --delay 20 " $3"
}

# Shows the popover ten times with the notes in the area the function $1 names, typing a marker word
# each time; $2 names the round in the messages.
show_again_and_again() {
    local area="$1" name="$2" round
    for round in $(seq 1 10); do
        if ! show_popover; then
            fail "$name, round $round: the popover did not show (program alive: $(alive && echo yes || echo no))"
            return 1
        fi
        if ! wait_for "notes_drawn $area || ! alive" 60 || ! alive; then
            fail "$name, round $round: the notes were not drawn (program alive: $(alive && echo yes || echo no))"
            return 1
        fi
        [ "$round" -eq 1 ] && shot "$name-first"
        read -r text_w text_h text_x text_y <<<"$($area | tr 'x+' '  ')"
        type_marker "$((text_x + text_w / 2))" "$((text_y + text_h / 2))" "$name$round"
        [ "$round" -eq 10 ] && shot "$name-last"
        if ! hide_popover; then
            fail "$name, round $round: Esc did not hide the popover (program alive: $(alive && echo yes || echo no))"
            return 1
        fi
    done
    pass "$name: the notes showed ten times and the program stayed up"
}

start_program || { echo "FAIL: no tray icon appeared"; cat "$work/tolvane.log"; exit 1; }

# ---- The bug's recipe: left click, Ctrl+M, Esc, left click, ... with the notes as the main page.
show_popover || fail "left click showed no popover"
xdotool key --clearmodifiers ctrl+m
wait_for "notes_drawn main_text_area || ! alive" 60 && alive || fail "Ctrl+M did not show the notes page"
hide_popover || fail "Esc did not hide the popover with the notes page"
show_again_and_again main_text_area main

# ---- The notes as a side bar beside the chat page.
if alive; then
    show_popover || fail "no popover for the side bar"
    xdotool key --clearmodifiers ctrl+t
    chat_shown() {
        [ -n "$(popover)" ] && read -r pop_id pop_x pop_y pop_w pop_h <<<"$(popover)" && shot chat \
            && [ "$(pixel "$shots/chat.png" $((pop_x + pop_w * 3 / 4)) $((pop_y + pop_h / 2)))" = 22AA77 ]
    }
    wait_for 'chat_shown || ! alive' 60 && alive && await_focus "$pop_id" || fail "Ctrl+T did not bring back the chat page"
    xdotool key --clearmodifiers ctrl+super+m
    wait_for "notes_drawn side_text_area || ! alive" 60 && alive || fail "the notes side bar did not show"
    hide_popover || fail "Esc did not hide the popover with the notes side bar"
    show_again_and_again side_text_area side
fi

# ---- One line of 600,000 characters without a space pasted into the notes: the tray answers at once
# meanwhile, and the line is kept whole.
python3 -c 'import sys; a = "abcdefghijklmnopqrstuvwxyz0123456789+/"; sys.stdout.write((a * (600000 // len(a) + 1))[:600000])' >"$work/line.txt"
if alive; then
    xdotool key --clearmodifiers ctrl+t
    show_popover || fail "no popover for the long line"
    xdotool key --clearmodifiers ctrl+m
    wait_for "notes_drawn main_text_area || ! alive" 60 && alive || fail "Ctrl+M did not show the notes page for the long line"
    # xclip serves the clipboard in the foreground until the test ends.
    xclip -quiet -selection clipboard -i "$work/line.txt" >/dev/null 2>&1 &
    pids+=("$!")
    wait_for '[ "$(xclip -o -selection clipboard 2>/dev/null | wc -c)" -eq 600000 ]' 30 || fail "the line did not reach the clipboard"
    read -r text_w text_h text_x text_y <<<"$(main_text_area | tr 'x+' '  ')"
    type_marker "$((text_x + text_w / 2))" "$((text_y + text_h / 2))" "before-the-line"
    xdotool key ctrl+v
    xdotool type --delay 20 " after-the-line"
    if menu_opens 60; then
        pass "the status menu opened while the long line was pasted"
        escape_menu
    else
        fail "the status menu did not open after the long line was pasted"
    fi
    shot long-line
fi

# Everything typed between the shows was kept: SIGTERM writes what the timer had not yet written.
if alive; then
    signal_program TERM
    notes="$(saved_notes)"
    missing=""
    for marker in main1 main5 main10 side1 side10; do
        [[ "$notes" == *"$marker"* ]] || missing+=" $marker"
    done
    [ -z "$missing" ] && pass "every typed word was saved" || fail "the saved notes lack:$missing"
    case "$notes" in
    *"before-the-line$(cat "$work/line.txt") after-the-line"*) pass "the long line was saved whole" ;;
    *) fail "the long line was not saved whole (notes of $(printf '%s' "$notes" | wc -c) bytes)" ;;
    esac
else
    fail "the program ended (status: $(wait "$tolvane_pid"; echo $?))"
fi

e2e_finish
