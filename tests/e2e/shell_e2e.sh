#!/usr/bin/env bash
# End-to-end test of the tray program: tray icon, popover, status menu, global hot key, saving the
# page as PDF and MHTML through the save dialog, single instance, quitting and SIGTERM.
# Usage: shell_e2e.sh <tolvane> <folder of Tolvane_AutoLauncher>
set -uo pipefail

program="$1"
launcher_dir="$2"

source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_setup "$@"
export PATH="$launcher_dir:$PATH"

# ---- Start: only the tray icon.
if ! start_program; then
    echo "FAIL: no tray icon appeared"; cat "$work/tolvane.log"; exit 1
fi
[ -z "$(popover)" ] && pass "start-up shows the icon alone" || fail "a popover showed at start-up"
# The browser engine is a module loaded on the first shown page: an idle program maps none of it.
maps_engine() { grep -c 'libQt6WebEngineCore' "/proc/$tolvane_pid/maps" 2>/dev/null || true; }
[ "$(maps_engine)" = 0 ] && pass "the idle program has not loaded the web engine" \
    || fail "the web engine is mapped before any page was shown"
# The tray icon is drawn without SVG support: Qt Svg comes in with the first symbol a page draws.
maps_svg() { grep -c 'libQt6Svg' "/proc/$tolvane_pid/maps" 2>/dev/null || true; }
[ "$(maps_svg)" = 0 ] && pass "the idle program has not loaded Qt Svg" \
    || fail "Qt Svg is mapped before any symbol was drawn"
shot 01-icon
icon_pixel="$(pixel "$shots/01-icon.png" "$icon_cx" "$((icon_y + 3))")"

# ---- Left click: the popover with the fixture page.
click_icon 1
# The first show of a run starts the web engine: slow on a busy machine.
if wait_for '[ -n "$(popover)" ]' 120; then
    read -r pop_id pop_x pop_y pop_w pop_h <<<"$(popover)"
    pass "left click shows the popover (${pop_w}x${pop_h} at ${pop_x},${pop_y})"
    [ "$pop_w" -eq 600 ] && [ "$pop_h" -ge 600 ] || fail "popover is ${pop_w}x${pop_h}, not 600 wide and tall"
    page_x=$((pop_x + pop_w / 2))
    page_y=$((pop_y + pop_h / 2))
    if wait_for "shot 02-popover; [ \"\$(pixel '$shots/02-popover.png' $page_x $page_y)\" = 22AA77 ]" 60; then
        pass "the popover shows the fixture page"
    else
        fail "the fixture page is not on screen (pixel $(pixel "$shots/02-popover.png" $page_x $page_y))"
    fi
    grep -q "GET /chat.html" "$work/http.log" && pass "the chat address was loaded" || fail "the fixture was never requested"
    [ "$(maps_engine)" != 0 ] && pass "showing the page loaded the web engine module" \
        || fail "a page shows but the web engine is not mapped"
    [ "$(maps_svg)" != 0 ] && pass "the toolbar's symbols loaded Qt Svg" \
        || fail "the toolbar shows but Qt Svg, which draws its symbols, is not mapped"
    toolbar_y=$((pop_y + 20))
    [ "$(pixel "$shots/02-popover.png" "$page_x" "$toolbar_y")" != 22AA77 ] && pass "the toolbar is above the page" \
        || fail "no toolbar above the page"
else
    fail "left click showed no popover"
fi

# ---- Second left click hides it.
click_icon 1
wait_for '[ -z "$(popover)" ]' 60 && pass "second click hides the popover" || fail "second click left the popover"

# ---- Global hot key Shift-Ctrl-T toggles the popover from anywhere.
xdotool key --clearmodifiers shift+ctrl+t
wait_for '[ -n "$(popover)" ]' 60 && pass "pop-up hot key shows the popover" || fail "pop-up hot key did nothing"
xdotool key --clearmodifiers shift+ctrl+t
wait_for '[ -z "$(popover)" ]' 60 && pass "pop-up hot key hides the popover" || fail "pop-up hot key left the popover"

