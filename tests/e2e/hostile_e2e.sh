#!/usr/bin/env bash
# End-to-end test of the real program against a hostile site and an unlucky user: links of other
# schemes clicked in a site page (a stand-in xdg-open logs what reaches the system), a page that loops
# on alert() while the tray, the status menu and the hot key are used, the status menu's own keys,
# right clicks after Esc, odd settings files at start-up, and SIGHUP.
# Usage: hostile_e2e.sh <tolvane>
set -uo pipefail

program="$1"

source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_setup "$@"

# The system opener: whatever the program hands to the desktop lands in "$work/xdg-open.log".
e2e_stand_in_opener

# Rows of links, each 50 pixels tall, the first one green so the test can find the page's top.
row=50
links=(
    "<a href='smb://server/share'>smb</a>"
    "<a href='sftp://host/file'>sftp</a>"
    "<a href='steam://run/70'>steam</a>"
    "<a href='mailto:someone@example.com'>mailto</a>"
    "<a href='tel:+4912345'>tel</a>"
    "<a href='ftp://127.0.0.1/x'>ftp</a>"
    "<a href='smb://server/other' target='_blank'>smb in a new window</a>"
    "<div onclick=\"window.open('mailto:other@example.com')\">mailto through window.open</div>"
    "<a href='http://127.0.0.1:$port/alert.html'>alert loop</a>"
)
{
    echo "<!DOCTYPE html><html><head><title>Links</title><style>"
    echo "body{margin:0;font:20px sans-serif} a,div{display:block;height:${row}px;line-height:${row}px}"
    echo "a:first-child{background:#22aa77}</style></head><body>"
    for link in "${links[@]}"; do echo "$link"; done
    echo "</body></html>"
} >"$work/www/links.html"
# After its first round of dialogs the loop asks the server for "looping" (once, and synchronously, so
# the loop goes on only after the request was made): the test knows the page is stuck in it.
cat >"$work/www/alert.html" <<'HTML'
<!DOCTYPE html><html><head><title>Alert loop</title></head>
<body style="margin:0;background:#aa2277"><script>
setTimeout(function () {
    var told = false;
    while (true) {
        alert("You cannot leave"); confirm("Really?"); prompt("Why?");
        if (!told) {
            told = true;
            var request = new XMLHttpRequest();
            request.open("GET", "looping", false);
            try { request.send(); } catch (e) { }
        }
    }
}, 100);
</script></body></html>
HTML
printf '{"chatUrl": "http://127.0.0.1:%s/links.html", "onboardingCompleted": true, "releaseNoteVersion": %s}\n' \
    "$port" "${TOLVANE_BUILD_NUMBER:-1}" >"$defaults"

# The refusals are debug lines: this run has them on, to know when a click was handled.
export TOLVANE_DEBUG=1
if ! start_program; then
    echo "FAIL: no tray icon appeared"; cat "$work/tolvane.log"; exit 1
fi
unset TOLVANE_DEBUG

# ---- Links of other schemes launch nothing.
click_icon 1
wait_for '[ -n "$(popover)" ]' 60 || { fail "left click showed no popover"; e2e_finish; }
read -r pop_id pop_x pop_y pop_w pop_h <<<"$(popover)"
page_x=$((pop_x + 100))
page_top=""
# The first green row: the page starts there, below the toolbar.
find_page_top() {
    shot 10-links
    page_top="$(convert "$shots/10-links.png" -crop "1x${pop_h}+${page_x}+${pop_y}" +repage txt:- 2>/dev/null \
        | awk -F'[,:]' '/#22AA77/ {print $2; exit}')"
    [ -n "$page_top" ]
}
if wait_for find_page_top 30; then
    page_top=$((pop_y + page_top))
    pass "the links page is shown"
else
    fail "the links page is not on screen"
