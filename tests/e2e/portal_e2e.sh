#!/usr/bin/env bash
# End-to-end test of the global hot keys on a Wayland session through the desktop portal: the real
# program on the virtual desktop, told it runs in a Wayland session, with a stand-in portal on the
# private bus. The program binds its two shortcuts there; the portal's Activated for the pop-up id
# toggles the popover, for the search-bar id the search panel. Then a desktop that refuses the bind:
# the program says so and works on without hot keys.
# Usage: portal_e2e.sh <tolvane> <stand_in_portal>
set -uo pipefail

program="$1"
stand_in="$2"

source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_setup "$@"

has_portal() {
    dbus-send --session --print-reply --dest=org.freedesktop.DBus / org.freedesktop.DBus.NameHasOwner \
        string:org.freedesktop.portal.Desktop 2>/dev/null | grep -q 'boolean true'
}
start_portal() {
    : >"$work/portal.log"
    "$stand_in" "$1" "$work/portal.log" >"$work/portal.out" 2>&1 &
    portal_pid=$!
    pids+=("$portal_pid")
    wait_for has_portal 60 || { echo "FAIL: the stand-in portal did not start"; cat "$work/portal.out"; exit 1; }
}
stop_portal() {
    kill "$portal_pid" 2>/dev/null
    wait "$portal_pid" 2>/dev/null
    wait_for '! has_portal' 60
}
portal_says() {
    dbus-send --session --print-reply --dest=org.freedesktop.portal.Desktop /org/freedesktop/portal/desktop \
        "org.tolvane.StandInPortal.$1" "string:$2" >/dev/null 2>&1
}
press() { portal_says Activate "$1" && portal_says Deactivate "$1"; }
panel() { windows | awk '$4 == 720' | head -1; }

# A Wayland session, the program's windows through XWayland (here: Xvfb).
export XDG_SESSION_TYPE=wayland QT_QPA_PLATFORM=xcb

# ---- A portal that binds.
start_portal answer
if ! start_program; then
    echo "FAIL: no tray icon appeared"; cat "$work/tolvane.log"; exit 1
fi
if wait_for "grep -q \$'^bind\tpopUpShortcut\tShow Tolvane\tCTRL+SHIFT+t\t' '$work/portal.log' && grep -q \$'^bind\tsearchBarShortcut\tOpen the search bar\tCTRL+SHIFT+r\t' '$work/portal.log'" 60; then
    pass "both shortcuts are bound at the portal with their descriptions and preferred triggers"
else
    fail "the shortcuts were not bound at the portal: $(tr '\t\n' ' ;' <"$work/portal.log")"
fi

press popUpShortcut
if wait_for '[ -n "$(popover)" ]' 120; then
    pass "the portal's Activated for the pop-up shortcut shows the popover"
    await_still "$(popover | cut -d' ' -f1)" 60
    shot 01-popover
    press popUpShortcut
    wait_for '[ -z "$(popover)" ]' 60 && pass "and again hides it" || fail "the popover stayed up"
else
    fail "the portal's Activated for the pop-up shortcut showed no popover"
fi

press searchBarShortcut
if wait_for '[ -n "$(panel)" ]' 60; then
    pass "the portal's Activated for the search-bar shortcut opens the search panel"
    await_still "$(panel | cut -d' ' -f1)" 60
    shot 02-search-panel
    press searchBarShortcut
    wait_for '[ -z "$(panel)" ]' 60 && pass "and again closes it" || fail "the search panel stayed open"
else
    fail "the portal's Activated for the search-bar shortcut opened no search panel"
fi
quit_program
stop_portal

# ---- A desktop that refuses the bind: said once, and everything else works.
start_portal refuse
if ! start_program; then
    fail "no tray icon with a refusing portal"
    e2e_finish
fi
wait_for "grep -q 'the desktop portal gave no global shortcuts' '$work/tolvane.log'" 60 \
    && pass "a refused bind is reported" || fail "a refused bind was not reported"
click_icon 1
wait_for '[ -n "$(popover)" ]' 120 && pass "the tray still shows the popover" || fail "no popover after a refused bind"
click_icon 1
wait_for '[ -z "$(popover)" ]' 60 || fail "the popover stayed up"
quit_program
e2e_finish
