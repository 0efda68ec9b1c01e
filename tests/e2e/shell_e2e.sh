#!/usr/bin/env bash
# End-to-end test of the tray program: tray icon, popover, status menu, global hot key, saving the
# page as PDF and MHTML through the save dialog, single instance, quitting and SIGTERM.
# Usage: shell_e2e.sh <tolvane> <folder of Tolvane_AutoLauncher>
set -uo pipefail

program="$1"
launcher_dir="$2"

for tool in Xvfb trayer xdotool import convert dbus-run-session python3; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "SKIP: $tool is not installed"
        exit 77
    fi
done

# Everything below runs on one private session bus, so a second start finds the first.
if [ -z "${TOLVANE_E2E_INNER:-}" ]; then
    TOLVANE_E2E_INNER=1 exec dbus-run-session -- "$0" "$@"
fi

work="$(mktemp -d)"
shots="${TOLVANE_E2E_SHOTS:-$work/shots}"
mkdir -p "$shots"
pids=()
cleanup() {
    local pid
    for pid in "${pids[@]}"; do
        kill "$pid" 2>/dev/null
    done
    wait 2>/dev/null
    if [ -n "${TOLVANE_E2E_KEEP:-}" ]; then
        echo "kept $work"
    else
        rm -rf "$work"
    fi
}
trap cleanup EXIT

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}
pass() {
    echo "ok: $*"
}
# Polls a condition (a shell command) for up to $2 seconds.
wait_for() {
    local condition="$1" seconds="${2:-20}" i
    for ((i = 0; i < seconds * 10; i++)); do
        if eval "$condition"; then
            return 0
        fi
        sleep 0.1
    done
    return 1
}

# ---- The fixture site: a green page served on a free local port.
mkdir -p "$work/www"
cat >"$work/www/chat.html" <<'HTML'
<!DOCTYPE html><html><head><title>Fixture Chat</title></head>
<body style="margin:0;background:#22aa77;font:40px sans-serif">Fixture chat page</body></html>
HTML
(cd "$work/www" && exec python3 -u -m http.server 0 --bind 127.0.0.1 >"$work/http.log" 2>&1) &
pids+=("$!")
wait_for "grep -q 'port' '$work/http.log'" 10 || { echo "FAIL: no fixture server"; exit 1; }
port="$(sed -n 's/.*port \([0-9]*\).*/\1/p' "$work/http.log" | head -1)"

# ---- A private HOME whose chat address is the fixture.
export HOME="$work/home"
export XDG_CONFIG_HOME="$HOME/.config" XDG_DATA_HOME="$HOME/.local/share" XDG_CACHE_HOME="$HOME/.cache"
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$XDG_CONFIG_HOME/Tolvane" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
defaults="$XDG_CONFIG_HOME/Tolvane/com.Merrowin.Tolvane.json"
printf '{"chatUrl": "http://127.0.0.1:%s/chat.html", "onboardingCompleted": true}\n' "$port" >"$defaults"
autostart="$XDG_CONFIG_HOME/autostart/com.Merrowin.Tolvane-AutoLauncher.desktop"
export PATH="$launcher_dir:$PATH"
export QTWEBENGINE_CHROMIUM_FLAGS="--disable-gpu --no-sandbox" QTWEBENGINE_DISABLE_SANDBOX=1
unset QT_QPA_PLATFORM

# ---- Virtual display and tray.
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
pids+=("$!")
wait_for "[ -s '$work/display' ]" 10 || { echo "FAIL: Xvfb did not start"; exit 1; }
export DISPLAY=":$(head -1 "$work/display")"
trayer --edge top --align right --widthtype request --height 24 --tint 0x333333 --transparent true --alpha 0 \
    >/dev/null 2>&1 &
pids+=("$!")
sleep 1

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
menu_window() { windows | awk '$4 > 100 && $4 < 600 && $5 > 100 && $5 < 500' | head -1; }
pixel() { convert "$1" -format "%[hex:u.p{$2,$3}]" info: 2>/dev/null | cut -c1-6; }
shot() { import -window root "$shots/$1.png"; }

start_program() {
    "$program" >>"$work/tolvane.log" 2>&1 &
    tolvane_pid=$!
    wait_for "windows | awk '\$4 <= 32 && \$5 <= 32' | grep -q ." 30
}

# ---- Start: only the tray icon.
if ! start_program; then
    echo "FAIL: no tray icon appeared"; cat "$work/tolvane.log"; exit 1
fi
read -r icon_id icon_x icon_y icon_w icon_h <<<"$(windows | awk '$4 <= 32 && $5 <= 32' | head -1)"
icon_cx=$((icon_x + icon_w / 2))
icon_cy=$((icon_y + icon_h / 2))
[ -z "$(popover)" ] && pass "start-up shows the icon alone" || fail "a popover showed at start-up"
# The browser engine is a module loaded on the first shown page: an idle program maps none of it.
maps_engine() { grep -c 'libQt6WebEngineCore' "/proc/$tolvane_pid/maps" 2>/dev/null || true; }
[ "$(maps_engine)" = 0 ] && pass "the idle program has not loaded the web engine" \
    || fail "the web engine is mapped before any page was shown"
