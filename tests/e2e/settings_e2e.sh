#!/usr/bin/env bash
# End-to-end test of the settings file in the real program: what a killed write left behind is removed
# at start, and nothing else; long notes are kept whole beside the settings file and read back at the next start; and
# when the settings cannot be written (a full disk, a read-only file) the user is told on screen, the
# notes page still opens, and the notes typed meanwhile are kept in a file the alert names.
# Usage: settings_e2e.sh <tolvane>
set -uo pipefail

program="$1"

source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_setup "$@"

folder="$(dirname "$defaults")"
mounted=""
unmount_folder() {
    if [ -n "$mounted" ]; then
        umount "$folder" 2>/dev/null || umount -l "$folder" 2>/dev/null
        mounted=""
    fi
}
trap 'unmount_folder; e2e_cleanup' EXIT

# Hidden features on (Ctrl+M shows the notes), and notes as an older version kept them: 300 KiB inside
# the settings file.
python3 - "$defaults" <<'PY'
import json, sys
path = sys.argv[1]
data = json.load(open(path))
data.update({"hemingwayEnabled": True, "viewWidth": 1420, "viewHeight": 800,
             "markdownAutoSavedText": "# Old notes\n\n" + "an old line of notes\n" * 15000})
json.dump(data, open(path, "w"))
PY
# What the settings file says of the notes: their text, or the file that holds them.
notes_entry() { python3 -c 'import json,sys; v=json.load(open(sys.argv[1])).get("markdownAutoSavedText"); print(v["keptInFile"] if isinstance(v, dict) else "inline")' "$defaults"; }
alert() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1; }
# Closes the alert titled $1 with its OK button (Return), as a user would.
dismiss() {
    local id
    id="$(alert "$1")"
    [ -n "$id" ] || return 1
    xdotool windowactivate "$id" 2>/dev/null
    await_focus "$id"
    xdotool key Return
    wait_for "[ -z \"\$(alert '$1')\" ]" 30
}

# Ctrl+M in the popover; true once it came back with the notes (their preview drawn right of the text).
show_notes() {
    xdotool key --clearmodifiers ctrl+m
    wait_for '[ -n "$(popover)" ] && read -r pop_id pop_x pop_y pop_w pop_h <<<"$(popover)" && drawn_in "$((pop_w / 2 - 40))x$((pop_h / 2))+$((pop_x + pop_w / 2 + 20))+$((pop_y + 100))"' 60 \
        && await_focus "$pop_id"
}
# Types $1 at the start of the notes.
type_notes() {
    await_focus "$pop_id"
    xdotool mousemove $((pop_x + pop_w / 4)) $((pop_y + pop_h / 2)) click 1
    xdotool key ctrl+Home
    xdotool type --delay 20 "$1"
    xdotool key Return
}

# ---- Leftovers of a write cut short by a kill, planted before the start: the writer's temporary file
# goes once the program runs; a text file the settings do not name is moved aside, not deleted; the
# user's own copies beside the settings stay, whatever their names look like.
printf '{"half": ' >"$defaults.tolvane-temp-Ab12Cd"
printf 'half-written notes' >"$folder/com.Merrowin.Tolvane.markdownAutoSavedText.1.txt.tolvane-temp-x1Y2z3"
printf 'notes never named' >"$folder/com.Merrowin.Tolvane.markdownAutoSavedText.2.txt"
printf 'mine' >"$folder/notes of my own.txt"
# A link at the name the notes will be written to, pointing outside the folder (as at a system file).
printf 'root:x:0:0:outside' >"$work/outside.txt"
ln -s "$work/outside.txt" "$folder/com.Merrowin.Tolvane.markdownAutoSavedText.1.txt"
own_copies=("$defaults.backup" "$defaults.before" "$folder/com.Merrowin.Tolvane.markdownAutoSavedText.1.txt.backup")
for copy in "${own_copies[@]}"; do printf 'my copy' >"$copy"; done
start_program || { echo "FAIL: no tray icon appeared"; cat "$work/tolvane.log"; exit 1; }
if wait_for "[ ! -e '$defaults.tolvane-temp-Ab12Cd' ] && [ ! -e '$folder/com.Merrowin.Tolvane.markdownAutoSavedText.1.txt.tolvane-temp-x1Y2z3' ]" 30; then
    pass "the leftovers of an interrupted write are removed at start"
