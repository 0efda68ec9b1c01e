#!/usr/bin/env bash
# End-to-end test of the Appearance panel: opened from the status menu, its window size and toolbar
# switch followed by the popover, and the settings exported and imported back through the real file
# dialogs, the imported value and its menu tick restored.
# Usage: appearance_e2e.sh <tolvane>
set -uo pipefail

program="$1"

source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_require compare
e2e_setup "$@"

if ! start_program; then
    echo "FAIL: no tray icon appeared"; cat "$work/tolvane.log"; exit 1
fi

# The window of a title, as "id x y w h".
window_named() {
    local id
    id="$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1)"
    [ -n "$id" ] || return 1
    eval "$(xdotool getwindowgeometry --shell "$id")"
    echo "$id $X $Y $WIDTH $HEIGHT"
}
# The popover: the large window that is not the panel.
popover() { windows | awk -v panel="${panel_id:-none}" '$1 != panel && $4 >= 300 && $5 >= 300' | head -1; }
# Clicks at a point given relative to the panel's top left.
click_panel() { xdotool mousemove $((panel_x + $1)) $((panel_y + $2)) sleep 0.2 click 1; }
# The panel does not always get the focus back when a message box or the status menu closes, and then
# the rig (no window manager) spends the first click on the panel on giving it the focus: one click on
# an empty spot of the panel, and its buttons take clicks once it holds the focus.
wake_panel() {
    click_panel 240 400
    await_focus "$panel_id" || fail "a click on the panel did not give it the focus"
}

# ---- The status menu's Appearance... opens the panel.
choose_item 7 # Appearance...
if wait_for 'window_named "Tolvane - Appearance" >/dev/null' 60; then
    read -r panel_id panel_x panel_y panel_w panel_h <<<"$(window_named "Tolvane - Appearance")"
    pass "Appearance... opens the panel (${panel_w}x${panel_h})"
    [ "$panel_w" -eq 480 ] && pass "the panel is 480 wide" || fail "the panel is $panel_w wide"
else
    fail "Appearance... opened no panel"
    e2e_finish
fi
# Where the controls are, from the panel's top left (the panel's layout is fixed: 480 wide, the
# sections stacked in order with the rig's fonts).
slim_radio=(157 285)
toolbar_box=(281 203)
advanced_button=(435 656)
panel_shot() {
    shot "$1"
    convert "$shots/$1.png" -crop "${panel_w}x${panel_h}+${panel_x}+${panel_y}" +repage "$shots/$1-panel.png"
}
panel_shot 01-appearance

# ---- Window size and toolbar: stored at once, and the popover follows.
[ "$(setting showToolBar)" != False ] || fail "the toolbar starts hidden"
click_panel "${slim_radio[@]}"
wait_for '[ "$(setting viewWidth)" = 340.0 ]' 30 && pass "choosing Slim stores the width 340" \
    || fail "Slim: viewWidth is $(setting viewWidth)"
click_panel "${toolbar_box[@]}"
wait_for '[ "$(setting showToolBar)" = False ]' 30 && pass "the toolbar checkbox hides the toolbar" \
    || fail "toolbar checkbox: showToolBar is $(setting showToolBar)"
panel_shot 02-slim-no-toolbar
click_icon 1
if wait_for '[ -n "$(popover)" ]' 60; then
    read -r pop_id pop_x pop_y pop_w pop_h <<<"$(popover)"
    [ "$pop_w" -eq 340 ] && pass "the popover opens 340 wide" || fail "the popover is $pop_w wide, not 340"
    if wait_for "shot 03-popover; [ \"\$(pixel '$shots/03-popover.png' $((pop_x + pop_w / 2)) $((pop_y + 20)))\" = 22AA77 ]" 30; then
        pass "the popover shows the page without the toolbar"
    else
        fail "the popover still shows a toolbar"
    fi
else
    fail "left click showed no popover"
fi
click_icon 1
wait_for '[ -z "$(popover)" ]' 30

# ---- The Advanced page.
click_panel "${advanced_button[@]}"
wait_for 'window_named "Tolvane - Advanced" >/dev/null' 30 && pass "Advanced slides the Advanced page in" \
    || fail "the panel's title did not change to Advanced"
await_still "$panel_id" # the page slid in
panel_shot 04-advanced
import_button=(79 74)
export_button=(79 99)

# The status menu as it looks once painted, cropped to its window.
menu_shot() {
    open_menu || return 1
    local id x y w h
    read -r id x y w h <<<"$(menu_window)"
    shot "$1"
    convert "$shots/$1.png" -crop "${w}x${h}+${x}+${y}" +repage "$shots/$1-menu.png"
    menu_key Escape
    wait_for '[ -z "$(menu_window)" ]' 30
}
# Number of differing pixels of two images.
differing() { compare -metric AE "$1" "$2" null: 2>&1 | cut -d' ' -f1; }