# ---- Esc in the popover closes it.
click_icon 1
if wait_for '[ -n "$(popover)" ]' 60; then
    # Keys reach the popover once it has the focus.
    await_focus "$(popover | cut -d' ' -f1)"
    xdotool key Escape
    wait_for '[ -z "$(popover)" ]' 60 && pass "Esc closes the popover" || fail "Esc left the popover open"
else
    fail "no popover for Esc"
fi

# ---- Ctrl+Comma in the popover opens the status menu at the tray icon, wherever the pointer is.
click_icon 1
if wait_for '[ -n "$(popover)" ]' 60; then
    await_focus "$(popover | cut -d' ' -f1)"
    xdotool mousemove 300 700
    xdotool key --clearmodifiers ctrl+comma
    if wait_for '[ -n "$(menu_window)" ]' 60; then
        read -r menu_id menu_x menu_y menu_w menu_h <<<"$(menu_window)"
        # Under the icon (the tray is at the top) and across its column, as a right click puts it.
        if [ "$menu_y" -ge $((icon_y + icon_h - 2)) ] && [ "$menu_y" -le $((icon_y + icon_h + 8)) ] \
            && [ "$menu_x" -le "$icon_cx" ] && [ $((menu_x + menu_w)) -ge "$icon_cx" ]; then
            pass "Ctrl+Comma opens the status menu at the tray icon"
        else
            fail "Ctrl+Comma opened the menu at $menu_x,$menu_y (${menu_w}x$menu_h), not at the icon ($icon_x,$icon_y)"
        fi
        shot 03-menu-by-key
        # The open menu answers its own "Toggle Menu" key: a second Ctrl+Comma closes it.
        xdotool key --clearmodifiers ctrl+comma
        if wait_for '[ -z "$(menu_window)" ]' 30; then
            pass "a second Ctrl+Comma closes the status menu"
        else
            fail "a second Ctrl+Comma left the status menu open"
            xdotool key Escape
            wait_for '[ -z "$(menu_window)" ]' 30 || fail "Esc left the menu open"
        fi
        # Esc still closes a menu opened by the key.
        xdotool key --clearmodifiers ctrl+comma
        if wait_for '[ -n "$(menu_window)" ]' 60; then
            xdotool key Escape
            wait_for '[ -z "$(menu_window)" ]' 30 || fail "Esc left the menu open"
        else
            fail "Ctrl+Comma did not open the status menu again"
        fi
    else
        fail "Ctrl+Comma opened no status menu"
    fi
    [ -n "$(popover)" ] && { click_icon 1; wait_for '[ -z "$(popover)" ]' 60; }
else
    fail "no popover for Ctrl+Comma"
fi

# ---- Right click: the status menu.
if open_menu; then
    pass "right click opens the status menu"
    shot 03-menu
    [ -z "$(popover)" ] && pass "right click opens no popover" || fail "right click opened the popover"
    escape_menu
fi

choose_item 5 # Show Toolbar
wait_for '[ "$(setting showToolBar)" = False ]' 30 && pass "Show Toolbar switched off" || fail "Show Toolbar: showToolBar is $(setting showToolBar)"
click_icon 1
if wait_for '[ -n "$(popover)" ]' 60; then
    read -r pop_id pop_x pop_y pop_w pop_h <<<"$(popover)"
    if wait_for "shot 04-no-toolbar; [ \"\$(pixel '$shots/04-no-toolbar.png' $((pop_x + pop_w / 2)) $((pop_y + 20)))\" = 22AA77 ]" 60; then
        pass "without the toolbar the page reaches the top"
    else
        fail "the toolbar is still shown"
    fi
fi
click_icon 1
wait_for '[ -z "$(popover)" ]' 60 || fail "the popover did not close"
choose_item 5
wait_for '[ "$(setting showToolBar)" = True ]' 30 && pass "Show Toolbar switched on again" || fail "Show Toolbar did not switch back"