else
    fail "leftovers stayed: $(ls "$folder")"
fi
aside="$(ls "$folder" | grep '^com\.Merrowin\.Tolvane\.markdownAutoSavedText\.2\.txt\.corrupt-' | head -1)"
if [ ! -e "$folder/com.Merrowin.Tolvane.markdownAutoSavedText.2.txt" ] && [ -n "$aside" ] \
    && [ "$(cat "$folder/$aside")" = 'notes never named' ] && grep -q "moved it to $folder/$aside" "$work/tolvane.log"; then
    pass "a text file the settings do not name is moved aside and reported"
else
    fail "the unnamed text file was not moved aside: $(ls "$folder")"
fi
[ -e "$folder/notes of my own.txt" ] && pass "other files stay" || fail "a file of the user's was removed"
kept_copies=0
for copy in "${own_copies[@]}"; do [ "$(cat "$copy" 2>/dev/null)" = 'my copy' ] && kept_copies=$((kept_copies + 1)); done
[ "$kept_copies" = 3 ] && pass "the user's .json.backup, .json.before and .1.txt.backup stay" \
    || fail "a copy of the user's beside the settings was removed: $(ls "$folder")"

# ---- Long notes go to a file of their own and come back whole at the next start.
open_popover || fail "left click showed no popover"
show_notes || fail "Ctrl+M did not show the notes page"
type_notes "Marker typed first"
signal_program TERM
notes_file="$folder/$(notes_entry)"
if [[ "$(notes_entry)" == com.Merrowin.Tolvane.markdownAutoSavedText.[12].txt ]] \
    && head -c 40 "$notes_file" | grep -q '^Marker typed first' \
    && grep -c 'an old line of notes' "$notes_file" | grep -qx 15000; then
    pass "the long notes are kept whole beside the settings file"
else
    fail "the long notes were not kept beside the settings file: $(notes_entry), $(head -c 60 "$notes_file" 2>/dev/null)"
fi
[ "$(setting chatUrl)" = "http://127.0.0.1:$port/chat.html" ] && pass "the other settings stay in the file" \
    || fail "the chat address is gone: $(setting chatUrl)"
[ "$(cat "$work/outside.txt")" = 'root:x:0:0:outside' ] && [ ! -L "$notes_file" ] \
    && pass "a link beside the settings is never written through" || fail "the notes went through a link: $(ls -l "$folder")"

# ---- Killed (SIGKILL) at a random moment of a notes save, again and again: the settings file always
# parses, the notes file it names is whole, and the next start leaves no temporary file behind.
notes_whole() {
    local file="$folder/$(notes_entry)"
    [[ "$(notes_entry)" == com.Merrowin.Tolvane.markdownAutoSavedText.[12].txt ]] && [ -f "$file" ] && [ ! -L "$file" ] \
        && grep -q 'Marker typed first' "$file" && [ "$(grep -c 'an old line of notes' "$file")" = 15000 ]
}
killed_whole=0
for round in 1 2 3 4 5; do
    start_program || { fail "kill round $round: the program did not start"; break; }
    open_popover && show_notes || { fail "kill round $round: the notes did not show"; kill -KILL "$tolvane_pid"; wait "$tolvane_pid" 2>/dev/null; continue; }
    type_notes "Killed in round $round"
    # Hiding the popover saves the notes; the kill falls somewhere in or around that save.
    xdotool key Escape
    sleep "0.$((RANDOM % 10))"
    kill -KILL "$tolvane_pid"
    wait "$tolvane_pid" 2>/dev/null
    python3 -c 'import json,sys; json.load(open(sys.argv[1]))' "$defaults" 2>/dev/null && notes_whole \
        && killed_whole=$((killed_whole + 1))
