#!/usr/bin/env bash
# End-to-end test of the program's windows under a real window manager (openbox): the About,
# Shortcuts and Appearance panels show their whole frame, title bar included, on the screen and tell
# the window manager they have one size; so does the search panel, which a maximise request leaves as
# it is; a window a site page opens carries the page's title and opens on the screen. Screenshots of
# each.
# Usage: windows_e2e.sh <tolvane> <screen, e.g. 1366x768x24> <e2e_maximise>
set -uo pipefail

program="$1"
export E2E_SCREEN="${2:-1920x1080x24}"
maximise="${3:-}"

source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_require openbox xprop xwininfo gnome-keyring-daemon
e2e_setup "$@"
e2e_start_window_manager
screen_w="${E2E_SCREEN%%x*}"
rest="${E2E_SCREEN#*x}"
screen_h="${rest%%x*}"

# The chat page is one big link that opens a login page in a window of its own.
cat >"$work/www/chat.html" <<'HTML'
<!DOCTYPE html><html><head><title>Fixture Chat</title></head>
<body style="margin:0"><a href="login.html" target="_blank"
 style="display:block;height:100vh;background:#22aa77;font:40px sans-serif">Log in</a></body></html>
HTML
cat >"$work/www/login.html" <<'HTML'
<!DOCTYPE html><html><head><title>Fixture Login</title></head>
<body style="margin:0;background:#2277aa;font:40px sans-serif">Login page</body></html>
HTML

# "x y w h" of the window's frame: the window with what the window manager draws around it.
frame_of() {
    local id="$1" x y w h extents l r t b
    eval "$(xwininfo -id "$id" 2>/dev/null | awk -F: '
        /Absolute upper-left X/ { printf "x=%d;", $2 } /Absolute upper-left Y/ { printf "y=%d;", $2 }
        /^ *Width/ { printf "w=%d;", $2 } /^ *Height/ { printf "h=%d;", $2 }')"
    extents="$(xprop -id "$id" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= *//p' | tr -d ' ')"
    [ -n "${x:-}" ] && [ -n "$extents" ] || return 1
    IFS=, read -r l r t b <<<"$extents"
    echo "$((x - l)) $((y - t)) $((w + l + r)) $((h + t + b))"
}
frame_on_screen() {
    local fx fy fw fh
    read -r fx fy fw fh <<<"$(frame_of "$1")" || return 1
    [ -n "${fh:-}" ] && [ "$fx" -ge 0 ] && [ "$fy" -ge 0 ] && [ $((fx + fw)) -le "$screen_w" ] \
        && [ $((fy + fh)) -le "$screen_h" ]
}
# True when the window tells the window manager its least and largest sizes are the same.
fixed_size() {
    local hints min max
    hints="$(xprop -id "$1" WM_NORMAL_HINTS 2>/dev/null)"
    min="$(sed -n 's/.*program specified minimum size: *//p' <<<"$hints")"
    max="$(sed -n 's/.*program specified maximum size: *//p' <<<"$hints")"
    [ -n "$min" ] && [ "$min" = "$max" ]
}
window_named() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1; }

# The search panel asks the Secret Service for the key: a throw-away keyring, unlocked, answers it, so
# that no keyring started on demand can put up a prompt that takes the focus from the windows here.
e2e_start_keyring

start_program || { echo "FAIL: no tray icon appeared"; cat "$work/tolvane.log"; exit 1; }

