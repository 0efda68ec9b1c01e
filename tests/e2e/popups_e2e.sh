#!/usr/bin/env bash
# End-to-end test of the real program, under a window manager, against site pages that try to flood
# the desktop with windows: a page calling window.open in a timer loop, and a page clicking links and
# opening windows of other schemes and blank addresses every 50 ms. Meanwhile the status menu opens at
# each right click; the user's clicks on the page open a few windows at most, and no empty window is
# left. (How fast the menu opens under the flood is no check here: a busy machine decides that.)
# Usage: popups_e2e.sh <tolvane>
set -uo pipefail

program="$1"

source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_require openbox xprop xwininfo
e2e_setup "$@"
e2e_start_window_manager

# Both pages: a green area the user clicks, a timer flooding the program, and a request to the server
# every 25 rounds and at every click, so the test knows the page runs and saw each click.
flooding_page() {
    local name="$1" each_round="$2" each_click="$3" body="${4:-}"
    cat <<HTML
<!DOCTYPE html><html><head><title>$name</title></head>
<body style="margin:0"><div id="go" style="height:100vh;background:#22aa77;font:40px sans-serif">Click</div>$body
<script>
let rounds = 0, clicks = 0;
const tell = (what) => { const request = new XMLHttpRequest(); request.open("GET", what); request.send(); };
setInterval(() => { rounds++; $each_round; if (rounds % 25 == 0) tell("$name/round?" + rounds); }, 20);
document.getElementById("go").onclick = () => { clicks++; $each_click; tell("$name/clicked?" + clicks); };
</script></body></html>
HTML
}
cat >"$work/www/popup.html" <<'HTML'
<!DOCTYPE html><html><head><title>Fixture Popup</title></head>
<body style="margin:0;background:#2277aa;font:40px sans-serif">Pop-up</body></html>
HTML
flooding_page loop 'window.open("popup.html", "_blank")' 'window.open("popup.html", "_blank")' \
    >"$work/www/loop.html"
flooding_page burst \
    'for (const link of document.links) link.click();
     for (const address of ["mailto:someone@example.com", "file:///etc/hostname", "tolvane-test:x", "about:blank#x"])
         window.open(address)' \
    'const popup = window.open("about:blank#" + clicks);
     if (popup) popup.location = clicks % 2 ? "mailto:someone@example.com" : "tolvane-test:x"' \
    '<a href="mailto:someone@example.com"></a><a href="tolvane-test:x" target="_blank"></a>
     <a href="file:///etc/hostname" target="_blank"></a><a href="about:blank#x" target="_blank"></a>' \
    >"$work/www/burst.html"

use_page() {
    python3 - "$defaults" "$1" <<'EOF'
import json, sys
path, page = sys.argv[1], sys.argv[2]
values = json.load(open(path))
values["chatUrl"] = values["chatUrl"].rsplit("/", 1)[0] + "/" + page
# A sticky popover stays on screen when the menu opens or a pop-up takes the focus: the page goes on
# flooding at full speed (a hidden page's timers are slowed down).
values["stickyMenu"] = True
json.dump(values, open(path, "w"))
EOF
}

popups() { xdotool search --onlyvisible --name '^Fixture Popup$' 2>/dev/null; }
# The program's windows that are neither the icon, the popover, the menu nor a pop-up with its page.
stray_windows() {
    local id rest name
    windows | while read -r id rest; do
        [ "$id" = "${icon_id:-}" ] || [ "$id" = "${pop_id:-}" ] && continue
        xwininfo -id "$id" 2>/dev/null | grep -q 'Override Redirect State: yes' && continue
        name="$(xdotool getwindowname "$id" 2>/dev/null)"
        [ "$name" = "Fixture Popup" ] || echo "$id $rest \"$name\""
    done
}
# True once the page asked the server for "$1" (the page's requests follow one another in its log).
page_asked() { grep -q "GET /$page/$1 " "$work/http.log"; }
rounds_seen() { grep -c "GET /$page/round?" "$work/http.log"; }
# The popover is the program's window of that size found before any pop-up opened; it is shown and
# hidden again, but it stays the same window.
popover_shown() { xwininfo -id "$pop_id" 2>/dev/null | grep -q 'Map State: IsViewable'; }

# Shows the popover (when hidden) and clicks the page's green area; true once the page saw click $1.
click_page() {
    if ! popover_shown; then
        click_icon 1
        wait_for popover_shown 30 || return 1
    fi
    await_focus "$pop_id"
    xdotool mousemove $((pop_x + pop_w / 2)) $((pop_y + pop_h / 2)) click 1
    wait_for "page_asked 'clicked?$1'" 30
}

# Five right clicks while the page floods: each opens the status menu.
menu_answers() {
    local round missed=0 seen
    seen="$(rounds_seen)"
    for ((round = 1; round <= 5; round++)); do
        if menu_opens 60; then
            menu_key Escape
            wait_for '[ -z "$(menu_window)" ]' 30 || fail "Esc left the menu open"
        else
            missed=$((missed + 1))
            shot "$1-no-menu-$round"
        fi
    done
    [ "$missed" -eq 0 ] && pass "$1: five right clicks each opened the status menu" \
        || fail "$1: $missed of five right clicks opened no status menu"
    popover_shown && [ "$(rounds_seen)" -gt "$seen" ] && pass "$1: the page flooded all the while" \
        || fail "$1: the page was not flooding while the menu was tried"
}

# ---- A window.open loop: the page's timer opens nothing, the user's clicks a few windows at most.
page=loop
use_page "$page.html"
start_program || { echo "FAIL: no tray icon appeared"; cat "$work/tolvane.log"; exit 1; }
open_popover || fail "left click showed no popover"
wait_for "page_asked 'round?100'" 60 && pass "the loop page runs its window.open loop" \
    || fail "the loop page's timer never went round"
shot 10-loop
[ -z "$(popups)" ] && pass "the page's timer opened no window" || fail "the timer opened $(popups | wc -l) windows"
for ((click = 1; click <= 8; click++)); do
    click_page "$click" || fail "the page did not see click $click"
done
wait_for '[ -n "$(popups)" ]' 30 && pass "a click on the page opens its pop-up" || fail "no click opened a pop-up"
shot 11-loop-after-clicks
menu_answers "the window.open loop"
seen="$(rounds_seen)"
wait_for '[ "$(rounds_seen)" -ge $((seen + 4)) ]' 60 || fail "the loop stopped"
count="$(popups | wc -l)"
[ "$count" -ge 1 ] && [ "$count" -le 4 ] && pass "eight clicks and the loop left $count pop-up windows" \
    || fail "eight clicks and the loop left $count pop-up windows"
[ -z "$(stray_windows)" ] || fail "other windows are open: $(stray_windows)"
quit_program

# ---- Bursts of odd addresses: nothing opens for the timer, the clicks' blank pop-ups close.
e2e_new_log
page=burst
use_page "$page.html"
start_program || { echo "FAIL: no tray icon appeared"; cat "$work/tolvane.log"; exit 1; }
open_popover || fail "left click showed no popover"
wait_for "page_asked 'round?100'" 60 && pass "the burst page runs its bursts" || fail "the burst page never went round"
for ((click = 1; click <= 4; click++)); do
    click_page "$click" || fail "the page did not see click $click"
done
menu_answers "bursts of odd addresses"
shot 12-burst
wait_for '[ -z "$(stray_windows)" ] && [ -z "$(popups)" ]' 30 && pass "no empty window is left" \
    || fail "windows are left: $(stray_windows)"
quit_program

e2e_finish
