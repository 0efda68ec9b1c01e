#!/usr/bin/env bash
# End-to-end test of a first run: the onboarding at 600x600, the fixture site's address confirmed on
# the welcome page, paging through to Done, the release notes shown once, the popover at the stored
# size afterwards, seven clicks on the About panel's icon switching the hidden features on (the
# GitLab site one key away), the panel's edit link opening the address-editing page without pausing
# the hot keys, and a pop-up hot key recorded there that works at once.
# Usage: onboarding_e2e.sh <tolvane>
set -uo pipefail

program="$1"

source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_require Xvfb trayer xdotool import convert dbus-run-session python3
e2e_private_bus "$@"
e2e_begin
e2e_start_site
e2e_private_home
# The hidden features' sites are local pages too (nothing reaches outside); GitLab's is blue.
cat >"$work/www/gitlab.html" <<'HTML'
<!DOCTYPE html><html><head><title>Fixture GitLab</title></head>
<body style="margin:0;background:#2255cc;font:40px sans-serif">Fixture GitLab page</body></html>
HTML
site="http://127.0.0.1:$port"
# A first run: nothing stored but the window size the popover takes once the onboarding is done, and
# the hidden sites' addresses.
printf '{"viewWidth": 980, "viewHeight": 480, "bardUrl": "%s/chat.html", "bitUrl": "%s/chat.html",
 "gitUrl": "%s/gitlab.html", "hemingwayUrl": "%s/chat.html", "jiraUrl": "%s/chat.html"}\n' \
    "$site" "$site" "$site" "$site" "$site" >"$defaults"
chat="$site/chat.html"
# A throw-away keyring for the API-key row of the hidden list, started with the private HOME (the
# bus would start one with the real HOME otherwise).
if command -v gnome-keyring-daemon >/dev/null 2>&1; then
    e2e_start_keyring
fi
build="${TOLVANE_BUILD_NUMBER:-1}"
e2e_start_desktop