# Types a path into the file dialog of the title and accepts it.
use_dialog() {
    local title="$1" path="$2" dialog
    if ! wait_for "xdotool search --onlyvisible --name '$title' >/dev/null 2>&1" 60; then
        fail "no \"$title\" dialog"
        return 1
    fi
    dialog="$(xdotool search --onlyvisible --name "$title" | head -1)"
    await_still "$dialog"
    shot "dialog-${title// /-}"
    timeout 10 xdotool windowactivate --sync "$dialog" 2>/dev/null || timeout 10 xdotool windowfocus --sync "$dialog"
    xdotool key ctrl+a
    xdotool type --delay 5 "$path"
    xdotool key Return
    wait_for "! xdotool search --onlyvisible --name '$title' >/dev/null 2>&1" 30
}
# Closes the message box of the title with its default button; fails when none shows.
acknowledge() {
    if wait_for "xdotool search --onlyvisible --name '$1' >/dev/null 2>&1" 30; then
        pass "the user is told: $1"
        local box
        box="$(xdotool search --onlyvisible --name "$1" | head -1)"
        await_still "$box"
        shot "message-${1// /-}"
        timeout 10 xdotool windowactivate --sync "$box" 2>/dev/null || timeout 10 xdotool windowfocus --sync "$box"
        xdotool key Return
        wait_for "! xdotool search --onlyvisible --name '$1' >/dev/null 2>&1" 30
    else
        fail "no \"$1\" message"
    fi
}

# ---- Export through the real save dialog.
menu_shot 05-menu-before
backup="$work/backup/settings.json"
mkdir -p "$work/backup"
wake_panel
click_panel "${export_button[@]}"
use_dialog "Export Settings" "$backup"
acknowledge "Settings Exported"
if [ -s "$backup" ] && python3 -c 'import json,sys; d=json.load(open(sys.argv[1])); sys.exit(0 if d["stickyMenu"] is False and d["webViewWidth"] == 340 and "searchKey" not in d else 1)' "$backup"; then
    pass "the export holds the current settings"
else
    fail "the export at $backup is missing or wrong: $(head -c 300 "$backup" 2>/dev/null)"
fi
[ "$(stat -c %a "$backup" 2>/dev/null)" != 666 ] || fail "the export is writable by everyone"

# ---- A change after the export: Make Menu Sticky.
choose_item 4 # Make Menu Sticky
wait_for '[ "$(setting stickyMenu)" = True ]' 30 && pass "Make Menu Sticky switched on" || fail "stickyMenu is $(setting stickyMenu)"
menu_shot 06-menu-sticky
[ "$(differing "$shots/05-menu-before-menu.png" "$shots/06-menu-sticky-menu.png")" != 0 ] \
    && pass "the menu ticks Make Menu Sticky" || fail "the menu looks as before the change"

# ---- Import through the real open dialog, confirmed.
wake_panel
click_panel "${import_button[@]}"
use_dialog "Import Settings" "$backup"
if wait_for "xdotool search --onlyvisible --name 'Import New Settings' >/dev/null 2>&1" 30; then
    pass "the import asks for confirmation"
    confirm="$(xdotool search --onlyvisible --name 'Import New Settings' | head -1)"
    await_still "$confirm"
    shot 07-confirm
    [ "$(setting stickyMenu)" = True ] && pass "nothing is stored before the confirmation" \
        || fail "stickyMenu changed before the confirmation"
    timeout 10 xdotool windowactivate --sync "$confirm" 2>/dev/null || timeout 10 xdotool windowfocus --sync "$confirm"
    # Import sits left of Cancel, at the foot of the box.
    eval "$(xdotool getwindowgeometry --shell "$confirm")"
    xdotool mousemove $((X + WIDTH - 138)) $((Y + HEIGHT - 24)) sleep 0.2 click 1
    acknowledge "Settings Imported"
else
    fail "no confirmation before the import"
fi
wait_for '[ "$(setting stickyMenu)" = False ]' 30 && pass "the import restored Make Menu Sticky" \
    || fail "after the import stickyMenu is $(setting stickyMenu)"
[ "$(setting viewWidth)" = 340.0 ] && [ "$(setting showToolBar)" = False ] \
    && pass "the imported file kept the other values" || fail "width $(setting viewWidth), toolbar $(setting showToolBar)"
menu_shot 08-menu-after
[ "$(differing "$shots/05-menu-before-menu.png" "$shots/08-menu-after-menu.png")" = 0 ] \
    && pass "the menu tick is restored" || fail "the menu differs from before the change"

# ---- Files that are no settings file are refused at once, and the program answers meanwhile: a named
# pipe (which used to block everything until something wrote to it), a link to /dev/zero (which used
# to fill the memory) and a file of no known setting.
mkfifo "$work/backup/pipe.json"
ln -s /dev/zero "$work/backup/zero.json"
printf '{"volume": 11}' >"$work/backup/unknown.json"
before_refusals="$(cat "$defaults")"
for odd in "pipe.json:Import Failed" "zero.json:Import Failed" "unknown.json:Nothing Imported"; do
    wake_panel
    click_panel "${import_button[@]}"
    use_dialog "Import Settings" "$work/backup/${odd%%:*}"
    acknowledge "${odd#*:}"
done
[ "$(cat "$defaults")" = "$before_refusals" ] && pass "the refused files stored nothing" \
    || fail "a refused file changed the settings"
kill -0 "$tolvane_pid" 2>/dev/null && pass "the program runs on after the odd files" || fail "the program ended"

# ---- Done returns to the sections.
wake_panel
click_panel 240 $((panel_h - 22))
wait_for 'window_named "Tolvane - Appearance" >/dev/null' 30 && pass "Done returns to the Appearance sections" \
    || fail "the panel's title did not return to Appearance"
await_still "$panel_id" # the sections slid back
panel_shot 09-back

quit_program
e2e_finish