shot 01-icon
icon_pixel="$(pixel "$shots/01-icon.png" "$icon_cx" "$((icon_y + 3))")"

click_icon() { xdotool mousemove "$icon_cx" "$icon_cy" click "$1"; }

# ---- Left click: the popover with the fixture page.
click_icon 1
if wait_for '[ -n "$(popover)" ]' 20; then
    read -r pop_id pop_x pop_y pop_w pop_h <<<"$(popover)"
    pass "left click shows the popover (${pop_w}x${pop_h} at ${pop_x},${pop_y})"
    [ "$pop_w" -eq 600 ] && [ "$pop_h" -ge 600 ] || fail "popover is ${pop_w}x${pop_h}, not 600 wide and tall"
    page_x=$((pop_x + pop_w / 2))
    page_y=$((pop_y + pop_h / 2))
    if wait_for "shot 02-popover; [ \"\$(pixel '$shots/02-popover.png' $page_x $page_y)\" = 22AA77 ]" 30; then
        pass "the popover shows the fixture page"
    else
        fail "the fixture page is not on screen (pixel $(pixel "$shots/02-popover.png" $page_x $page_y))"
    fi
    grep -q "GET /chat.html" "$work/http.log" && pass "the chat address was loaded" || fail "the fixture was never requested"
    [ "$(maps_engine)" != 0 ] && pass "showing the page loaded the web engine module" \
        || fail "a page shows but the web engine is not mapped"
    toolbar_y=$((pop_y + 20))
    [ "$(pixel "$shots/02-popover.png" "$page_x" "$toolbar_y")" != 22AA77 ] && pass "the toolbar is above the page" \
        || fail "no toolbar above the page"
else
    fail "left click showed no popover"
fi

# ---- Second left click hides it.
click_icon 1
wait_for '[ -z "$(popover)" ]' 10 && pass "second click hides the popover" || fail "second click left the popover"

# ---- Global hot key Shift-Ctrl-T toggles the popover from anywhere.
xdotool key --clearmodifiers shift+ctrl+t
wait_for '[ -n "$(popover)" ]' 10 && pass "pop-up hot key shows the popover" || fail "pop-up hot key did nothing"
xdotool key --clearmodifiers shift+ctrl+t
wait_for '[ -z "$(popover)" ]' 10 && pass "pop-up hot key hides the popover" || fail "pop-up hot key left the popover"

# ---- Esc in the popover closes it.
click_icon 1
if wait_for '[ -n "$(popover)" ]' 10; then
    sleep 0.5
    xdotool key Escape
    wait_for '[ -z "$(popover)" ]' 10 && pass "Esc closes the popover" || fail "Esc left the popover open"
else
    fail "no popover for Esc"
fi

# ---- Right click: the status menu. Items are chosen with the keyboard: Down from the top steps through
# the items that can be chosen: About, Shortcuts, Start at Login, Make Menu Sticky, Show Toolbar, ...
choose_item() {
    click_icon 3
    if ! wait_for '[ -n "$(menu_window)" ]' 10; then
        fail "right click opened no menu"
        return 1
    fi
    # The menu takes the keyboard once it is mapped.
    sleep 0.5
    local i
    for ((i = 0; i < $1; i++)); do
        xdotool key Down
    done
    xdotool key Return
    wait_for '[ -z "$(menu_window)" ]' 5
}
click_icon 3
if wait_for '[ -n "$(menu_window)" ]' 10; then
    pass "right click opens the status menu"
    shot 03-menu
    [ -z "$(popover)" ] && pass "right click opens no popover" || fail "right click opened the popover"
    xdotool key Escape
    wait_for '[ -z "$(menu_window)" ]' 5
else
    fail "right click opened no menu"
fi

choose_item 5 # Show Toolbar
wait_for '[ "$(setting showToolBar)" = False ]' 5 && pass "Show Toolbar switched off" || fail "Show Toolbar: showToolBar is $(setting showToolBar)"
click_icon 1
if wait_for '[ -n "$(popover)" ]' 10; then
    read -r pop_id pop_x pop_y pop_w pop_h <<<"$(popover)"
    if wait_for "shot 04-no-toolbar; [ \"\$(pixel '$shots/04-no-toolbar.png' $((pop_x + pop_w / 2)) $((pop_y + 20)))\" = 22AA77 ]" 10; then
        pass "without the toolbar the page reaches the top"
    else
        fail "the toolbar is still shown"
    fi