choose_item 4 # Make Menu Sticky
wait_for '[ "$(setting stickyMenu)" = True ]' 30 && pass "Make Menu Sticky switched on" || fail "stickyMenu is $(setting stickyMenu)"
choose_item 4
wait_for '[ "$(setting stickyMenu)" = False ]' 30 && pass "Make Menu Sticky switched off" || fail "stickyMenu stayed $(setting stickyMenu)"

choose_item 3 # Start at Login
if wait_for '[ -f "$autostart" ]' 30 && grep -q "Tolvane_AutoLauncher" "$autostart"; then
    pass "Start at Login wrote the autostart entry"
else
    fail "Start at Login wrote no autostart entry"
fi
choose_item 3
wait_for '[ ! -e "$autostart" ]' 30 && pass "Start at Login removed the autostart entry" || fail "the autostart entry is still there"

# ---- Saving the page through the save dialog: Ctrl-P (PDF) and Ctrl-S (MHTML) in the popover.
save_page() {
    local key="$1" target="$2"
    click_icon 1
    wait_for '[ -n "$(popover)" ]' 60 || { fail "no popover to save from"; return 1; }
    read -r pop_id pop_x pop_y pop_w pop_h <<<"$(popover)"
    xdotool mousemove $((pop_x + pop_w / 2)) $((pop_y + pop_h / 2)) click 1
    await_focus "$pop_id"
    xdotool key --clearmodifiers "$key"
    if ! wait_for 'xdotool search --onlyvisible --name "Choose Output Location" >/dev/null 2>&1' 60; then
        fail "$key opened no save dialog"
        return 1
    fi
    local dialog
    dialog="$(xdotool search --onlyvisible --name "Choose Output Location" | head -1)"
    shot "05-dialog-${key//+/-}"
    timeout 10 xdotool windowactivate --sync "$dialog" 2>/dev/null || timeout 10 xdotool windowfocus --sync "$dialog"
    xdotool key ctrl+a
    xdotool type --delay 5 "$target"
    xdotool key Return
    wait_for "[ -s '$target' ]" 60
    click_icon 1
    wait_for '[ -z "$(popover)" ]' 60
}
pdf="$work/saved/page.pdf"
mhtml="$work/saved/page.mhtml"
mkdir -p "$work/saved"
save_page ctrl+p "$pdf"
if [ -s "$pdf" ] && head -c 5 "$pdf" | grep -q '%PDF-'; then
    pass "the page was saved as a PDF"
else
    fail "no PDF at $pdf"
fi
save_page ctrl+s "$mhtml"
if [ -s "$mhtml" ] && grep -q "^Subject: Fixture Chat" "$mhtml" && grep -q "^MIME-Version" "$mhtml"; then
    pass "the page was saved as MHTML"
else
    fail "no MHTML at $mhtml"
fi
[ -z "$(ls -A "$work/saved" | grep -v -e '^page.pdf$' -e '^page.mhtml$')" ] && pass "no temporary files left beside the saves" \
    || fail "stray files beside the saves: $(ls -A "$work/saved")"

# ---- A second start shows the running program's popover and leaves.
"$program" >>"$work/second.log" 2>&1
second_status=$?
[ "$second_status" -eq 0 ] && pass "a second start exits with 0" || fail "a second start exited with $second_status"
wait_for '[ -n "$(popover)" ]' 60 && pass "a second start shows the running program's popover" \
    || fail "a second start showed no popover"
kill -0 "$tolvane_pid" 2>/dev/null && pass "the first program still runs" || fail "the first program is gone"

# ---- Quit from the menu ends the program with status 0.
quit_program

# ---- SIGTERM (the session ending) quits the same way.
if start_program; then
    signal_program TERM
else
    fail "the program did not start again"
fi

# ---- Ordinary use (clicks, keys, menus, saving, quitting, a second start) writes nothing to the
# terminal without the debug switch: not even the promised reports, since nothing failed.
for log in "$work/tolvane.log" "$work/second.log"; do
    if [ -s "$log" ]; then
        fail "a default run wrote to the terminal: $(head -5 "$log")"
    else
        pass "a default run wrote nothing to the terminal ($(basename "$log"))"
    fi
done

e2e_finish
