#!/usr/bin/env bash
# Keystroke to drawn notes preview in the real program, for notes of 10 KB, 100 KB and 1 MB, a key
# typed in the middle of a paragraph halfway through the note and one typed at its end.
#
# The program runs on a private virtual display (Xvfb) with a tray (trayer), session bus and HOME,
# pinned to two cores, with the browser engine's remote debugging port open. Its notes page is opened
# as a user opens it: a click on the tray icon, then Ctrl+M. The note's second half is in the notes
# when the program starts; the first half is pasted at its start (Ctrl+Home, Ctrl+V), which leaves the
# cursor in the middle of a paragraph. notes_real.py then types one key per round through one XTest
# connection and times, in the page (over the DevTools protocol), the typed character reaching the
# page and the next frame drawn with it. Every round also times the reference: the same page, the
# same block put back as it was and changed by hand to what the keystroke made of it. A keystroke that
# does not change the preview (a key typed inside an open code fence, say) stops the run with an error.
#
# usage: bench/notes_real/notes_real.sh [--rounds N] [--sizes "BYTES ..."] [--cpus LIST] [--key NAME] [<tolvane>]
#   e.g. bench/notes_real/notes_real.sh build/Tolvane/tolvane
# Defaults: 15 rounds after one warm-up, sizes "10240 102400 1048576", the program on cores 6,7, the
# key x. (--key space shows the check at work: a space typed into a paragraph leaves its preview as it was.)
# Prints, per size and place, minimum/median/maximum in ms of key → page text, key → drawn frame and
# the reference, and the ratio of medians (program / reference: above 1 is slower).
set -uo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"
rounds=15
sizes="10240 102400 1048576"
cpus="6,7"
key=x
args=("$@")
while [ $# -gt 0 ]; do
    case "$1" in
    --rounds) rounds="$2"; shift 2 ;;
    --sizes) sizes="$2"; shift 2 ;;
    --cpus) cpus="$2"; shift 2 ;;
    --key) key="$2"; shift 2 ;;
    -*) echo "usage: $0 [--rounds N] [--sizes \"BYTES ...\"] [--cpus LIST] [--key NAME] [<tolvane>]" >&2; exit 2 ;;
    *) break ;;
    esac
done
real_program="$(realpath "${1:-${TOLVANE_BUILD_DIR:-$root/build}/Tolvane/tolvane}")"
if [ ! -x "$real_program" ]; then
    echo "notes_real: $real_program is not an executable (build first)" >&2
    exit 2
fi

source "$root/tests/e2e/lib.sh"
e2e_require xclip taskset
e2e_setup "${args[@]}"
driver=(python3 "$here/notes_real.py")

# The program on its cores; exec keeps the process id the rig waits on and stops.
program="$work/pinned-tolvane"
printf '#!/bin/sh\nexec taskset -c %s %q "$@"\n' "$cpus" "$real_program" >"$program"
chmod +x "$program"

load_before="$(cut -d' ' -f1-3 /proc/loadavg)"
echo "notes preview, keystroke to drawn frame: $real_program on cores $cpus, $rounds rounds after a warm-up"
echo "load average at start: $load_before"

# Writes the note of about $1 bytes: its second half into the notes of the settings file, its first
# half into $work/first-half.md. The halves meet inside a paragraph; the note ends in a paragraph.
write_note() {
    python3 - "$1" "$defaults" "$work/first-half.md" <<'PY'
import json, sys
size, settings, first_path = int(sys.argv[1]), sys.argv[2], sys.argv[3]
block = ("## Section\n\n"
         "Some *notes* with **bold** words, `inline code`, a [link](https://example.com)\n"
         "and a second line of the same paragraph.\n\n"
         "- first point\n- second point with `code`\n  - nested point\n\n"
         "```swift\nlet total = items.reduce(0) { $0 + $1.price }\nprint(total)\n```\n\n"
         "| Name | Value |\n|------|-------|\n| a | 1 |\n| b | 2 |\n\n"
         "> A quoted remark that runs on for a while.\n\n")
first = "# First half\n\n"
while len(first) + len(block) < size // 2:
    first += block
first += "The middle paragraph starts"
second = " here and goes on.\n\n"
last = "The last paragraph of the note"
while len(first) + len(second) + len(block) + len(last) < size:
    second += block
second += last
open(first_path, "w").write(first)
data = json.load(open(settings))
data.update({"hemingwayEnabled": True, "markdownAutoSavedText": second})
json.dump(data, open(settings, "w"))
print(len(first) + len(second))
PY
}