done
[ "$killed_whole" = 5 ] && pass "after each of 5 kills the settings parse and the notes file they name is whole" \
    || fail "after a kill the settings or the notes were broken ($killed_whole of 5 whole): $(ls "$folder")"
start_program || fail "the program did not start after the kills"
if wait_for "[ -z \"\$(ls '$folder' | grep -F .tolvane-temp-)\" ]" 30 && notes_whole; then
    pass "the start after the kills leaves no temporary file and the notes whole"
else
    fail "after the kills: $(ls "$folder")"
fi
signal_program TERM

# ---- The settings cannot be written. Root can mount a full disk and a read-only file system over the
# settings folder; anyone else makes the settings file read-only.
saved_settings="$(cat "$defaults")"
make_unwritable() {
    case "$1" in
    "full disk")
        mkdir -p "$work/config-copy" && cp -a "$folder/." "$work/config-copy/" && mount -t tmpfs -o size=2m,mode=0700 tmpfs "$folder" || return 1
        mounted=1
        cp -a "$work/config-copy/." "$folder/"
        dd if=/dev/zero of="$folder/filler" bs=4k >/dev/null 2>&1 || true # ends when the disk is full
        ;;
    "read-only file system")
        mount --bind "$folder" "$folder" || return 1
        mounted=1
        mount -o remount,bind,ro "$folder" || return 1
        ;;
    "read-only settings file") chmod 0400 "$defaults" ;;
    esac
}
make_writable() {
    unmount_folder
    chmod 0600 "$defaults" 2>/dev/null
}

unwritable_run() {
    local failure="$1" run="$2" kept
    start_program || { fail "the program did not start on a $failure"; return; }
    # A tick in the status menu writes a setting.
    choose_item 4
    if wait_for '[ -n "$(alert "Settings Not Saved")" ]' 60; then
        pass "$failure: the failed write is shown on screen"
        await_still "$(alert "Settings Not Saved")" 30
        shot "$run-1-settings-not-saved"
    else
        fail "$failure: nothing on screen told the failed write"
    fi
    dismiss "Settings Not Saved" || fail "$failure: the alert did not close with Return"

    open_popover || fail "$failure: left click showed no popover"
    show_notes && pass "$failure: the notes page still opens" || fail "$failure: Ctrl+M did not show the notes page"
    shot "$run-2-notes"
    type_notes "Typed on a $failure"
    # Hiding the popover saves the notes: they cannot go into the settings, so they go elsewhere, and
    # the user is told where.
    xdotool key Escape
    if wait_for '[ -n "$(alert "Notes Kept Elsewhere")" ]' 60; then
        pass "$failure: the user is told where the notes are"
        await_still "$(alert "Notes Kept Elsewhere")" 30
        shot "$run-3-notes-kept-elsewhere"
    else
        fail "$failure: nothing told where the notes went"
    fi
    kept="$(grep -o 'they are kept in .*' "$work/tolvane.log" | tail -1 | sed 's/^they are kept in //')"
    signal_program TERM
    if [ -f "$kept" ] && head -c 60 "$kept" | grep -q "^Typed on a $failure" && grep -q 'Marker typed first' "$kept"; then
        pass "$failure: the notes typed meanwhile are kept in $kept"
    else
        fail "$failure: the notes typed meanwhile are lost (kept: '$kept')"
    fi
    grep -q "could not save settings to $defaults" "$work/tolvane.log" && pass "$failure: the log names the file" \
        || fail "$failure: the log does not name the settings file"
    make_writable
    [ "$(cat "$defaults")" = "$saved_settings" ] && pass "$failure: the settings file is as it was" \
        || fail "$failure: the settings file changed during the failure"
}

if [ "$(id -u)" = 0 ]; then
    failures_to_try=("full disk" "read-only file system")
else
    failures_to_try=("read-only settings file")
fi
run=20
for failure in "${failures_to_try[@]}"; do
    if make_unwritable "$failure"; then
        unwritable_run "$failure" "$run"
    else
        make_writable
        echo "skipped: $failure (cannot be made here)"
    fi
    run=$((run + 10))
done

e2e_finish
