#!/usr/bin/env bash
# End-to-end test of a first run: the onboarding at 600x600, the fixture site's address confirmed on
# the welcome page, paging through to Done, the release notes shown once, the popover at the stored
# size afterwards, seven clicks on the About panel's icon switching the hidden features on, and a
# pop-up hot key recorded on the address-editing page that works at once.
# Usage: onboarding_e2e.sh <tolvane>
set -uo pipefail

program="$1"

source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_require Xvfb trayer xdotool import convert dbus-run-session python3
e2e_private_bus "$@"
e2e_begin
e2e_start_site
e2e_private_home
# A first run: nothing stored but the window size the popover takes once the onboarding is done.
printf '{"viewWidth": 980, "viewHeight": 480}\n' >"$defaults"
chat="http://127.0.0.1:$port/chat.html"
build="${TOLVANE_BUILD_NUMBER:-1}"
e2e_start_desktop

click_at() { xdotool mousemove "$1" "$2" sleep 0.2 click 1; }
popover_size() { local p; p="$(popover)"; [ -n "$p" ] && echo "$p" | awk '{print $4 "x" $5}'; }
# Waits until the window is painted; sets `picture` (a blinking caret keeps a picture from settling).
# (The conditions name the window through a variable: inside wait_for, $1 is the condition itself.)
settle() {
    target="$1" picture=""
    wait_for 'picture="$(window_picture "$target")"; [ -n "$picture" ]' 60
}
# Waits until the window shows a picture other than $2, then until it settles.
changed_from() {
    target="$1" earlier="$2"
    wait_for '[ "$(window_picture "$target")" != "$earlier" ]' 30 && settle "$1"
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

# Next does nothing before an address answered.
click_at "$next_x" "$next_y"
sleep 0.5
[ "$(setting onboardingCompleted)" = None ] || fail "Next worked without a confirmed address"

# ---- The welcome page's field has the keyboard: type the fixture's address and confirm it with ✓.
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
if wait_for '[ "$(setting lastVisibleWebView)" = 0 ] && [ "$(popover_size)" = 980x480 ]' 30; then
    pass "Done on the release notes opens the chat page at the stored size"
else
    fail "after the release notes: page $(setting lastVisibleWebView), popover $(popover_size)"
fi
# The chat page is the fixture (green), and the release notes do not come back.
click_icon 1
wait_for '[ -z "$(popover)" ]' 20
click_icon 1
if wait_for '[ -n "$(popover)" ]' 30; then
    read -r pop_id pop_x pop_y pop_w pop_h <<<"$(popover)"
    if wait_for "shot 05-chat; [ \"\$(pixel '$shots/05-chat.png' $((pop_x + pop_w / 2)) $((pop_y + pop_h / 2)))\" = 22AA77 ]" 60; then
        pass "the next opening shows the fixture chat page, not the release notes"
    else
        fail "the next opening does not show the fixture page (page $(setting lastVisibleWebView))"
    fi
else
    fail "the popover did not open again"
fi

# ---- Seven clicks on the About panel's icon switch the hidden features on.
click_icon 1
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
    sleep 0.5
    [ "$(setting hemingwayEnabled)" != True ] && pass "six clicks change nothing" || fail "six clicks switched"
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

# ---- The extra sites are there: Ctrl+G shows the GitLab page in the popover.
click_icon 1
if wait_for '[ -n "$(popover)" ]' 30; then
    await_focus "$(popover | cut -d' ' -f1)"
    xdotool key ctrl+g
    if wait_for '[ "$(setting lastVisibleWebView)" = 3 ]' 20; then
        pass "with the hidden features on, the GitLab page is one key away"
    else
        fail "Ctrl+G did not show the GitLab page (page $(setting lastVisibleWebView))"
    fi
    shot 08-gitlab
fi

# ---- The address-editing page: record Shift+Ctrl+Y as the pop-up hot key; it works at once.
xdotool search --onlyvisible --name '^Tolvane - About$' windowactivate --sync >/dev/null 2>&1
about_id="$(xdotool search --onlyvisible --name '^Tolvane - About$' | head -1)"
if [ -n "$about_id" ]; then
    # Tab from the panel's start: Import, Export, then the edit link.
    xdotool windowfocus --sync "$about_id" key Tab Tab Tab space
fi
if wait_for '[ "$(setting lastVisibleWebView)" = 9 ] && [ -n "$(popover)" ]' 20; then
    pass "the About panel's edit link opens the address-editing page"
    read -r pop_id pop_x pop_y pop_w pop_h <<<"$(popover)"
    await_focus "$pop_id"
    settle "$pop_id"
    shot 09-edit-urls
    # The page's first field is the pop-up recorder; a focused recorder records the next combination.
    before="$picture"
    xdotool key Tab
    changed_from "$pop_id" "$before"
    xdotool key shift+ctrl+y
    if wait_for '[ -n "$(setting GlobalShortcuts_popUpShortcut)" ] && [ "$(setting GlobalShortcuts_popUpShortcut)" != None ]' 10; then
        pass "the recorder stored the new pop-up hot key"
    else
        fail "the recorder stored nothing"
    fi
    shot 10-recorded
    xdotool key Escape
    click_at 5 500 # focus leaves the recorder: hot keys are live again
    sleep 0.5
    if [ -n "$(popover)" ]; then
        xdotool key shift+ctrl+y
        wait_for '[ -z "$(popover)" ]' 20 && pass "the new hot key hides the popover at once" \
            || fail "the new hot key did not hide the popover"
    fi
    xdotool key shift+ctrl+y
    wait_for '[ -n "$(popover)" ]' 20 && pass "the new hot key shows the popover at once" \
        || fail "the new hot key did not show the popover"
else
    fail "the edit link did not open the address-editing page (page $(setting lastVisibleWebView))"
fi

quit_program
e2e_finish
