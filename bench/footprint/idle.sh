#!/usr/bin/env bash
# Memory of a program idling in the tray against a bare Qt tray-icon program, both on the same private
# virtual display (Xvfb) with the same tray (trayer) and session bus, taken in turn round by round.
# Each program runs until its icon is in the tray, settles, and is then measured over its whole process
# tree: anonymous memory (what the program itself allocated: the figure that does not move with what
# else runs on the machine) and proportional set size (PSS, the fair share of everything mapped).
# Prints minimum, median and maximum of each, and the ratios of the medians.
#
# usage: bench/footprint/idle.sh [--rounds N] [--settle S] <program> [<bare program>]
#   e.g. taskset -c 6,7 bench/footprint/idle.sh build/Tolvane/tolvane
# The bare program defaults to build/bench/footprint/footprint_tray_floor. Each program runs with a
# private, empty HOME, so the user's settings are never read or written.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"
rounds=5
settle=4
while [ $# -gt 0 ]; do
    case "$1" in
    --rounds) rounds="$2"; shift 2 ;;
    --settle) settle="$2"; shift 2 ;;
    *) break ;;
    esac
done
if [ $# -lt 1 ]; then
    echo "usage: $0 [--rounds N] [--settle S] <program> [<bare program>]" >&2
    exit 2
fi
program="$(realpath "$1")"
bare="$(realpath "${2:-${TOLVANE_BUILD_DIR:-$root/build}/bench/footprint/footprint_tray_floor}")"
source "$root/scripts/lib/bench_rig.sh"
bench_executables idle "$program" "$bare"

if [ -z "${TOLVANE_IDLE_INNER:-}" ]; then
    TOLVANE_IDLE_INNER=1 exec dbus-run-session -- "$0" --rounds "$rounds" --settle "$settle" "$program" "$bare"
fi

bench_rig idle
export QT_QPA_PLATFORM=xcb
unset WAYLAND_DISPLAY
tray_windows() { xwininfo -id "$panel" -tree 2>/dev/null | grep -cE '^[[:space:]]+0x' || true; }

# Starts the program, waits for its icon, lets it settle, prints "<anonymous kB> <PSS kB>".
measure() {
    local prog="$1" base pid i up=""
    base="$(tray_windows)"
    rm -rf "$work/home"
    mkdir -p "$work/home/.config/Tolvane"
    bench_settings_marks "$work/home/.config/Tolvane/com.Merrowin.Tolvane.json"
    env "${private_home[@]}" "$prog" >/dev/null 2>&1 &
    pid=$!
    for i in $(seq 1 3000); do
        if [ "$(tray_windows)" -gt "$base" ]; then up=1; break; fi
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.01
    done
    if [ -z "$up" ]; then
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
        echo "idle: $prog put no icon in the tray" >&2
        return 1
    fi
    sleep "$settle"
    bench_tree_memory "$pid"
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    for i in $(seq 1 500); do
        [ "$(tray_windows)" -le "$base" ] && break
        sleep 0.01
    done
}

stats() { sort -n | awk '{ v[NR] = $1 } END { m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2; printf "%d %d %d\n", v[1], m, v[NR] }'; }

measure "$bare" >/dev/null
measure "$program" >/dev/null
: >"$work/bare"
: >"$work/program"
for _ in $(seq 1 "$rounds"); do
    measure "$bare" >>"$work/bare"
    measure "$program" >>"$work/program"
done

report() {
    local column=$1 name=$2 b p
    read -r bmin bmed bmax < <(awk -v c="$column" '{ print $c }' "$work/bare" | stats)
    read -r pmin pmed pmax < <(awk -v c="$column" '{ print $c }' "$work/program" | stats)
    printf '%-10s bare tray  min %7d  median %7d  max %7d kB\n' "$name" "$bmin" "$bmed" "$bmax"
    printf '%-10s program    min %7d  median %7d  max %7d kB\n' "$name" "$pmin" "$pmed" "$pmax"
    awk -v p="$pmed" -v b="$bmed" -v n="$name" 'BEGIN { if (b > 0) printf "%-10s ratio of medians %.2fx\n", n, p / b }'
}
echo "idle memory, $rounds rounds each, interleaved: $program against $bare"
report 1 anonymous
report 2 PSS
