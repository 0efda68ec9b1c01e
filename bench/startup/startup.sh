#!/usr/bin/env bash
# Times launch-to-tray-icon of a program against a bare Qt tray-icon program, both on the same
# private virtual display (Xvfb) with the same tray (trayer) and session bus, interleaved run by
# run. The icon counts as up when the tray makes the window it embeds the icon in (XEmbed), as the
# X server reports it to bench_launch_to_tray, which starts each run. Prints each median and their
# ratio.
#
# usage: bench/startup/startup.sh [--runs N] [--fresh-settings] <program> [<bare program>]
#   e.g. bench/startup/startup.sh build/Tolvane/tolvane
# The bare program defaults to build/bench/startup/bench_bare_tray. Each program runs with a
# private HOME, so the user's settings are never read or written.
#
# Measured is the everyday start: a user past the onboarding who has seen this build's release notes
# and has run the program before. Each program's warm-up run starts from a settings file holding
# only those two marks, and every measured run starts from a copy of the file that warm-up left (the
# defaults a first start stores are then in place, as on every later start). --fresh-settings starts
# every run from the two marks alone, so each run also pays for storing those defaults.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"
runs=7
fresh=""
while [ $# -gt 0 ]; do
    case "$1" in
    --runs)
        runs="$2"
        shift 2
        ;;
    --fresh-settings)
        fresh="--fresh-settings"
        shift
        ;;
    *) break ;;
    esac
done
if [ $# -lt 1 ]; then
    echo "usage: $0 [--runs N] [--fresh-settings] <program> [<bare program>]" >&2
    exit 2
fi
program="$(realpath "$1")"
bare="$(realpath "${2:-${TOLVANE_BUILD_DIR:-$root/build}/bench/startup/bench_bare_tray}")"
launch="$(realpath "${TOLVANE_LAUNCH_TO_TRAY:-${TOLVANE_BUILD_DIR:-$root/build}/bench/startup/bench_launch_to_tray}")"
source "$root/scripts/lib/bench_rig.sh"
bench_executables startup "$program" "$bare" "$launch"

# One private session bus for the whole measurement.
if [ -z "${TOLVANE_STARTUP_INNER:-}" ]; then
    TOLVANE_STARTUP_INNER=1 TOLVANE_LAUNCH_TO_TRAY="$launch" exec dbus-run-session -- "$0" --runs "$runs" $fresh "$program" "$bare"
fi

bench_rig startup

settings_file="com.Merrowin.Tolvane.json"
bench_settings_marks "$work/marks.json"

# Starts the program with the settings file `seed` and prints milliseconds until the tray makes a
# window for it (seen from X events by the timing tool, which also ends the program and waits for
# the tray to be as before). With `keep`, the settings file the run leaves is copied there.
measure() {
    local prog="$1" seed="$2" keep="${3:-}" ms status=0
    mkdir -p "$work/home/.config/Tolvane"
    cp "$seed" "$work/home/.config/Tolvane/$settings_file"
    ms="$(env "${private_home[@]}" "$launch" "$panel" "$prog" 2>"$work/launch.err")" || status=$?
    if [ -n "$keep" ]; then
        cp "$work/home/.config/Tolvane/$settings_file" "$keep"
    fi
    rm -rf "$work/home"
    if [ "$status" -ne 0 ]; then
        cat "$work/launch.err" >&2
        return 1
    fi
    echo "$ms"
}

median() { sort -n | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else printf "%.2f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# One warm-up each, so the first measured run does not pay for cold file caches; it also leaves the
# settings of a program that has run before.
measure "$bare" "$work/marks.json" "$work/bare.json" >/dev/null
measure "$program" "$work/marks.json" "$work/program.json" >/dev/null
if [ -n "$fresh" ]; then
    cp "$work/marks.json" "$work/bare.json"
    cp "$work/marks.json" "$work/program.json"
fi

: >"$work/bare.ms"
: >"$work/program.ms"
for r in $(seq 1 "$runs"); do
    measure "$bare" "$work/bare.json" >>"$work/bare.ms"
    measure "$program" "$work/program.json" >>"$work/program.ms"
done

bare_median="$(median <"$work/bare.ms")"
program_median="$(median <"$work/program.ms")"
echo "bare tray icon:  $(tr '\n' ' ' <"$work/bare.ms")ms -> median ${bare_median} ms ($bare)"
echo "program:         $(tr '\n' ' ' <"$work/program.ms")ms -> median ${program_median} ms ($program)"
awk -v r="$runs" -v p="$program_median" -v b="$bare_median" \
    'BEGIN { if (b > 0) printf "ratio: %.2fx (%d runs each)\n", p / b, r; else print "ratio: n/a (bare median 0 ms)" }'
