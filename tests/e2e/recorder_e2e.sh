#!/usr/bin/env bash
# End-to-end test of recording a global shortcut in the real program under a window manager. The
# PopUp field of the address and shortcut page (opened from the Shortcuts panel) records; a press in
# another of the program's windows (the Shortcuts panel) is swallowed even though the window manager
# activates that window on the press: the field's window takes the keyboard back and the combination
# typed next is the new shortcut. A press in another application ends the recording, and the hot
# keys work again.
# Usage: recorder_e2e.sh <tolvane>
set -uo pipefail

program="$1"

source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_require openbox xprop xwininfo xmessage
e2e_setup "$@"
e2e_start_window_manager
# A sticky popover stays on screen when another application takes the keyboard: only the hot key hides it.
python3 - "$defaults" <<'PY'
import json, sys
values = json.load(open(sys.argv[1]))
values["stickyMenu"] = True
json.dump(values, open(sys.argv[1], "w"))
PY

# Key code and modifier bits of the stored pop-up shortcut: Y is 16, Shift with Command 768.
readonly key_y=16 shift_command=768
stored_popup() { setting GlobalShortcuts_popUpShortcut; }
stored_is_y() {
    python3 -c 'import json,sys; v=json.loads(sys.argv[1]); sys.exit(0 if (v["carbonKeyCode"], v["carbonModifiers"]) == (int(sys.argv[2]), int(sys.argv[3])) else 1)' \
        "$(stored_popup)" "$key_y" "$shift_command" 2>/dev/null
}
# The bounding box "WxH+X+Y" of the pixels of a window's picture that pass the test $2 (an fx
# expression), in the window's coordinates.
box_of() { import -window "$1" png:- 2>/dev/null | convert - -fx "$2" -format '%@' info: 2>/dev/null; }
# A window's place and size on the screen, "X Y W H" (xdotool's position is off by the frame under
# some window managers; the server's own answer is not).
place_of() {
    xwininfo -id "$1" 2>/dev/null | awk '/Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
        /^ *Width/ { w = $NF } /^ *Height/ { h = $NF } END { print x, y, w, h }'
}
# A picture of the screen's rectangle "WxH+X+Y".
area_picture() { import -window root png:- 2>/dev/null | convert - -crop "$1" +repage -format '%#' info: 2>/dev/null; }

xmessage -geometry 300x80+100+600 "another application" >/dev/null 2>&1 &
pids+=("$!")
wait_for 'xdotool search --onlyvisible --classname xmessage >/dev/null 2>&1' 60 \
    || { echo "FAIL: xmessage showed no window"; exit 1; }
other_id="$(xdotool search --onlyvisible --classname xmessage | head -1)"

if ! start_program; then
    echo "FAIL: no tray icon appeared"; cat "$work/tolvane.log"; exit 1
fi

# ---- The Shortcuts panel, then its link to the page with the PopUp field (shown in the popover).
choose_item 2 # Shortcuts
panel_window() { xdotool search --onlyvisible --name "^Tolvane - Shortcuts$" 2>/dev/null | head -1; }
wait_for '[ -n "$(panel_window)" ]' 60 || { fail "Shortcuts opened no panel"; e2e_finish; }
panel_id="$(panel_window)"
await_focus "$panel_id"
await_still "$panel_id" 60
read -r panel_x panel_y panel_w panel_h <<<"$(place_of "$panel_id")"
shot 01-shortcuts-panel
# The link is the lowest of the panel's purple texts, in the middle.
purple="$(box_of "$panel_id" 'r>0.35 && b>0.55 && g<0.35')"
if [[ "$purple" =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]]; then
    xdotool mousemove "$((panel_x + panel_w / 2))" "$((panel_y + BASH_REMATCH[4] + BASH_REMATCH[2] - 6))" click 1
else
    fail "no link found in the Shortcuts panel"; e2e_finish
fi
# The popover: the program's other large window.
page_window() { windows | awk -v p="$panel_id" '$1 != p && $4 >= 300 && $5 >= 300' | head -1 | cut -d' ' -f1; }
wait_for '[ -n "$(page_window)" ]' 120 || { fail "the link showed no page with the PopUp field"; e2e_finish; }
page_id="$(page_window)"
await_still "$page_id" 60
read -r page_x page_y _ _ <<<"$(place_of "$page_id")"
shot 02-shortcut-page
# The PopUp field: the page's white box (the field's face) as wide as the field, about 130 pixels.
field="$(import -window "$page_id" png:- 2>/dev/null \
    | convert - -fill black +opaque white -define connected-components:verbose=true \
        -define connected-components:area-threshold=400 -connected-components 4 null: 2>/dev/null \
    | awk '/gray\(255\)|srgb\(255,255,255\)|#FFFFFF/ { split($2, g, /[x+]/); if (g[1] >= 100 && g[1] <= 200 && g[2] >= 16 && g[2] <= 48) print g[3] + int(g[1] / 3), g[4] + int(g[2] / 2), $2 }' \
    | head -1)"
[ -n "$field" ] || { fail "no PopUp field found on the page"; e2e_finish; }
read -r field_x field_y field_box <<<"$field"
field_x=$((page_x + field_x)) field_y=$((page_y + field_y))
field_area="${field_box%%+*}+$((page_x + $(cut -d+ -f2 <<<"$field_box")))+$((page_y + $(cut -d+ -f3 <<<"$field_box")))"

# Clicks the field and waits until it shows that it records (its look changes as it takes the keyboard).
start_recording() {
    local before
    before="$(area_picture "$field_area")"
    xdotool mousemove "$field_x" "$field_y" click 1
    wait_for '[ "$(area_picture "$field_area")" != "$before" ]' 30 || fail "the field did not take the click"
}

# ---- A press in the Shortcuts panel while the field records: recording goes on.
start_recording
shot 03-recording
# The panel's left margin, far from every control.
xdotool mousemove "$((panel_x + 4))" "$((panel_y + panel_h / 3))" click 1
wait_for "has_focus $page_id" 30 && pass "the field's window takes the keyboard back after the press in the panel" \
    || fail "the press in the panel left the keyboard there"
shot 04-after-press-in-panel
xdotool key shift+ctrl+y
if wait_for 'stored_is_y' 30; then
    pass "after a press in the Shortcuts panel the field still records: Shift+Ctrl+Y is the new shortcut"
else
    fail "a press in the Shortcuts panel ended the recording (stored: $(stored_popup))"
fi
shot 05-recorded

# ---- A press in another application ends the recording: the new hot key works again (it hides the
# popover that shows the page).
start_recording
read -r other_x other_y other_w other_h <<<"$(place_of "$other_id")"
xdotool mousemove "$((other_x + other_w / 2))" "$((other_y + other_h / 2))" click 1
wait_for "has_focus $other_id" 30 && pass "a press in another application takes the keyboard there" \
    || fail "the other application did not get the keyboard"
xdotool key shift+ctrl+y
if wait_for '[ -z "$(page_window)" ]' 60; then
    pass "after a press in another application the new hot key works: it hides the popover"
else
    fail "the hot key did nothing after a press in another application"
fi
stored_is_y && pass "the press in another application stored nothing" || fail "the shortcut changed to $(stored_popup)"
shot 06-hot-key-back
quit_program

e2e_finish
