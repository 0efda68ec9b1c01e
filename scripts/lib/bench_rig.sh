# shellcheck shell=bash
# The rig the shell benchmarks share: a scratch folder, a private virtual display (Xvfb) with a system
# tray (trayer), and the settings and HOME a measured program starts with. Sourced by a benchmark that
# already runs on its private session bus.
# shellcheck source=xvfb.sh
source "$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/xvfb.sh"

# bench_executables NAME FILE...: stops the benchmark (2) when one of the files is not a program.
bench_executables() {
    local name="$1" file
    shift
    for file in "$@"; do
        if [ ! -x "$file" ]; then
            echo "$name: $file is not an executable (build first)" >&2
            exit 2
        fi
    done
}

# bench_rig NAME: sets `work` (removed at exit together with every process listed in `pids`), starts
# the display and the tray, and sets `panel` to the tray's window. NAME heads the error messages.
bench_rig() {
    local name="$1"
    work="$(mktemp -d)"
    pids=()
    trap bench_rig_cleanup EXIT
    start_xvfb 1920x1080x24 || { echo "$name: Xvfb did not start" >&2; exit 1; }
    pids+=("$XVFB_PID")
    # Limits below are safety nets against hanging, never measurements.
    for _ in $(seq 1 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
    trayer --edge top --align right --widthtype request --height 24 >/dev/null 2>&1 &
    pids+=("$!")
    panel=""
    for _ in $(seq 1 100); do
        panel="$(xwininfo -root -tree 2>/dev/null | awk '/\("panel" "trayer"\)/ { print $1; exit }')"
        [ -n "$panel" ] && break
        sleep 0.1
    done
    [ -n "$panel" ] || { echo "$name: the tray (trayer) did not come up" >&2; exit 1; }
    # A measured program's private HOME: `env "${private_home[@]}" program` never reads or writes the
    # user's settings, and keeps the program's own process id.
    private_home=(HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share"
        XDG_CACHE_HOME="$work/home/.cache")
}
bench_rig_cleanup() {
    local pid
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}

# bench_tree_memory PID: "<anonymous kB> <PSS kB>" of the process and all its descendants.
bench_tree_memory() {
    local root=$1 pid anon=0 pss=0 a p
    local -a all=("$root") queue=("$root")
    while ((${#queue[@]})); do
        local parent=${queue[0]}
        queue=("${queue[@]:1}")
        for pid in $(ps -o pid= --ppid "$parent" 2>/dev/null); do
            all+=("$pid")
            queue+=("$pid")
        done
    done
    for pid in "${all[@]}"; do
        read -r a p < <(awk '/^Anonymous:/ { a = $2 } /^Pss:/ { p = $2 } END { print a + 0, p + 0 }' \
            "/proc/$pid/smaps_rollup" 2>/dev/null || echo "0 0")
        anon=$((anon + a))
        pss=$((pss + p))
    done
    echo "$anon $pss"
}

# bench_settings_marks FILE: a settings file of a user past the onboarding who has seen this build's
# release notes, so start-up shows only the tray icon.
bench_settings_marks() {
    printf '{"onboardingCompleted": true, "releaseNoteVersion": %s}\n' "${TOLVANE_BUILD_NUMBER:-1}" >"$1"
}