fi
click_icon 1
wait_for '[ -z "$(popover)" ]' 10
choose_item 5
wait_for '[ "$(setting showToolBar)" = True ]' 5 && pass "Show Toolbar switched on again" || fail "Show Toolbar did not switch back"

choose_item 4 # Make Menu Sticky
wait_for '[ "$(setting stickyMenu)" = True ]' 5 && pass "Make Menu Sticky switched on" || fail "stickyMenu is $(setting stickyMenu)"
choose_item 4
wait_for '[ "$(setting stickyMenu)" = False ]' 5 && pass "Make Menu Sticky switched off" || fail "stickyMenu stayed $(setting stickyMenu)"

choose_item 3 # Start at Login
if wait_for '[ -f "$autostart" ]' 5 && grep -q "Tolvane_AutoLauncher" "$autostart"; then
    pass "Start at Login wrote the autostart entry"
else
    fail "Start at Login wrote no autostart entry"
fi
choose_item 3
wait_for '[ ! -e "$autostart" ]' 5 && pass "Start at Login removed the autostart entry" || fail "the autostart entry is still there"

# ---- Saving the page through the save dialog: Ctrl-P (PDF) and Ctrl-S (MHTML) in the popover.
save_page() {
    local key="$1" target="$2"
    click_icon 1
    wait_for '[ -n "$(popover)" ]' 10 || { fail "no popover to save from"; return 1; }
    read -r pop_id pop_x pop_y pop_w pop_h <<<"$(popover)"
    xdotool mousemove $((pop_x + pop_w / 2)) $((pop_y + pop_h / 2)) click 1
    sleep 0.5
    xdotool key --clearmodifiers "$key"
    if ! wait_for 'xdotool search --onlyvisible --name "Choose Output Location" >/dev/null 2>&1' 20; then
        fail "$key opened no save dialog"
        return 1
    fi
    local dialog
    dialog="$(xdotool search --onlyvisible --name "Choose Output Location" | head -1)"
    shot "05-dialog-${key//+/-}"
    xdotool windowactivate --sync "$dialog" 2>/dev/null || xdotool windowfocus --sync "$dialog"
    xdotool key ctrl+a
    xdotool type --delay 5 "$target"
    xdotool key Return
    wait_for "[ -s '$target' ]" 10
    click_icon 1
    wait_for '[ -z "$(popover)" ]' 5
}
pdf="$work/saved/page.pdf"
mhtml="$work/saved/page.mhtml"
mkdir -p "$work/saved"
save_page ctrl+p "$pdf"
if [ -s "$pdf" ] && head -c 5 "$pdf" | grep -q '%PDF-'; then
    pass "the page was saved as a PDF"
else
    fail "no PDF at $pdf"
fi
save_page ctrl+s "$mhtml"
if [ -s "$mhtml" ] && grep -q "^Subject: Fixture Chat" "$mhtml" && grep -q "^MIME-Version" "$mhtml"; then
    pass "the page was saved as MHTML"
else
    fail "no MHTML at $mhtml"
fi
[ -z "$(ls -A "$work/saved" | grep -v -e '^page.pdf$' -e '^page.mhtml$')" ] && pass "no temporary files left beside the saves" \
    || fail "stray files beside the saves: $(ls -A "$work/saved")"

# ---- A second start shows the running program's popover and leaves.
"$program" >>"$work/second.log" 2>&1
second_status=$?
[ "$second_status" -eq 0 ] && pass "a second start exits with 0" || fail "a second start exited with $second_status"
wait_for '[ -n "$(popover)" ]' 10 && pass "a second start shows the running program's popover" \
    || fail "a second start showed no popover"
kill -0 "$tolvane_pid" 2>/dev/null && pass "the first program still runs" || fail "the first program is gone"

# ---- Quit from the menu ends the program with status 0.
click_icon 3
if wait_for '[ -n "$(menu_window)" ]' 10; then
    xdotool key Up Return
fi
if wait_for "! kill -0 $tolvane_pid 2>/dev/null" 20; then
    wait "$tolvane_pid"
    status=$?
    [ "$status" -eq 0 ] && pass "Quit ends the program with status 0" || fail "Quit ended with status $status"
else
    fail "Quit did not end the program"
    kill "$tolvane_pid"
fi

# ---- SIGTERM (the session ending) quits the same way.
if start_program; then
    kill -TERM "$tolvane_pid"
    if wait_for "! kill -0 $tolvane_pid 2>/dev/null" 20; then
        wait "$tolvane_pid"
        status=$?
        [ "$status" -eq 0 ] && pass "SIGTERM ends the program with status 0" || fail "SIGTERM ended with status $status"
    else
        fail "SIGTERM did not end the program"
        kill -KILL "$tolvane_pid"
    fi
else
    fail "the program did not start again"
fi

if [ "$failures" -ne 0 ]; then
    echo "$failures failure(s); program log:"
    tail -40 "$work/tolvane.log"
    exit 1
fi
echo "all end-to-end checks passed"