# ---- The panels: menu item, title.
check_panel() {
    local item="$1" title="$2" name="$3" id
    choose_item "$item"
    if ! wait_for '[ -n "$(window_named "^$title\$")" ]' 60; then
        fail "$title did not open"
        return
    fi
    id="$(window_named "^$title\$")"
    if wait_for "frame_on_screen $id" 30; then
        pass "$title shows its whole frame on the ${screen_w}x$screen_h screen ($(frame_of "$id"))"
    else
        fail "$title's frame is not on the screen: $(frame_of "$id")"
    fi
    fixed_size "$id" && pass "$title tells the window manager it has one size" \
        || fail "$title can be resized: $(xprop -id "$id" WM_NORMAL_HINTS | tr '\n' ' ')"
    # So the window manager offers neither resizing nor maximising.
    if xprop -id "$id" _NET_WM_ALLOWED_ACTIONS 2>/dev/null | grep -q -e MAXIMIZE -e RESIZE; then
        fail "the window manager offers to resize or maximise $title: $(xprop -id "$id" _NET_WM_ALLOWED_ACTIONS)"
    else
        pass "the window manager offers no resizing or maximising of $title"
    fi
    await_still "$id" 30
    shot "panel-$name-$screen_w"
    # The title bar is on the screen: its close button (at its right end) closes the panel.
    local fx fy fw fh top
    read -r fx fy fw fh <<<"$(frame_of "$id")"
    top="$(xprop -id "$id" _NET_FRAME_EXTENTS | sed -n 's/.*= *//p' | cut -d, -f3 | tr -d ' ')"
    xdotool mousemove $((fx + fw - 10)) $((fy + top / 2)) click 1
    wait_for '[ -z "$(window_named "^$title\$")" ]' 30 && pass "the title bar's close button closes $title" \
        || fail "clicking the end of $title's title bar left it open"
}
check_panel 1 "Tolvane - About" about
check_panel 2 "Tolvane - Shortcuts" shortcuts
check_panel 7 "Tolvane - Appearance" appearance

# ---- Everything in the Appearance panel is within reach, however short the screen: the wheel brings
# its foot into sight (its sections scroll where the screen is too short for them), Advanced at the
# right end of the foot opens the Advanced page, and its Done bar, at the foot, brings the sections back.
client_of() {
    xwininfo -id "$1" 2>/dev/null | awk -F: '/Absolute upper-left X/ { x = $2 } /Absolute upper-left Y/ { y = $2 }
        /^ *Width/ { w = $2 } /^ *Height/ { h = $2 } END { printf "%d %d %d %d\n", x, y, w, h }'
}
choose_item 7
if wait_for '[ -n "$(window_named "^Tolvane - Appearance\$")" ]' 60; then
    id="$(window_named "^Tolvane - Appearance\$")"
    await_still "$id" 30
    read -r cx cy cw ch <<<"$(client_of "$id")"
    xdotool mousemove $((cx + cw / 2)) $((cy + ch / 2))
    for notch in 1 2 3 4 5 6 7 8 9 10; do
        xdotool click 5
    done
    await_still "$id" 30
    shot "appearance-foot-$screen_w"
    xdotool mousemove $((cx + cw - 30)) $((cy + ch - 20)) sleep 0.2 click 1
    if wait_for '[ -n "$(window_named "^Tolvane - Advanced\$")" ]' 30; then
        pass "Advanced, at the foot of the Appearance panel, is within reach on the ${screen_w}x$screen_h screen"
        await_still "$id" 30
        shot "advanced-$screen_w"
        xdotool mousemove $((cx + cw / 2)) $((cy + ch - 20)) sleep 0.2 click 1
        wait_for '[ -n "$(window_named "^Tolvane - Appearance\$")" ]' 30 \
            && pass "the Advanced page's Done bar is within reach and brings the sections back" \
            || fail "a click at the foot of the Advanced page did not bring the sections back"
    else
        fail "a click at the right end of the Appearance panel's foot did not open the Advanced page"
    fi
    # Closed by the close button at the right end of its title bar.
    read -r fx fy fw fh <<<"$(frame_of "$id")"
    top="$(xprop -id "$id" _NET_FRAME_EXTENTS | sed -n 's/.*= *//p' | cut -d, -f3 | tr -d ' ')"
    xdotool mousemove $((fx + fw - 10)) $((fy + top / 2)) click 1
    wait_for '[ -z "$(window_named "^Tolvane - Appearance\$")" ]' 30 || fail "the Appearance panel stayed open"
else
    fail "Tolvane - Appearance did not open again"
fi

