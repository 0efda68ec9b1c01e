#!/usr/bin/env bash
# Measures the memory footprint of Tolvane's web side against two floors, as proportional set size
# (PSS, the fair share of shared pages) summed over each program's whole process tree:
#   (a) a bare Qt tray-icon program, idle
#   (b) a bare QWebEngineView showing the local fixture page
#   (c) our program idle: tray icon, the six site wrappers and the root view, nothing shown
#   (d) our program showing one site (the same fixture page)
# and prints the ratios (c)/(a) and (d)/(b).
#
# Usage: bench/footprint/footprint.sh [build dir] [settle seconds]
#   TOLVANE_BIN=/path/to/tolvane  measures the real program as (c) instead of the test program.
set -euo pipefail
source "$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/../../scripts/lib/bench_rig.sh"

build="${1:-build}"
settle="${2:-8}"
here="$build/bench/footprint"
fixture="$here/fixture.html"
for program in footprint_tray_floor footprint_webview_floor footprint_sites; do
    [[ -x "$here/$program" ]] || { echo "missing $here/$program: build with -DTOLVANE_BUILD_BENCH=ON" >&2; exit 2; }
done

# A private home so nothing touches the user's settings or browser profile.
home="$(mktemp -d)"
cleanup() {
    [[ -n "${trayer_pid:-}" ]] && kill "$trayer_pid" 2>/dev/null || true
    [[ -n "${xvfb_pid:-}" ]] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$home"
}
trap cleanup EXIT
export HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" XDG_CACHE_HOME="$home/.cache"
if [[ "$(id -u)" == 0 ]]; then
    export QTWEBENGINE_DISABLE_SANDBOX=1
fi

# A real X display with a tray when the tools are there, so the icon is really embedded.
# The server picks a free display number itself: a guessed one may belong to another Xvfb.
if command -v Xvfb >/dev/null && [[ -z "${FOOTPRINT_OFFSCREEN:-}" ]]; then
    start_xvfb 1920x1080x24 || { echo "footprint: Xvfb did not start" >&2; exit 1; }
    xvfb_pid=$XVFB_PID
    export QT_QPA_PLATFORM=xcb
    if command -v trayer >/dev/null; then
        trayer --edge top --align right --widthtype request >/dev/null 2>&1 &
        trayer_pid=$!
        sleep 1
    fi
else
    export QT_QPA_PLATFORM=offscreen
fi

# PSS in kB of a process and all its descendants.
tree_pss() {
    local memory
    memory="$(bench_tree_memory "$1")"
    echo "${memory#* }"
}

# Starts a program, lets it settle, samples its tree three times a second apart, keeps the largest.
measure() {
    "$@" >/dev/null 2>&1 &
    local pid=$! best=0 i value
    sleep "$settle"
    for i in 1 2 3; do
        value=$(tree_pss "$pid")
        ((value > best)) && best=$value
        sleep 1
    done
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    echo "$best"
}

idle_program=("$here/footprint_sites" "$fixture")
if [[ -n "${TOLVANE_BIN:-}" ]]; then
    idle_program=("$TOLVANE_BIN")
fi

a=$(measure "$here/footprint_tray_floor")
b=$(measure "$here/footprint_webview_floor" "$fixture")
c=$(measure "${idle_program[@]}")
d=$(measure "$here/footprint_sites" --show "$fixture")

ratio() { awk -v x="$1" -v y="$2" 'BEGIN { if (y == 0) print "n/a"; else printf "%.2f", x / y }'; }
printf '(a) bare tray icon          %8d kB\n' "$a"
printf '(b) bare web view, fixture  %8d kB\n' "$b"
printf '(c) Tolvane sites, idle     %8d kB\n' "$c"
printf '(d) Tolvane sites, one site %8d kB\n' "$d"
printf 'idle ratio      (c)/(a) = %s  (target at most 1.5)\n' "$(ratio "$c" "$a")"
printf 'one-site ratio  (d)/(b) = %s  (target at most 1.1)\n' "$(ratio "$d" "$b")"
