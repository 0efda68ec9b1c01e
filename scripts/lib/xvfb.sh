# Sourced by scripts and tests that need a private X display.
# start_xvfb [WxHxD]: starts Xvfb on a display number the server picks itself (so parallel tests
# never race for the same number), exports DISPLAY and sets XVFB_PID. Returns non-zero on failure.
start_xvfb() {
    local screen="${1:-1920x1080x24}"
    local fifo
    fifo="$(mktemp -u "${TMPDIR:-/tmp}/xvfb-fd.XXXXXX")"
    mkfifo "$fifo" || return 1
    Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
    XVFB_PID=$!
    local number=""
    # The server writes its display number once it accepts connections; the timeout only guards
    # against a server that died before writing it.
    read -r -t 20 number <"$fifo" || true
    rm -f "$fifo"
    if [ -z "$number" ]; then
        kill "$XVFB_PID" 2>/dev/null
        return 1
    fi
    export DISPLAY=":$number"
}
