# The rig the end-to-end tests of the real program share: a private session bus, a private HOME whose
# chat address is a local fixture page, Xvfb with a system tray (trayer), and helpers to find the
# program's windows and drive them with xdotool.
# Sourced by a test script right after `set -uo pipefail`, which then calls e2e_require,
# e2e_private_bus "$@" and e2e_begin, and sets `program` before start_program.

e2e_lib_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
# shellcheck source=../../scripts/lib/xvfb.sh
source "$e2e_lib_dir/../../scripts/lib/xvfb.sh"

# e2e_require TOOL...: skips the test (77) when one of the tools is not installed.
e2e_require() {
    local tool
    for tool in "$@"; do
        if ! command -v "$tool" >/dev/null 2>&1; then
            echo "SKIP: $tool is not installed"
            exit 77
        fi
    done
}

# e2e_private_bus "$@": runs the calling script again on a private session bus, so a second start of
# the program finds the first and nothing reaches the desktop's own bus.
e2e_private_bus() {
    if [ -z "${TOLVANE_E2E_INNER:-}" ]; then
        # A bus that starts no service on demand: a keyring it started for the program would outlive
        # the test. A test that needs a keyring starts one itself.
        TOLVANE_E2E_INNER=1 exec dbus-run-session --config-file="$e2e_lib_dir/../support/session-bus.conf" -- "$0" "$@"
    fi
}

# e2e_begin: the test's scratch folder `work` (screenshots in `shots`), removed at exit with every
# process listed in `pids`. Called after e2e_private_bus, whose exec would leave it behind.
e2e_begin() {
    work="$(mktemp -d)"
    shots="${TOLVANE_E2E_SHOTS:-$work/shots}"
    mkdir -p "$shots"
    pids=()
    failures=0
    trap e2e_cleanup EXIT
}
e2e_cleanup() {
    # Only those still running as this shell's jobs: the id of one already waited for may be reused.
    local pid live
    live=" $(jobs -p | tr '\n' ' ') "
    for pid in "${pids[@]}"; do
        [[ "$live" == *" $pid "* ]] && kill "$pid" 2>/dev/null
    done
    wait 2>/dev/null
    if [ -n "${TOLVANE_E2E_KEEP:-}" ]; then
        echo "kept $work"
    else
        rm -rf "$work"
    fi
}

# The limits of the waits below only keep a broken program from hanging a run: a busy machine (a
# 2-core CI box running other tests beside these) can take many seconds for what takes one alone.
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}
pass() {
    echo "ok: $*"
}
# Polls a condition (a shell command) until it holds or $2 seconds (of the clock, however slow each
# check is on a busy machine) have passed.
wait_for() {
    local condition="$1" seconds="${2:-20}"
    local end=$((SECONDS + seconds))
    while true; do
        if eval "$condition"; then
            return 0
        fi
        if [ "$SECONDS" -ge "$end" ]; then
            return 1
        fi
        sleep 0.1
    done
}

# The fixture site: a green page served on a free local port; sets `port`.
e2e_start_site() {
    mkdir -p "$work/www"
    cat >"$work/www/chat.html" <<'HTML'
<!DOCTYPE html><html><head><title>Fixture Chat</title></head>
<body style="margin:0;background:#22aa77;font:40px sans-serif">Fixture chat page</body></html>
HTML
    (cd "$work/www" && exec python3 -u -m http.server 0 --bind 127.0.0.1 >"$work/http.log" 2>&1) &
    pids+=("$!")
    wait_for "grep -q 'port' '$work/http.log'" 60 || { echo "FAIL: no fixture server"; exit 1; }
    port="$(sed -n 's/.*port \([0-9]*\).*/\1/p' "$work/http.log" | head -1)"
}