# ---- The search panel (its hot key opens it): one size, whatever the window manager is asked.
search_panel() { windows | awk '$4 == 720' | head -1; }
xdotool key --clearmodifiers shift+ctrl+r
if wait_for '[ -n "$(search_panel)" ]' 60; then
    read -r id _ _ panel_w panel_h <<<"$(search_panel)"
    fixed_size "$id" && pass "the search panel tells the window manager it has one size" \
        || fail "the search panel can be resized: $(xprop -id "$id" WM_NORMAL_HINTS | tr '\n' ' ')"
    if xprop -id "$id" _NET_WM_ALLOWED_ACTIONS 2>/dev/null | grep -q -e MAXIMIZE -e RESIZE; then
        fail "the window manager offers to resize or maximise the search panel: $(xprop -id "$id" _NET_WM_ALLOWED_ACTIONS)"
    else
        pass "the window manager offers no resizing or maximising of the search panel"
    fi
    await_still "$id" 30
    shot "search-panel-$screen_w"
    if [ -x "$maximise" ]; then
        "$maximise" "$id"
        # The window manager has dealt with the request once it keeps the panel off pagers, asked next.
        # The program may write the window's state again meanwhile and drop that mark, so past the
        # deadline the size is checked all the same: the mark only says when to look.
        wait_for "xprop -id $id _NET_WM_STATE | grep -q SKIP_PAGER" 30 \
            || echo "note: the panel's state never showed the request sent after the maximise request"
        now_w="$(xwininfo -id "$id" | sed -n 's/^ *Width: *//p')"
        now_h="$(xwininfo -id "$id" | sed -n 's/^ *Height: *//p')"
        if xprop -id "$id" _NET_WM_STATE | grep -q MAXIMIZED || [ "$now_w" != "$panel_w" ] || [ "$now_h" != "$panel_h" ]; then
            fail "a maximise request turned the ${panel_w}x$panel_h search panel into ${now_w}x$now_h ($(xprop -id "$id" _NET_WM_STATE))"
        else
            pass "a maximise request leaves the search panel at ${panel_w}x$panel_h"
        fi
        shot "search-panel-after-maximise-$screen_w"
    fi
    xdotool key Escape
    wait_for '[ -z "$(search_panel)" ]' 30 || fail "Esc left the search panel open"
else
    fail "the search hot key opened no panel"
fi

# ---- A window the page opens: its title and its place.
click_icon 1
if wait_for '[ -n "$(popover)" ]' 120; then
    read -r pop_id pop_x pop_y pop_w pop_h <<<"$(popover)"
    # The page's link fills it: clicked once the page shows.
    wait_for "shot popover; [ \"\$(pixel '$shots/popover.png' $((pop_x + pop_w / 2)) $((pop_y + pop_h / 2)))\" = 22AA77 ]" 60 \
        || fail "the fixture page did not show"
    xdotool mousemove $((pop_x + pop_w / 2)) $((pop_y + pop_h / 2)) click 1
    if wait_for '[ -n "$(window_named "^Fixture Login$")" ]' 60; then
        id="$(window_named "^Fixture Login$")"
        page_window="$id"
        pass "the page's window carries the page's title"
        wait_for "frame_on_screen $id" 30 && pass "the page's window opens on the screen ($(frame_of "$id"))" \
            || fail "the page's window is not on the screen: $(frame_of "$id")"
        shot "page-window-$screen_w"
    else
        fail "no window titled with the page's title: $(for w in $(xdotool search --onlyvisible --classname tolvane); do xdotool getwindowname "$w"; done | tr '\n' '|')"
    fi
else
    fail "no popover"
fi

# The popover closed first: on a screen as short as it is tall, it covers the tray icon.
only_popover() { windows | awk -v page="${page_window:-none}" '$1 != page && $4 >= 300 && $5 >= 300' | head -1; }
if [ -n "$(only_popover)" ]; then
    read -r pop_id _ <<<"$(only_popover)"
    timeout 10 xdotool windowactivate --sync "$pop_id" 2>/dev/null || timeout 10 xdotool windowfocus --sync "$pop_id"
    xdotool key Escape
    wait_for '[ -z "$(only_popover)" ]' 30 || fail "Esc left the popover open"
fi
quit_program
e2e_finish