fi
windows_before="$(windows | wc -l)"
# A refused link leaves a line in the log; the next link is clicked once the last one was handled.
refusals() { grep -c "refused to let the" "$work/tolvane.log"; }
for ((i = 0; i < ${#links[@]} - 1; i++)); do
    refused_before="$(refusals)"
    xdotool mousemove "$page_x" $((page_top + row * i + row / 2)) click 1
    wait_for '[ "$(refusals)" -gt "$refused_before" ]' 30 || fail "link $((i + 1)) left no refusal in the log"
done
shot 11-after-links
for scheme in smb sftp steam mailto tel ftp; do
    grep -q "refused to let the .* page open a \"$scheme:\" address" "$work/tolvane.log" \
        && pass "a $scheme: link was refused and logged" || fail "no refusal of the $scheme: link in the log"
done
[ ! -s "$work/xdg-open.log" ] && pass "no link reached the system opener" \
    || fail "handed to the system: $(tr '\n' ' ' <"$work/xdg-open.log")"
grep -q "someone@example.com\|server/share" "$work/tolvane.log" && fail "the log holds the addresses themselves" \
    || pass "the log names the schemes only"
wait_for '[ "$(windows | wc -l)" -le "$windows_before" ]' 30 && pass "no empty pop-up window is left" \
    || fail "pop-up windows were left: $(windows)"

# ---- "Open In Browser" in the status menu is the way a web address reaches the system opener.
click_icon 1
wait_for '[ -z "$(popover)" ]' 30
choose_item 9 # Open In Browser
wait_for "grep -q 'http://127.0.0.1:$port/links.html' '$work/xdg-open.log'" 30 \
    && pass "Open In Browser handed the page's web address to the system opener" \
    || fail "Open In Browser reached no system opener: $(tr '\n' ' ' <"$work/xdg-open.log")"
[ "$(wc -l <"$work/xdg-open.log")" -eq 1 ] && pass "and nothing else reached it" \
    || fail "the system opener got: $(tr '\n' ' ' <"$work/xdg-open.log")"
: >"$work/xdg-open.log"
click_icon 1
wait_for '[ -n "$(popover)" ]' 60 || fail "no popover after Open In Browser"
# The links page is drawn where it was.
wait_for "shot 12-links-again; [ \"\$(pixel '$shots/12-links-again.png' $page_x $page_top)\" = 22AA77 ]" 60 \
    || fail "the links page did not show again"

# ---- A page that loops on alert() locks nothing.
xdotool mousemove "$page_x" $((page_top + row * (${#links[@]} - 1) + row / 2)) click 1
wait_for 'grep -q "GET /alert.html" "$work/http.log"' 60 && pass "the web link opened inside the popover" \
    || fail "the alert page was never loaded"
wait_for 'grep -q "GET /looping" "$work/http.log"' 60 && pass "the page loops on its dialogs" \
    || fail "the alert page's loop never went round"
shot 12-alert-loop
[ ! -s "$work/xdg-open.log" ] && pass "the web link did not reach the system opener either" \
    || fail "handed to the system: $(tr '\n' ' ' <"$work/xdg-open.log")"
[ "$(windows | wc -l)" -le "$windows_before" ] && pass "the alerts put up no window" \
    || fail "windows during the alert loop: $(windows)"
click_icon 1
wait_for '[ -z "$(popover)" ]' 30 && pass "a tray click hides the popover during the alert loop" \
    || fail "the popover did not hide during the alert loop"
xdotool key --clearmodifiers shift+ctrl+t
wait_for '[ -n "$(popover)" ]' 30 && pass "the pop-up hot key shows it again during the alert loop" \
    || fail "the hot key did nothing during the alert loop"
click_icon 1
wait_for '[ -z "$(popover)" ]' 30
if open_menu; then
    pass "the status menu opens during the alert loop"
    shot 13-menu-during-alerts
    escape_menu
else
    fail "no status menu during the alert loop"
fi

# ---- Return chooses the highlighted item, also with experimental scripting on (Return is a page key
# there): Down five times is Show Toolbar.
before="$(setting showToolBar)"
choose_item 5
wait_for '[ "$(setting showToolBar)" != "$before" ]' 30 && pass "Return chose the highlighted item" \
    || fail "Return chose nothing (showToolBar stayed $(setting showToolBar))"

# ---- Every right click after Esc shows the menu.
misses=0
for ((i = 0; i < 15; i++)); do
    click_icon 1
    wait_for '[ -n "$(popover)" ]' 30 || { fail "round $i: no popover"; continue; }
    await_focus "$(popover | cut -d' ' -f1)"
    xdotool key Escape
    wait_for '[ -z "$(popover)" ]' 30 || { fail "round $i: Esc left the popover open"; continue; }
    if menu_opens 30; then
        menu_key Escape
        wait_for '[ -z "$(menu_window)" ]' 30 || { fail "round $i: Esc left the menu open"; click_icon 3; }
    else
        misses=$((misses + 1))
        shot "14-no-menu-$i"
    fi
done
[ "$misses" -eq 0 ] && pass "15 right clicks after Esc each showed the menu" \
    || fail "$misses of 15 right clicks after Esc showed no menu"

quit_program
# The debug run ends here; the next ones write only what a user must know.
TOLVANE_DEBUG=1 e2e_new_log

# ---- With experimental scripting on, Return in the open menu still chooses the item.
python3 - "$defaults" <<'EOF'
import json, sys
path = sys.argv[1]
values = json.load(open(path))
values["experimentalEnabled"] = True
values["chatUrl"] = values["chatUrl"].replace("links.html", "chat.html")
json.dump(values, open(path, "w"))
EOF
if start_program; then
    before="$(setting stickyMenu)"
    choose_item 4 # Make Menu Sticky
    wait_for '[ "$(setting stickyMenu)" != "$before" ]' 30 && pass "Return chose the item with scripting on" \
        || fail "with scripting on, Return chose nothing (stickyMenu stayed $(setting stickyMenu))"
    # ---- SIGHUP (the terminal closing) quits through the quit path, like SIGTERM.
    signal_program HUP
else
    fail "the program did not start with scripting on"
fi

# ---- Odd things in place of the settings file: start-up goes on with the defaults.
odd_start() {
    local name="$1"
    if start_program; then
        pass "start-up completes with $name in place of the settings file"
        grep -q "moved it to" "$work/tolvane.log" && pass "$name was moved aside and reported" \
            || fail "no report about $name"
        kill -TERM "$tolvane_pid"
        wait_for "! kill -0 $tolvane_pid 2>/dev/null" 30 || kill -KILL "$tolvane_pid"
        wait "$tolvane_pid" 2>/dev/null
    else
        fail "start-up hangs with $name in place of the settings file"
        kill -KILL "$tolvane_pid" 2>/dev/null
    fi
}
rm -f "$defaults"
mkfifo "$defaults"
e2e_new_log
odd_start "a named pipe"
rm -f "$defaults"
ln -s /dev/zero "$defaults"
e2e_new_log
odd_start "a link to /dev/zero"

e2e_finish
