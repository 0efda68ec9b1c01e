#!/usr/bin/env bash
# End-to-end test of Esc in the side-bar group editor of the real program: with a picker's list open
# over the editor (opened by a click, or by Tab and Space), the first Esc closes the list alone and the
# second the editor, the Appearance panel staying open behind. Run under openbox, or with "none" as
# the second argument without a window manager, where the keys go to whichever window X hands them.
# The program's windows are counted and told apart by their ids (xdotool search --pid).
# Usage: group_editor_e2e.sh <tolvane> [openbox|none]
set -uo pipefail

program="$1"
manager="${2:-openbox}"

source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_require xprop xwininfo
[ "$manager" = none ] || e2e_require openbox
e2e_setup "$@"
[ "$manager" = none ] || e2e_start_window_manager
# The side-bar groups are among the hidden features.
python3 - "$defaults" <<'PY'
import json, sys
path = sys.argv[1]
settings = json.load(open(path))
settings["hemingwayEnabled"] = True
json.dump(settings, open(path, "w"))
PY

if ! start_program; then
    echo "FAIL: no tray icon appeared"; cat "$work/tolvane.log"; exit 1
fi

# The program's visible windows (the tray icon, the panel, the editor, a list), one id a line.
program_windows() { xdotool search --onlyvisible --pid "$tolvane_pid" 2>/dev/null | sort; }
count_windows() { program_windows | wc -l; }
is_shown() { program_windows | grep -qx "$1"; }
# The one window shown now that was not among the ids in $1.
new_window() { program_windows | grep -vxF -f <(printf '%s\n' $1) | head -1; }
panel_window() { xdotool search --onlyvisible --name '^Tolvane - Appearance$' 2>/dev/null | head -1; }
# Where a window's top left lies on the screen, as "x y" (xdotool's own answer is off by the frame's
# offset under a window manager).
top_left() { xwininfo -id "$1" | awk '/Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF } END { print x, y }'; }

# ---- The Appearance panel, scrolled to its end: the side-bar groups' rows lie at a fixed place there.
choose_item 7 # Appearance...
wait_for '[ -n "$(panel_window)" ]' 60 || { fail "Appearance... opened no panel"; e2e_finish; }
panel_id="$(panel_window)"
read -r panel_x panel_y <<<"$(top_left "$panel_id")"
await_still "$panel_id" 60
xdotool mousemove $((panel_x + 240)) $((panel_y + 350))
for _ in $(seq 12); do xdotool click 5; done
await_still "$panel_id" 30
shot 01-panel
# Row (1) of the side-bar groups, from the panel's top left.
row_one=(40 197)

# Opens the editor of row (1) with a click; sets `editor_id`.
open_editor() {
    local before
    before="$(program_windows)"
    xdotool mousemove $((panel_x + row_one[0])) $((panel_y + row_one[1])) sleep 0.2 click 1
    # Away from every control: no tooltip shows up as a window of its own.
    xdotool mousemove 5 $((panel_y + 300))
    if ! wait_for '[ -n "$(new_window "$before")" ]' 30; then
        fail "a click on row 1 opened no editor"
        return 1
    fi
    editor_id="$(new_window "$before")"
    await_still "$editor_id" 30
}

# Opens a picker's list over the editor, by "click" (on Main View) or by "keys" (Tab three times
# from a freshly opened editor: Sidebar 1, then Space); sets `list_id`.
open_list() {
    local before
    before="$(program_windows)"
    if [ "$1" = click ]; then
        local x y
        read -r x y <<<"$(top_left "$editor_id")"
        # Main View's picker, from the editor's top left.
        xdotool mousemove $((x + 182)) $((y + 89)) sleep 0.2 click 1
        xdotool mousemove 5 $((panel_y + 300))
    else
        xdotool key Tab sleep 0.3 key Tab sleep 0.3 key Tab sleep 0.3 key space
    fi
    if ! wait_for '[ -n "$(new_window "$before")" ]' 30; then
        fail "$1: no list opened over the editor"
        return 1
    fi
    list_id="$(new_window "$before")"
    await_still "$list_id" 30
}

# One Esc a layer: the list, then the editor; the panel stays.
esc_order() {
    local way="$1" with_list
    with_list="$(count_windows)"
    shot "$2-list-open"
    xdotool key Escape
    if wait_for '! is_shown "$list_id"' 30; then
        pass "$way: the first Esc closes the list"
    else
        fail "$way: the first Esc left the list open"
    fi
    # A second Esc-handling pass of the program would close the editor a moment later.
    sleep 1
    if is_shown "$editor_id"; then
        pass "$way: the editor stays open after the first Esc ($with_list windows, then $(count_windows))"
    else
        fail "$way: the first Esc closed the editor too ($with_list windows, then $(count_windows))"
    fi
    shot "$2-after-first-esc"
    if is_shown "$editor_id"; then
        xdotool key Escape
        wait_for '! is_shown "$editor_id"' 30 && pass "$way: the second Esc closes the editor" \
            || fail "$way: the second Esc left the editor open"
    fi
    is_shown "$panel_id" && pass "$way: the panel stays open" || fail "$way: Esc closed the Appearance panel"
    shot "$2-after-second-esc"
}

# By keyboard first: the freshly opened editor holds no control with the keyboard yet.
if open_editor && open_list keys; then
    esc_order "by keyboard" 02-keys
fi
if open_editor && open_list click; then
    esc_order "by click" 03-click
fi

quit_program
e2e_finish