# A private HOME whose chat address is the fixture; sets `defaults` (the settings file) and
# `autostart` (where the login item goes).
e2e_private_home() {
    export HOME="$work/home"
    export XDG_CONFIG_HOME="$HOME/.config" XDG_DATA_HOME="$HOME/.local/share" XDG_CACHE_HOME="$HOME/.cache"
    export XDG_RUNTIME_DIR="$work/runtime"
    mkdir -p "$XDG_CONFIG_HOME/Tolvane" "$XDG_RUNTIME_DIR"
    chmod 700 "$XDG_RUNTIME_DIR"
    defaults="$XDG_CONFIG_HOME/Tolvane/com.Merrowin.Tolvane.json"
    # The onboarding is done and this build's release notes were seen: start-up shows the chat page.
    printf '{"chatUrl": "http://127.0.0.1:%s/chat.html", "onboardingCompleted": true, "releaseNoteVersion": %s}\n' \
        "$port" "${TOLVANE_BUILD_NUMBER:-1}" >"$defaults"
    autostart="$XDG_CONFIG_HOME/autostart/com.Merrowin.Tolvane-AutoLauncher.desktop"
    export QTWEBENGINE_CHROMIUM_FLAGS="--disable-gpu --no-sandbox" QTWEBENGINE_DISABLE_SANDBOX=1
    unset QT_QPA_PLATFORM WAYLAND_DISPLAY TOLVANE_DEBUG
}

# e2e_start_keyring: a throw-away Secret Service on the private bus, unlocked with a password (so its
# file is encrypted) and kept under the private HOME; ended with the test's other processes. A bus
# that started one on demand would use the real HOME and outlive the test.
e2e_start_keyring() {
    mkdir -p "$XDG_DATA_HOME"
    # Not a pipeline: the daemon itself must be the job, so the clean-up at exit finds and ends it.
    gnome-keyring-daemon --foreground --unlock --components=secrets <<<'e2e-password' >"$work/keyring.log" 2>&1 &
    pids+=("$!")
    wait_for 'dbus-send --session --print-reply --dest=org.freedesktop.DBus / org.freedesktop.DBus.NameHasOwner \
        string:org.freedesktop.secrets 2>/dev/null | grep -q "boolean true"' 60 \
        || { echo "FAIL: the keyring daemon did not start"; cat "$work/keyring.log"; exit 1; }
}

# The virtual display (1920x1080, or the size in E2E_SCREEN such as 1366x768x24) with a system tray
# at the top right.
e2e_start_desktop() {
    start_xvfb "${E2E_SCREEN:-1920x1080x24}" || { echo "FAIL: Xvfb did not start"; exit 1; }
    pids+=("$XVFB_PID")
    # The program docks its icon only once the tray holds the system-tray selection. A tray that died
    # on the way up is started again.
    local attempt tray_pid
    for attempt in 1 2 3; do
        trayer --edge top --align right --widthtype request --height 24 --tint 0x333333 --transparent true \
            --alpha 0 >/dev/null 2>&1 &
        tray_pid=$!
        pids+=("$tray_pid")
        if wait_for "xdotool search --onlyvisible --class trayer >/dev/null 2>&1 || ! kill -0 $tray_pid 2>/dev/null" 60 \
            && kill -0 "$tray_pid" 2>/dev/null; then
            return 0
        fi
    done
    echo "FAIL: the tray did not start"
    exit 1
}

# A real window manager (openbox) on the virtual display: it frames, places and decorates the
# program's windows as a desktop would. Waits until it manages the screen.
e2e_start_window_manager() {
    openbox --sm-disable >"$work/openbox.log" 2>&1 &
    pids+=("$!")
    wait_for 'xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"' 60 \
        || { echo "FAIL: the window manager did not start"; exit 1; }
}

# The usual start of a test, called with the script's arguments: the tools of the rig checked, the
# private bus, the scratch folder, the fixture site, the private HOME and the desktop. A script that
# needs more tools checks them first with e2e_require.
e2e_setup() {
    e2e_require Xvfb trayer xdotool import convert dbus-run-session python3
    e2e_private_bus "$@"
    e2e_begin
    e2e_start_site
    e2e_private_home
    e2e_start_desktop
}

