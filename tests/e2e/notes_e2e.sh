#!/usr/bin/env bash
# End-to-end test of the notes editor in the real program: with the hidden features on, the notes page
# (as the main page and as a side bar) takes typed text, its preview follows, and SIGTERM saves the text
# so that the next start shows it again. Shown by Ctrl+M or shown again, the page has the keyboard
# without a click, and Backspace and Delete edit its text.
# Usage: notes_e2e.sh <tolvane>
set -uo pipefail

program="$1"

source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_require compare
e2e_setup "$@"

# Hidden features on; a window wide enough for a side bar beside the main page.
python3 - "$defaults" <<'PY'
import json, sys
path = sys.argv[1]
data = json.load(open(path))
data.update({"hemingwayEnabled": True, "viewWidth": 1420, "viewHeight": 800})
json.dump(data, open(path, "w"))
PY

saved_notes() { python3 -c 'import json,sys; print(json.load(open(sys.argv[1])).get("markdownAutoSavedText") or "")' "$defaults"; }
# Differing pixels between two screenshots within a rectangle "WxH+X+Y".
changed_pixels() {
    convert "$1" -crop "$3" +repage "$work/a.png"
    convert "$2" -crop "$3" +repage "$work/b.png"
    compare -metric AE "$work/a.png" "$work/b.png" null: 2>&1 | cut -d' ' -f1
}

# Where the notes are, on the popover as it is now: the text is the left half under the tool row and
# the preview the right half; as a side bar, left of the main page, the notes fill the left quarter,
# the text its left half and the preview its right half. The chat page is one plain colour in each.
preview_area() { echo "$((pop_w / 2 - 40))x$((pop_h / 2))+$((pop_x + pop_w / 2 + 20))+$((pop_y + 100))"; }
side_preview_area() { echo "$((pop_w / 8))x$((pop_h / 2))+$((pop_x + pop_w / 4))+$((pop_y + 100))"; }
# Presses the page key $1 in the popover; true once the popover, shown again with its new pages, has
# drawn the preview (the notes are never empty: a first run's sample text, later the saved notes) in
# the area that the function $2 names, and holds the focus. Sets `pop_id` and the rest.
switch_page() {
    xdotool key --clearmodifiers "$1"
    notes_area="$2"
    wait_for '[ -n "$(popover)" ] && read -r pop_id pop_x pop_y pop_w pop_h <<<"$(popover)" && drawn_in "$($notes_area)"' 60 \
        && await_focus "$pop_id"
}

# Types the lines `$1` (separated by "|") at the start of the notes text at (`$2`, `$3`), each followed
# by an empty line, and checks that the preview area `$4` changes.
type_and_watch_preview() {
    local lines="$1" x="$2" y="$3" area="$4" name="$5" line
    shot "$name-before"
    # The click and the keys after it reach the focused popover in the order they were sent.
    await_focus "$pop_id"
    xdotool mousemove "$x" "$y" click 1
    xdotool key ctrl+Home
    IFS='|' read -r -a parts <<<"$lines"
    for line in "${parts[@]}"; do
        xdotool type --delay 20 "$line"
        xdotool key Return Return
    done
    if wait_for "shot $name-after; [ \"\$(changed_pixels '$shots/$name-before.png' '$shots/$name-after.png' $area)\" -gt 200 ]" 30; then
        pass "$name: the preview follows the typed text"
    else
        fail "$name: the preview did not change after typing"
    fi
}

# ---- The notes as the main page.
start_program || { echo "FAIL: no tray icon appeared"; cat "$work/tolvane.log"; exit 1; }
open_popover || fail "left click showed no popover"
switch_page ctrl+m preview_area || fail "the popover did not come back with the notes page"
shot 10-notes-main
text_x=$((pop_x + pop_w / 4))
text_y=$((pop_y + pop_h / 2))
type_and_watch_preview '# Marker heading one|first typed words' "$text_x" "$text_y" "$(preview_area)" 11-main
signal_program TERM
case "$(saved_notes)" in
"# Marker heading one"$'\n\n'"first typed words"*) pass "SIGTERM saved the typed notes" ;;
*) fail "the saved notes lack the typed text: $(saved_notes | tail -c 200)" ;;
esac

