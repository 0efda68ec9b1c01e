#!/usr/bin/env bash
# End-to-end test of a first run from an empty settings file, by the keyboard: the fixture's address
# typed on the welcome page and confirmed with Return is stored, the keyboard then sits on "Next",
# Space walks through the pages to Done, and after the release notes the next opening shows the chat
# page on the fixture site at the stored address.
# Usage: onboarding_keys_e2e.sh <tolvane>
set -uo pipefail

program="$1"

source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_require Xvfb trayer xdotool import convert dbus-run-session python3
e2e_private_bus "$@"
e2e_begin
e2e_start_site
e2e_private_home
# Nothing stored at all: no chat address, no onboarding done, no release notes seen.
echo '{}' >"$defaults"
chat="http://127.0.0.1:$port/chat.html"
e2e_start_desktop

if ! start_program; then
    echo "FAIL: no tray icon appeared"; cat "$work/tolvane.log"; exit 1
fi

click_icon 1
if ! wait_for '[ -n "$(popover)" ]' 60; then
    fail "the first click showed no popover"; e2e_finish
fi
read -r pop_id pop_x pop_y pop_w pop_h <<<"$(popover)"
[ "$(setting lastVisibleWebView)" = 7 ] && pass "a first run from an empty settings file shows the onboarding" \
    || fail "the first page shown is $(setting lastVisibleWebView), not the onboarding"
await_focus "$pop_id"
settle "$pop_id"
shot 01-welcome

# ---- The address typed into the field (which has the keyboard) and confirmed with Return.
xdotool type --delay 15 "$chat"
before="$picture"
changed_from "$pop_id" "$before"
shot 02-typed
[ "$(setting onboardingChatURL)" = None ] && pass "typing alone stores nothing" \
    || fail "typing stored $(setting onboardingChatURL)"
before="$picture"
xdotool key Return
if wait_for '[ "$(setting onboardingChatURL)" = "$chat" ] && [ "$(setting chatUrl)" = "$chat" ]' 30; then
    pass "Return checks and stores the typed address"
else
    fail "Return did not store the address (onboardingChatURL $(setting onboardingChatURL), chatUrl $(setting chatUrl))"
fi
changed_from "$pop_id" "$before"
shot 03-confirmed

# ---- The keyboard is on "Next" now: Space turns the six pages and the last one's Done.
for page in 2 3 4 5 6; do
    before="$picture"
    xdotool key space
    changed_from "$pop_id" "$before" || fail "Space did not turn to page $page"
    shot "04-page-$page"
done
xdotool key space
if wait_for '[ "$(setting onboardingCompleted)" = True ]' 20; then
    pass "Space on Done completes the onboarding"
else
    fail "the onboarding was not completed by the keyboard"
fi

# ---- The release notes follow; their Done leads to the chat page on the stored address.
if wait_for '[ "$(setting lastVisibleWebView)" = 8 ] && [ -n "$(popover)" ]' 30; then
    pass "the release notes show after the onboarding"
    read -r pop_id pop_x pop_y pop_w pop_h <<<"$(popover)"
    settle "$pop_id"
    shot 05-release-notes
    xdotool mousemove $((pop_x + pop_w / 2)) $((pop_y + pop_h - 22)) sleep 0.2 click 1
else
    fail "no release notes after the onboarding (page $(setting lastVisibleWebView))"
fi
# Done hands the popover back closed; the next opening shows the chat page.
if wait_for '[ "$(setting lastVisibleWebView)" = 0 ] && [ -z "$(popover)" ]' 30 && open_popover; then
    read -r pop_id pop_x pop_y pop_w pop_h <<<"$(popover)"
    if wait_for "shot 06-chat; [ \"\$(pixel '$shots/06-chat.png' $((pop_x + pop_w / 2)) $((pop_y + pop_h / 2)))\" = 22AA77 ]" 60; then
        pass "the chat page shows the fixture site at the confirmed address"
    else
        fail "the chat page does not show the fixture site"
    fi
else
    fail "Done on the release notes did not lead to the chat page (page $(setting lastVisibleWebView), popover $(popover))"
fi

signal_program TERM
e2e_finish