# A stand-in system opener, first on PATH: whatever the program hands to the desktop lands, one line
# a call, in "$work/xdg-open.log".
e2e_stand_in_opener() {
    mkdir -p "$work/bin"
    cat >"$work/bin/xdg-open" <<EOF
#!/bin/sh
echo "\$*" >>"$work/xdg-open.log"
EOF
    chmod +x "$work/bin/xdg-open"
    export PATH="$work/bin:$PATH"
    unset BROWSER DEFAULT_BROWSER
    touch "$work/xdg-open.log"
}

# A stored setting as Python prints it (True, False, a number, a text or None).
setting() { python3 -c 'import json,sys; print(json.load(open(sys.argv[1])).get(sys.argv[2]))' "$defaults" "$1"; }
# Visible windows of the program as "id x y w h".
windows() {
    local id
    for id in $(xdotool search --onlyvisible --classname tolvane 2>/dev/null); do
        eval "$(xdotool getwindowgeometry --shell "$id")"
        echo "$id $X $Y $WIDTH $HEIGHT"
    done
}
popover() { windows | awk '$4 >= 300 && $5 >= 300' | head -1; }
# The open menu: a window the window manager never sees (override-redirect), unlike the panels.
menu_window() {
    local id rest
    windows | awk '$4 > 100 && $4 < 600 && $5 > 100 && $5 < 500' | while read -r id rest; do
        xwininfo -id "$id" 2>/dev/null | grep -q 'Override Redirect State: yes' && echo "$id $rest"
    done | head -1
}
icon_window() { windows | awk '$4 <= 32 && $5 <= 32' | head -1; }
pixel() { convert "$1" -format "%[hex:u.p{$2,$3}]" info: 2>/dev/null | cut -c1-6; }
shot() { import -window root "$shots/$1.png"; }

# Starts the program (appending to $work/tolvane.log), sets `tolvane_pid` and waits for its tray
# icon, whose centre it keeps in `icon_cx`, `icon_cy`.
start_program() {
    "$program" >>"$work/tolvane.log" 2>&1 &
    tolvane_pid=$!
    pids+=("$tolvane_pid")
    wait_for '[ -n "$(icon_window)" ]' 120 || return 1
    read -r icon_id icon_x icon_y icon_w icon_h <<<"$(icon_window)"
    icon_cx=$((icon_x + icon_w / 2))
    icon_cy=$((icon_y + icon_h / 2))
}

click_icon() { xdotool mousemove "$icon_cx" "$icon_cy" click "$1"; }

# True once the window has the keyboard focus.
has_focus() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]; }
# Waits (without failing) until the window has the focus, so that keys typed next reach it.
await_focus() { wait_for "has_focus $1" 30; }

