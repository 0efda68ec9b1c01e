#!/usr/bin/env bash
# End-to-end test of where typed keys go in the real program, with "Enter submits page" on and a chat
# page that has a form: Return and keypad Enter in the find field find in the page and send nothing,
# Return typed into the page sends its form, and Esc in the save dialog cancels the dialog alone.
# Usage: keyboard_e2e.sh <tolvane>
set -uo pipefail

program="$1"

source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_setup "$@"

# The page tells the fixture server what it does: its Send button asks for /sent, and each selection
# made in it (a match the find selects) asks for /selected?<text>.
cat >"$work/www/chat.html" <<'HTML'
<!DOCTYPE html><html><head><title>Fixture Chat</title></head>
<body style="margin:0;background:#22aa77;font:30px sans-serif">
<p style="margin:8px">Fixture chat page about a zebra</p>
<form onsubmit="return false;"><textarea class="m-0" style="width:90%;height:400px;font:20px sans-serif">half-typed message</textarea> <button type="button" onclick="fetch('/sent')">Send</button></form>
<script>
document.addEventListener('selectionchange', function () {
    var text = String(window.getSelection());
    if (text) { fetch('/selected?' + encodeURIComponent(text)); }
});
</script>
</body></html>
HTML
python3 - "$defaults" <<'PY'
import json, sys
path = sys.argv[1]
settings = json.load(open(path))
settings["experimentalEnabled"] = True
json.dump(settings, open(path, "w"))
PY

sent() { grep -c 'GET /sent' "$work/http.log" || true; }
selected() { grep -q "GET /selected?$1 " "$work/http.log"; }

if ! start_program; then
    echo "FAIL: no tray icon appeared"; cat "$work/tolvane.log"; exit 1
fi
open_popover 120 || { fail "left click showed no popover"; e2e_finish; }
page_x=$((pop_x + pop_w / 2))
page_y=$((pop_y + pop_h / 2))
wait_for "shot 01-page; [ \"\$(pixel '$shots/01-page.png' $((pop_x + pop_w - 20)) $page_y)\" = 22AA77 ]" 60 \
    || fail "the fixture page is not on screen"

# ---- Ctrl+F, a word and Return: the word is found and nothing is sent.
await_still "$pop_id" 60
xdotool key --clearmodifiers ctrl+f
# (Only until it changes: the caret blinking in the field keeps the picture from settling.)
if wait_for '[ "$(window_picture "$pop_id")" != "$still_picture" ]' 30; then
    shot 02-find-bar
    # The field takes the keyboard as the bar opens; the word goes into it.
    xdotool type --delay 20 zebra
    xdotool key Return
    if wait_for 'selected zebra' 30; then
        pass "Return in the find field finds the word in the page"
    else
        fail "Return in the find field found nothing"
    fi
    shot 03-found
    # Keypad Enter with another word.
    xdotool key ctrl+a
    xdotool type --delay 20 fixture
    xdotool key KP_Enter
    wait_for 'selected Fixture' 30 && pass "keypad Enter in the find field finds the word in the page" \
        || fail "keypad Enter in the find field found nothing"
    [ "$(sent)" = 0 ] && pass "Return and keypad Enter in the find field sent nothing" \
        || fail "the page's form was sent from the find field"
else
    fail "Ctrl+F showed no find bar"
fi

# ---- Return typed into the page itself sends its form (so a send is seen when it happens).
xdotool mousemove "$page_x" "$page_y" click 1
xdotool key End Return
wait_for '[ "$(sent)" = 1 ]' 30 && pass "Return in the page's text area sends its form" \
    || fail "Return in the page sent nothing (sent $(sent) times)"

# ---- Ctrl+P opens the save dialog; Esc there closes the dialog and nothing else.
chooser() { xdotool search --onlyvisible --name "Choose Output Location" 2>/dev/null | head -1; }
xdotool key --clearmodifiers ctrl+p
if wait_for '[ -n "$(chooser)" ]' 60; then
    dialog="$(chooser)"
    await_focus "$dialog" || timeout 10 xdotool windowfocus --sync "$dialog"
    await_still "$dialog" 30
    shot 04-chooser
    xdotool key Escape
    wait_for '[ -z "$(chooser)" ]' 30 && pass "Esc in the save dialog closes it" || fail "Esc left the save dialog open"
    [ -n "$(popover)" ] && pass "the popover stays open behind the cancelled dialog" \
        || fail "Esc in the save dialog closed the popover"
    shot 05-after-esc
else
    fail "Ctrl+P opened no save dialog"
fi

e2e_finish