# Stops the run with a message (and, with TOLVANE_E2E_SHOTS set, a picture of the screen).
die() {
    [ -n "${TOLVANE_E2E_SHOTS:-}" ] && shot failed
    echo "notes_real: $*" >&2
    exit 1
}

free_port() { python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'; }

results="$work/results"
: >"$results"
status=0
for size in $sizes; do
    bytes="$(write_note "$size")" || die "could not write the note"
    export QTWEBENGINE_REMOTE_DEBUGGING="$(free_port)"
    : >"$work/tolvane.log"
    start_program || { tail -20 "$work/tolvane.log" >&2; die "no tray icon appeared"; }
    # As a user: the popover from the tray icon, then the notes page by its key command.
    click_icon 1
    wait_for '[ -n "$(popover)" ]' 60 || die "the click showed no popover"
    read -r pop_id _ <<<"$(popover)"
    await_focus "$pop_id"
    "${driver[@]}" keys ctrl+m
    "${driver[@]}" wait-page "$QTWEBENGINE_REMOTE_DEBUGGING" "here and goes on" "The last paragraph of the note" >/dev/null \
        || die "the notes preview did not show"
    # A click into the text, as a user starts typing (older builds gave the editor no focus by itself).
    read -r pop_id pop_x pop_y pop_w pop_h <<<"$(popover)"
    xdotool mousemove $((pop_x + pop_w / 4)) $((pop_y + pop_h / 2)) click 1
    await_focus "$pop_id"
    # The first half pasted at the start of the note: the cursor ends in the middle paragraph.
    xclip -quiet -selection clipboard -i "$work/first-half.md" >/dev/null 2>&1 &
    clip_pid=$!
    pids+=("$clip_pid")
    wait_for '[ "$(xclip -o -selection clipboard 2>/dev/null | head -c 12)" = "# First half" ]' 30 \
        || die "the clipboard did not take the first half"
    "${driver[@]}" keys ctrl+Home ctrl+v
    "${driver[@]}" wait-page "$QTWEBENGINE_REMOTE_DEBUGGING" "First half" "The middle paragraph starts here and goes on" >/dev/null \
        || die "the pasted half did not reach the preview"
    kill "$clip_pid" 2>/dev/null
    for where in middle end; do
        if [ "$where" = end ]; then
            "${driver[@]}" keys ctrl+End
            before="The last paragraph of the note" after=""
        else
            before="The middle paragraph starts" after=" here and goes on"
        fi
        if "${driver[@]}" measure "$QTWEBENGINE_REMOTE_DEBUGGING" "$where" "$rounds" "$before" "$after" "$key" \
            >"$work/measure.out" 2>&1; then
            printf '%s %s %s\n' "$bytes" "$where" "$(tail -1 "$work/measure.out")" >>"$results"
            # What the page looked like (kept when TOLVANE_E2E_SHOTS names a folder).
            [ -n "${TOLVANE_E2E_SHOTS:-}" ] && shot "notes-$bytes-$where"
        else
            cat "$work/measure.out" >&2
            status=1
            break 2
        fi
    done
    signal_program TERM >/dev/null
done

python3 - "$results" <<'PY'
import json, sys
rows = [line.split(" ", 2) for line in open(sys.argv[1]) if line.strip()]
if rows:
    print("%-9s %-6s | %-22s | %-22s | %-22s | %s" % ("note", "where", "key -> page text (ms)", "key -> drawn frame (ms)", "reference -> frame (ms)", "ratio"))
    print("%-9s %-6s | %-22s | %-22s | %-22s |" % ("", "", "min / median / max", "min / median / max", "min / median / max"))
for size, where, data in rows:
    r = json.loads(data)
    f = lambda s: "%6.1f /%6.1f /%6.1f" % (s["min"], s["median"], s["max"])
    print("%-9s %-6s | %s | %s | %s | %.2fx" % ("%d B" % int(size), where, f(r["key_to_page"]), f(r["key_to_frame"]),
                                               f(r["reference_frame"]), r["ratio"]))
for size, where, data in rows:
    r = json.loads(data)
    print("clock: %d B %s quickest round trip %.2f ms, drift over the run %.2f ms" % (int(size), where, r["clock_trip_ms"], r["clock_drift_ms"]))
    if r["changed_elsewhere"]:
        print("  in %d of %d rounds the page changed more than the typed block's content (rewritten whole)"
              % (r["changed_elsewhere"], r["rounds"]))
PY
echo "load average at end: $(cut -d' ' -f1-3 /proc/loadavg) (at start: $load_before)"
exit "$status"