click_at() { xdotool mousemove "$1" "$2" sleep 0.2 click 1; }
# The popover alone: the About panel ("Tolvane - About"), as big, stays open beside it here.
popover() {
    local id rest
    windows | awk '$4 >= 300 && $5 >= 300' | while read -r id rest; do
        [[ "$(xdotool getwindowname "$id" 2>/dev/null)" == "Tolvane - "* ]] || echo "$id $rest"
    done | head -1
}
popover_size() { local p; p="$(popover)"; [ -n "$p" ] && echo "$p" | awk '{print $4 "x" $5}'; }
# The centre ("x y" on the screen) of the lowest band of rows of the window's on-screen part that
# hold the hidden features' orange (in any shade): the About panel's edit link is its last orange
# text, below the list of sites and above the blue buttons.
lowest_orange() {
    local X Y WIDTH HEIGHT SCREEN
    eval "$(xdotool getwindowgeometry --shell "$1")"
    import -window root "$work/find.png" || return 1
    convert "$work/find.png" -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage -compress none ppm:- \
        | python3 -c '
import sys
data = sys.stdin.read().split()
width, height = int(data[1]), int(data[2])
values = list(map(int, data[4:]))
rows = {}
for y in range(height):
    for x in range(width):
        r, g, b = values[3 * (y * width + x):3 * (y * width + x) + 3]
        # Any shade of that orange: bright on a dark panel, deeper on a light one.
        if r > 120 and 0.45 * r < g < 0.75 * r and b < 0.3 * r:
            rows.setdefault(y, []).append(x)
bands = []
for y in sorted(rows):
    if bands and y - bands[-1][-1] <= 3:
        bands[-1].append(y)
    else:
        bands.append([y])
if not bands:
    sys.exit(1)
band = bands[-1]
xs = [x for y in band for x in rows[y]]
print((min(xs) + max(xs)) // 2 + int(sys.argv[1]), (band[0] + band[-1]) // 2 + int(sys.argv[2]))
' "$X" "$Y"
}

if ! start_program; then
    echo "FAIL: no tray icon appeared"; cat "$work/tolvane.log"; exit 1
fi

# ---- The first click shows the onboarding at 600x600.
click_icon 1
if ! wait_for '[ -n "$(popover)" ]' 60; then
    fail "the first click showed no popover"; e2e_finish
fi
read -r pop_id pop_x pop_y pop_w pop_h <<<"$(popover)"
[ "${pop_w}x${pop_h}" = 600x600 ] && pass "a first run shows the onboarding at 600x600" \
    || fail "the onboarding popover is ${pop_w}x${pop_h}"
[ "$(setting lastVisibleWebView)" = 7 ] && pass "the onboarding is the shown page" \
    || fail "the shown page is $(setting lastVisibleWebView), not the onboarding"
settle "$pop_id"
shot 01-welcome
next_x=$((pop_x + pop_w - 12 - 56))
next_y=$((pop_y + pop_h - 12 - 16))

# Next does nothing before an address answered: the address typed next still reaches the welcome
# page's field, which has the keyboard.
click_at "$next_x" "$next_y"

# ---- Type the fixture's address and confirm it with ✓.
await_focus "$pop_id"
xdotool type --delay 15 "$chat"
before="$picture"
changed_from "$pop_id" "$before"
# Tab moves the keyboard to "✓" (its focus frame shows), and Space presses it.
before="$picture"
xdotool key Tab
changed_from "$pop_id" "$before"
shot 02-typed
xdotool key space
if wait_for '[ "$(setting onboardingChatURL)" = "$chat" ]' 30; then
    pass "the fixture address is checked and stored"
else
    fail "the fixture address was not confirmed (stored: $(setting onboardingChatURL))"
fi
[ "$(setting chatUrl)" = "$chat" ] && pass "the chat site's address is the fixture" \
    || fail "chatUrl is $(setting chatUrl)"
shot 02-confirmed

# ---- Next through the slim list's six pages, then Done.
settle "$pop_id"
for page in 2 3 4 5 6; do
    before="$picture"
    click_at "$next_x" "$next_y"
    changed_from "$pop_id" "$before" || fail "Next did not turn to page $page"
    shot "03-page-$page"
done
click_at "$next_x" "$next_y"
if wait_for '[ "$(setting onboardingCompleted)" = True ]' 20; then
    pass "Done on the last page completes the onboarding"
else
    fail "the onboarding was not completed"
fi

# ---- The release notes follow, once, at 600x600.
if wait_for '[ "$(setting lastVisibleWebView)" = 8 ] && [ "$(popover_size)" = 600x600 ]' 30; then
    pass "the release notes show after the onboarding"
else
    fail "no release notes after the onboarding (page $(setting lastVisibleWebView), popover $(popover_size))"
fi
[ "$(setting releaseNoteVersion)" = "$build" ] && pass "this build's release notes count as seen" \
    || fail "releaseNoteVersion is $(setting releaseNoteVersion)"
read -r pop_id pop_x pop_y pop_w pop_h <<<"$(popover)"
settle "$pop_id"
shot 04-release-notes
click_at $((pop_x + pop_w / 2)) $((pop_y + pop_h - 22))
# Done hands the popover back closed, with the chat page as what it shows next.
if wait_for '[ "$(setting lastVisibleWebView)" = 0 ] && [ -z "$(popover)" ]' 30; then
    pass "Done on the release notes closes the popover, the chat page next"
else
    fail "after the release notes: page $(setting lastVisibleWebView), popover $(popover_size)"
fi
# The next opening is the chat page at the stored size, the fixture (green); the release notes do not
# come back.
click_icon 1
if wait_for '[ -n "$(popover)" ]' 30; then
    read -r pop_id pop_x pop_y pop_w pop_h <<<"$(popover)"
    [ "$(popover_size)" = 980x480 ] && pass "the chat page opens at the stored size" \
        || fail "the chat page opened at $(popover_size)"
    if wait_for "shot 05-chat; [ \"\$(pixel '$shots/05-chat.png' $((pop_x + pop_w / 2)) $((pop_y + pop_h / 2)))\" = 22AA77 ]" 60; then
        pass "the next opening shows the fixture chat page, not the release notes"
    else
        fail "the next opening does not show the fixture page (page $(setting lastVisibleWebView))"
    fi
else
    fail "the popover did not open again"
fi

# Without the hidden features Ctrl+G shows no GitLab page. (Esc, which hides the popover, comes
# after it: once the popover is gone the program has seen Ctrl+G.)
if [ -n "$(popover)" ]; then
    await_focus "$pop_id"
    xdotool key ctrl+g Escape
    wait_for '[ -z "$(popover)" ]' 20 || fail "Esc did not hide the popover"
    [ "$(setting lastVisibleWebView)" = 0 ] && pass "without the hidden features Ctrl+G stays on the chat page" \
        || fail "Ctrl+G switched to page $(setting lastVisibleWebView) with the hidden features off"
fi

# ---- Seven clicks on the About panel's icon switch the hidden features on.
wait_for '[ -z "$(popover)" ]' 20
choose_item 1 # About Tolvane
if wait_for 'xdotool search --onlyvisible --name "^Tolvane - About$" >/dev/null 2>&1' 20; then
    pass "About Tolvane opens the About panel"
    about_id="$(xdotool search --onlyvisible --name '^Tolvane - About$' | head -1)"
    eval "$(xdotool getwindowgeometry --shell "$about_id")"
    about_x=$X about_y=$Y about_w=$WIDTH
    settle "$about_id"
    shot 06-about
    for tap in 1 2 3 4 5 6; do
        click_at $((about_x + about_w / 2)) $((about_y + 8 + 64))
    done
    # The status menu, opened after the clicks, shows once the program has seen them.
    if open_menu; then
        [ "$(setting hemingwayEnabled)" != True ] && pass "six clicks change nothing" || fail "six clicks switched"
        xdotool key Escape
        wait_for '[ -z "$(menu_window)" ]' 30 || fail "Esc did not close the status menu"
    fi
    click_at $((about_x + about_w / 2)) $((about_y + 8 + 64))
    if wait_for '[ "$(setting hemingwayEnabled)" = True ]' 10; then
        pass "the seventh click switches the hidden features on"
    else
        fail "seven clicks did not switch the hidden features on"
    fi
    settle "$about_id"
    shot 07-about-hidden-on
else
    fail "About Tolvane opened no panel"
fi

# ---- The extra sites are there: Ctrl+G shows the (blue) GitLab fixture in the popover.
click_icon 1
if wait_for '[ -n "$(popover)" ]' 30; then
    read -r pop_id pop_x pop_y pop_w pop_h <<<"$(popover)"
    await_focus "$pop_id"
    xdotool key ctrl+g
    if wait_for "[ \"\$(setting lastVisibleWebView)\" = 3 ] && shot 08-gitlab \
        && [ \"\$(pixel '$shots/08-gitlab.png' $((pop_x + pop_w / 2)) $((pop_y + pop_h / 2)))\" = 2255CC ]" 60; then
        pass "with the hidden features on, Ctrl+G shows the GitLab site"
    else
        fail "Ctrl+G did not show the GitLab site (page $(setting lastVisibleWebView))"
    fi
    click_icon 1
    wait_for '[ -z "$(popover)" ]' 20
else
    fail "the popover did not open with the hidden features on"
fi

# ---- The About panel's edit link (its last orange text, found in its picture) opens the
# address-editing page.
about_id="$(xdotool search --onlyvisible --name '^Tolvane - About$' | head -1)"
link=""
if [ -n "$about_id" ]; then
    settle "$about_id"
    shot 09-about-link
    link="$(lowest_orange "$about_id")"
fi
if [ -n "$link" ]; then
    read -r link_x link_y <<<"$link"
    click_at "$link_x" "$link_y"
else
    fail "no edit link seen on the About panel"
fi
if wait_for '[ "$(setting lastVisibleWebView)" = 9 ] && [ -n "$(popover)" ]' 30; then
    pass "the About panel's edit link opens the address-editing page"
    read -r pop_id pop_x pop_y pop_w pop_h <<<"$(popover)"
    await_focus "$pop_id"
    settle "$pop_id"
    shot 10-edit-urls
    # Opening the page records nothing: the pop-up hot key still hides and shows the popover.
    xdotool key ctrl+shift+t
    wait_for '[ -z "$(popover)" ]' 20 && pass "with the editing page open the hot keys still work" \
        || fail "the pop-up hot key did nothing while the editing page was open"
    xdotool key ctrl+shift+t
    if wait_for '[ -n "$(popover)" ]' 30; then
        # Back at the page's own size, not the smaller stored one that cut off its recorders.
        [ "$(popover_size)" = 600x600 ] && pass "the editing page comes back whole at 600x600" \
            || fail "the editing page came back at $(popover_size)"
    else
        fail "the pop-up hot key did not bring the popover back"
    fi
fi
if [ "$(setting lastVisibleWebView)" = 9 ] && [ -n "$(popover)" ]; then
    # ---- Record Shift+Ctrl+Y as the pop-up hot key: Tab walks the seven address rows, then reaches the
    # "PopUp:" recorder.
    read -r pop_id pop_x pop_y pop_w pop_h <<<"$(popover)"
    await_focus "$pop_id"
    settle "$pop_id"
    old_key="$(setting GlobalShortcuts_popUpShortcut)"
    before="$picture"
    xdotool key Tab Tab Tab Tab Tab Tab Tab Tab
    changed_from "$pop_id" "$before"
    shot 11-recording
    xdotool key shift+ctrl+y
    if wait_for '[ "$(setting GlobalShortcuts_popUpShortcut)" != "$old_key" ] && [ "$(setting GlobalShortcuts_popUpShortcut)" != None ]' 20; then
        pass "the recorder stored the new pop-up hot key"
    else
        fail "the recorder stored nothing"
    fi
    settle "$pop_id"
    shot 12-recorded
    # Recording ended with the combination: the new hot key hides and shows the popover at once.
    xdotool key shift+ctrl+y
    wait_for '[ -z "$(popover)" ]' 20 && pass "the new hot key hides the popover at once" \
        || fail "the new hot key did not hide the popover"
    xdotool key shift+ctrl+y
    wait_for '[ -n "$(popover)" ]' 30 && pass "the new hot key shows the popover at once" \
        || fail "the new hot key did not show the popover"
else
    fail "the edit link did not open the address-editing page (page $(setting lastVisibleWebView))"
fi

quit_program
e2e_finish