# ---- Started again: the notes page shows the saved text; what is typed now is added to it.
start_program || { fail "the program did not start again"; e2e_finish; }
open_popover || fail "no popover after the restart"
switch_page ctrl+m preview_area || fail "the notes page did not show after the restart"
shot 12-notes-again
type_and_watch_preview 'second typed words' "$text_x" "$text_y" "$(preview_area)" 13-again
signal_program TERM
case "$(saved_notes)" in
*"second typed words"*"Marker heading one"*"first typed words"*) pass "the restarted page held the saved notes" ;;
*) fail "after the restart the notes were not the saved ones: $(saved_notes | tail -c 200)" ;;
esac

# ---- The notes as a side bar beside the chat page.
start_program || { fail "the program did not start a third time"; e2e_finish; }
open_popover || fail "no popover for the side bar"
# The chat page as the main page: the popover shows it again, the page's colour across its middle.
chat_shown() {
    [ -n "$(popover)" ] && read -r pop_id pop_x pop_y pop_w pop_h <<<"$(popover)" && shot 14-chat \
        && [ "$(pixel "$shots/14-chat.png" $((pop_x + pop_w / 2)) $((pop_y + pop_h / 2)))" = 22AA77 ]
}
xdotool key --clearmodifiers ctrl+t
wait_for chat_shown 60 && await_focus "$pop_id" || fail "ctrl+t did not bring back the chat page"
switch_page ctrl+super+m side_preview_area || fail "the notes side bar did not show"
shot 14-sidebar
side_x=$((pop_x + pop_w / 8))
side_y=$((pop_y + pop_h / 2))
type_and_watch_preview 'side bar words' "$side_x" "$side_y" "$(side_preview_area)" 15-side
signal_program TERM
case "$(saved_notes)" in
*"side bar words"*"second typed words"*) pass "SIGTERM saved the notes typed into the side bar" ;;
*) fail "the side bar's notes were not saved: $(saved_notes | tail -c 200)" ;;
esac

# ---- No click: the notes page shown by Ctrl+M, and shown again, has the keyboard, and Backspace and
# Delete edit its text. Each round types at the start of the notes: a word with two stray letters,
# one taken back by Backspace and the other by Delete (after a step back over it).
start_program || { fail "the program did not start a fourth time"; e2e_finish; }
open_popover || fail "no popover for the keys without a click"
xdotool key --clearmodifiers ctrl+m
wait_for '[ -n "$(popover)" ] && read -r pop_id pop_x pop_y pop_w pop_h <<<"$(popover)" && drawn_in "$(preview_area)"' 60 \
    && await_focus "$pop_id" || fail "Ctrl+M did not show the notes page"
edit_without_click() {
    xdotool key ctrl+Home
    xdotool type --delay 20 "$1XY"
    xdotool key BackSpace Left Delete
    xdotool type --delay 20 " "
}
edit_without_click keys
shot 16-keys-after-ctrl-m
xdotool key Escape
wait_for '[ -z "$(popover)" ]' 60 || fail "Esc did not hide the popover with the notes"
open_popover || fail "the popover did not show the notes again"
wait_for 'drawn_in "$(preview_area)"' 60 || fail "the notes page was not drawn when shown again"
edit_without_click again
shot 17-keys-shown-again
signal_program TERM
case "$(saved_notes)" in
"again keys side bar words"*) pass "typed keys, Backspace and Delete reached the notes without a click, shown and shown again" ;;
*) fail "the keys typed without a click did not edit the notes as typed: $(saved_notes | head -c 200)" ;;
esac

# ---- Notes holding binary junk (a file's bytes pasted in): shown without a word on the terminal.
python3 - "$defaults" <<'PY'
import json, random, sys
path = sys.argv[1]
data = json.load(open(path))
rng = random.Random(23)
junk = "".join(chr(rng.choice([rng.randrange(0x20, 0xD800), rng.randrange(0xE000, 0xFFFE)])) for _ in range(3000))
data["markdownAutoSavedText"] = junk
json.dump(data, open(path, "w"))
PY
start_program || { fail "the program did not start with junk notes"; e2e_finish; }
open_popover || fail "no popover with junk notes"
switch_page ctrl+m preview_area || fail "the notes page with junk did not show"
shot 16-junk
signal_program TERM

e2e_finish