# A fingerprint of a window's picture; empty while the window is one plain colour (not painted yet) or
# not on screen
# (import waits for ever on a window that is gone, hence the look first and the time limit).
window_picture() {
    xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable' || return 0
    timeout 10 import -window "$1" -format '%[fx:standard_deviation>0] %#' info: 2>/dev/null \
        | awk '$1 == 1 { print $2 }'
}
# Waits until the window is painted and two looks in a row see the same picture (an animation or a
# page still loading has stopped), which it keeps in `still_picture`.
# (The condition names the window through a variable: inside wait_for, $1 is the condition itself.)
await_still() {
    still_window="$1" still_picture=""
    local now
    wait_for 'now="$(window_picture "$still_window")"; [ -n "$now" ] && [ "$now" = "$still_picture" ] || { still_picture="$now"; false; }' "${2:-60}"
}
# Waits until the window is painted; sets `picture` (a blinking caret keeps a picture from settling).
# (The conditions name the window through a variable: inside wait_for, $1 is the condition itself.)
settle() {
    target="$1" picture=""
    wait_for 'picture="$(window_picture "$target")"; [ -n "$picture" ]' 60
}
# Waits until the window shows a picture other than $2, then until it is painted.
changed_from() {
    target="$1" earlier="$2"
    wait_for '[ "$(window_picture "$target")" != "$earlier" ]' 30 && settle "$1"
}
# Left click on the icon; true once the popover shows (within $1 seconds, 60 if not given: the first
# show starts the web engine, slow on a busy machine) and holds the keyboard focus, so that keys
# pressed next reach it. Sets `pop_id`, `pop_x`, `pop_y`, `pop_w` and `pop_h`.
open_popover() {
    click_icon 1
    wait_for '[ -n "$(popover)" ]' "${1:-60}" || return 1
    read -r pop_id pop_x pop_y pop_w pop_h <<<"$(popover)"
    await_focus "$pop_id"
}
# Waits until the window shows a picture other than $2 (one that await_still saw), then until it is
# still again.
await_changed() {
    changed_window="$1" changed_earlier="$2"
    wait_for '[ "$(window_picture "$changed_window")" != "$changed_earlier" ]' "${3:-60}" && await_still "$1" "${3:-60}"
}
# True when the screen's rectangle "WxH+X+Y" holds more than one colour: something is drawn there.
drawn_in() {
    [ "$(import -window root png:- 2>/dev/null | convert - -crop "$1" +repage -format '%[fx:standard_deviation>0]' info: 2>/dev/null)" = 1 ]
}

# Right click on the icon; true once its menu shows within $1 seconds (default 60). Sets `menu_id` and
# `menu_picture` (the menu as painted, once two pictures in a row agree).
menu_opens() {
    # A menu still closing would take the click as one outside it.
    wait_for '[ -z "$(menu_window)" ]' 30
    click_icon 3
    wait_for '[ -n "$(menu_window)" ]' "${1:-60}" || return 1
    menu_id="$(menu_window | cut -d' ' -f1)"
    await_still "$menu_id" 30
    menu_picture="$still_picture"
}
# The same, failing the check when no menu opens.
open_menu() {
    menu_opens || { fail "right click opened no menu"; return 1; }
}

# Presses the key at the open menu until the menu shows it took it (its highlight moves): a menu takes
# typed keys only once it grabbed the keyboard, a moment after it shows, and a key typed before goes
# elsewhere.
menu_key() {
    local attempt
    for attempt in 1 2 3; do
        xdotool key "$1"
        if wait_for '[ "$(window_picture "$menu_id")" != "$menu_picture" ]' 20; then
            return 0
        fi
    done
    fail "the open menu took no key"
    return 1
}
# Esc at the open status menu closes it.
escape_menu() {
    menu_key Escape
    wait_for '[ -z "$(menu_window)" ]' 30 && pass "Esc closes the status menu" || fail "Esc left the status menu open"
}

# Right click on the icon, then Down $1 times and Return: chooses an item of the status menu. Down
# from the top steps through the items that can be chosen: About, Shortcuts, Start at Login, Make
# Menu Sticky, Show Toolbar, ...
choose_item() {
    open_menu || return 1
    menu_key Down || return 1
    local i
    for ((i = 1; i < $1; i++)); do
        xdotool key Down
    done
    xdotool key Return
    wait_for '[ -z "$(menu_window)" ]' 30 || fail "the menu stayed open after choosing item $1"
}

# Quit from the status menu (its last item); fails the check when the program does not end with 0.
quit_program() {
    if open_menu && menu_key Up; then
        xdotool key Return
    fi
    program_ends Quit
}

# Sends the signal $1 (TERM, HUP, ...) to the program; fails the check when it does not end with 0.
signal_program() {
    kill -"$1" "$tolvane_pid"
    program_ends "SIG$1"
}

# Fails the check when the program does not end with status 0; $1 names what ended it. A program that
# does not end is killed.
program_ends() {
    if wait_for "! kill -0 $tolvane_pid 2>/dev/null" 60; then
        wait "$tolvane_pid"
        local status=$?
        [ "$status" -eq 0 ] && pass "$1 ends the program with status 0" || fail "$1 ended with status $status"
    else
        fail "$1 did not end the program"
        kill -KILL "$tolvane_pid"
        wait "$tolvane_pid" 2>/dev/null
    fi
}

# The terminal stays quiet: without TOLVANE_DEBUG the program writes only the reports its README
# promises, each a failure the user must act on. These patterns are those reports; a line on the
# program's standard error (or output) that matches none of them fails the test.
e2e_reports=(
    '^Q\$: GlobalShortcuts\.[A-Za-z]+ the desktop refused the hot key with key code [0-9]+ and modifiers [0-9]+$'
    '^Q\$: HotKeysX11\.[A-Za-z]+ grabbing key code [0-9]+ failed with X error [0-9]+$'
    '^Q\$: HotKeysPortal\.[A-Za-z]+ the desktop portal gave no global shortcuts: '
    '^Q\$: UserDefaults\.[A-Za-z]+ settings file .* moved it to .* and started with default settings$'
    '^Q\$: UserDefaults\.[A-Za-z]+ settings file .* could not be moved aside'
    '^Q\$: UserDefaults\.[A-Za-z]+ could not save settings to '
    '^Q\$: TextsKeptApart\.[A-Za-z]+ .* (is not named by the settings file|was in the way of a new text and is not named by the settings file|took the place of a text the settings file no longer names)(; moved it to | and could not be moved aside)'
    '^Q\$: ApiKeyMigration\.[A-Za-z]+ moved the API key found in '
    '^Q\$: CredentialStore\.[A-Za-z]+ keyring (read|write|remove) failed for [A-Za-z]+: '
    '^Q\$: CredentialStore\.[A-Za-z]+ no keyring answered within [0-9]+ ms \((read|write|remove) for [A-Za-z]+\)$'
    '^Q\$: ApiKeyMigration\.[A-Za-z]+ an API key was found in .*, but (no keyring answered|the keyring refused it); it stays in the file until the keyring takes it$'
    '^Q\$: ApiKeyMigration\.[A-Za-z]+ the API key found in .* is in the Secret Service now, but the file could not be written without it: '
    '^Q\$: UnsavedNotesFile\.[A-Za-z]+ the notes could not be saved with the settings; they are kept in '
)
# e2e_check_stderr [LOG]: fails the check for every line of the program's log (default: tolvane.log)
# that is not a promised report. The log of a run the script started with TOLVANE_DEBUG on (checked
# with the switch still on) may hold anything.
e2e_check_stderr() {
    local log="${1:-$work/tolvane.log}" line pattern known stray=0
    [ -f "$log" ] || return 0
    if [ -n "${TOLVANE_DEBUG:-}" ] && [ "$TOLVANE_DEBUG" != 0 ]; then
        return 0
    fi
    while IFS= read -r line || [ -n "$line" ]; do
        known=""
        for pattern in "${e2e_reports[@]}"; do
            [[ "$line" =~ $pattern ]] && { known=1; break; }
        done
        if [ -z "$known" ]; then
            fail "the program wrote to the terminal: ${line:0:200}"
            stray=$((stray + 1))
            [ "$stray" -ge 5 ] && break
        fi
    done <"$log"
    [ "$stray" -eq 0 ] && pass "the program's terminal output holds only promised reports ($(basename "$log"))"
}
# Starts a fresh program log: the old one is checked first.
e2e_new_log() {
    e2e_check_stderr
    : >"$work/tolvane.log"
}

# Ends the test: the count of failures with the end of the program's log, or success. The program's
# terminal output is checked first.
e2e_finish() {
    e2e_check_stderr
    if [ "$failures" -ne 0 ]; then
        echo "$failures failure(s); program log:"
        tail -40 "$work/tolvane.log"
        exit 1
    fi
    echo "all end-to-end checks passed"
    exit 0
}
