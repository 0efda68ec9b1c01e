#!/usr/bin/env bash
# End-to-end test of the search bar: the real program on the virtual desktop with a throw-away
# gnome-keyring-daemon and a fake chat-completions server on 127.0.0.1. The search hot key opens the
# panel; a key typed into the masked field is saved with "Save Key" into the keyring; a prompt is
# answered and rendered; Copy puts the prompt and the answer on the clipboard; Esc and the hot key
# close the panel. The key must show up in no file under the private HOME and in no log line.
# Usage: searchbar_e2e.sh <tolvane>
set -uo pipefail

program="$1"

source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_require gnome-keyring-daemon secret-tool xclip
e2e_setup "$@"

# A fresh made-up key; it is handed to tools only through pipes and the environment, never as an
# argument, and never printed.
key="sk-e2e-$(head -c 18 /dev/urandom | base64 | tr -dc 'A-Za-z0-9')"
export E2E_EXPECTED_KEY="$key"
key_in() { grep -rqsFf <(printf '%s\n' "$key") "$@"; }

# ---- The throw-away keyring.
e2e_start_keyring

# ---- The fake endpoint.
python3 -u "$(dirname "${BASH_SOURCE[0]}")/fake_chat_server.py" >"$work/chat.log" 2>&1 &
pids+=("$!")
wait_for "grep -q '^port' '$work/chat.log'" 60 || { echo "FAIL: no fake chat server"; exit 1; }
chat_port="$(sed -n 's/^port \([0-9]*\).*/\1/p' "$work/chat.log")"
export TOLVANE_SEARCH_TEST_ENDPOINT="http://127.0.0.1:$chat_port"

if ! start_program; then
    echo "FAIL: no tray icon appeared"; cat "$work/tolvane.log"; exit 1
fi

panel() { windows | awk '$4 == 720' | head -1; }
read_panel() { read -r panel_id panel_x panel_y panel_w panel_h <<<"$(panel)"; }
clipboard() { xclip -o -selection clipboard 2>/dev/null; }

# ---- The hot key opens the panel in key entry.
xdotool key --clearmodifiers shift+ctrl+r
if wait_for '[ -n "$(panel)" ]' 60; then
    read_panel
    pass "the search hot key opens the panel (${panel_w}x${panel_h} at ${panel_x},${panel_y})"
else
    fail "the search hot key opened no panel"
    e2e_finish
fi
[ "$(setting lastVisibleWebView)" = 10 ] && pass "the search kind is stored" || fail "search kind not stored"
await_still "$panel_id"
shot 01-key-entry

# ---- The key, typed into the masked field (it has the focus), then "Save Key".
await_focus "$panel_id"
printf '%s' "$key" | xdotool type --delay 20 --file -
await_changed "$panel_id" "$still_picture"
shot 02-key-typed
read_panel
# "Save Key" is the last button of the row under the key hint: trailing end, low in the panel.
save_x=$((panel_x + panel_w - 50))
save_y=$((panel_y + panel_h - 18))
xdotool mousemove "$save_x" "$save_y" click 1
stored_key() { secret-tool lookup account searchBarKey 2>/dev/null; }
if wait_for '[ "$(stored_key)" = "$key" ]' 60; then
    pass "\"Save Key\" stores the typed key in the keyring"
else
    fail "the keyring does not hold the typed key after \"Save Key\""
fi
# The panel turns to the prompt row alone, whose field takes the prompt typed next.
wait_for '[ "$(panel | awk "{print \$5}")" -lt 150 ]' 60 || fail "the panel did not turn to the prompt row"
await_focus "$panel_id"
await_still "$panel_id"
shot 03-ready

# ---- A prompt, answered by the fake server and shown rendered.
prompt="What is Tolvane?"
before_h="$(panel | awk '{print $5}')"
printf '%s' "$prompt" | xdotool type --delay 20 --file -
xdotool key Return
if wait_for "grep -q '^request POST /v1/chat/completions' '$work/chat.log'" 60; then
    pass "the prompt reaches the endpoint"
    grep -q 'auth=ok prompt="What is Tolvane?"' "$work/chat.log" && pass "with the saved key and the prompt" \
        || fail "the request did not carry the saved key and the prompt"
else
    fail "no request reached the fake endpoint"
fi
if wait_for '[ "$(panel | awk "{print \$5}")" -gt $((before_h + 200)) ]' 60; then
    pass "the panel grows to show the answer"
else
    fail "the panel did not grow for an answer"
fi
read_panel
# The answer page: its heading and list rendered (not the Markdown signs) show as dark text on the
# page's background; wait until the page has drawn.
answer_drawn() {
    shot "$1"
    local colours
    colours="$(convert "$shots/$1.png" -crop "$((panel_w - 40))x200+$((panel_x + 20))+$((panel_y + 100))" \
        +repage -colors 8 -unique-colors txt:- 2>/dev/null | grep -c '#')"
    [ "${colours:-0}" -ge 3 ]
}
wait_for "answer_drawn 04-answer" 60 && pass "the answer page is drawn" || fail "the answer page shows nothing"

# ---- Copy: "## prompt", an empty line, then the answer's HTML.
copy_x=$((panel_x + panel_w - 45))
copy_y=$((panel_y + 49 + 16))
xdotool mousemove "$copy_x" "$copy_y" click 1
expected_start=$'## What is Tolvane?\n\n<h2>Tolvane answer</h2>'
if wait_for '[[ "$(clipboard)" == "$expected_start"* ]]' 60; then
    pass "Copy puts the prompt and the answer on the clipboard"
    [[ "$(clipboard)" == *"<strong>sites</strong>"* ]] && pass "the copied answer is the rendered HTML" \
        || fail "the copied answer is not the rendered HTML"
else
    fail "the clipboard does not hold the prompt and the answer"
fi

# ---- Esc closes the panel; the hot key opens it again (with the key: no hint) and closes it.
xdotool mousemove "$((panel_x + 200))" "$((panel_y + 25))" click 1
xdotool key Escape
wait_for '[ -z "$(panel)" ]' 60 && pass "Esc closes the panel" || fail "Esc left the panel open"
xdotool key --clearmodifiers shift+ctrl+r
if wait_for '[ -n "$(panel)" ]' 60; then
    read_panel
    await_still "$panel_id"
    shot 05-reopened
    [ "$panel_h" -lt 150 ] && pass "with a key stored the panel opens as the prompt row alone" \
        || fail "the reopened panel is ${panel_h} high"
    # The chevron opens the recent searches; picking the prompt shows its stored answer again.
    xdotool mousemove "$((panel_x + 4 + 8 + 21))" "$((panel_y + 25))" click 1
    recents() { windows | awk -v p="$panel_id" '$1 != p && $4 >= 250 && $4 <= 280' | head -1; }
    if wait_for '[ -n "$(recents)" ]' 60; then
        pass "the chevron opens the recent searches"
        read -r rec_id rec_x rec_y rec_w rec_h <<<"$(recents)"
        await_still "$rec_id"
        shot 06-recents
        xdotool mousemove "$((rec_x + 60))" "$((rec_y + 8 + 8 + 12))" click 1
        if wait_for '[ "$(panel | awk "{print \$5}")" -gt 300 ]' 60; then
            pass "picking a recent search shows its answer again"
            read_panel
            wait_for "answer_drawn 07-restored" 60 || fail "the restored answer page shows nothing"
        else
            fail "picking a recent search showed no answer"
        fi
    else
        fail "the chevron opened no pop-over: $(windows | tr "\n" ";")"
    fi
    xdotool key --clearmodifiers shift+ctrl+r
    wait_for '[ -z "$(panel)" ]' 60 && pass "the hot key closes the panel" || fail "the hot key left the panel open"
else
    fail "the hot key did not open the panel again"
fi

# ---- The history holds the answered prompt.
python3 - "$defaults" <<'PY' && pass "the answered prompt is in the stored history" || fail "the history lacks the prompt"
import json, sys
history = json.loads(json.load(open(sys.argv[1]))["searchBarRecentSearches"])
assert [s["searchPrompt"] for s in history["searches"]] == ["What is Tolvane?"]
PY

# ---- The key is nowhere but in the keyring.
key_in "$HOME" && fail "the key is in a file under HOME" || pass "no file under HOME holds the key"
key_in "$work/tolvane.log" && fail "the key is in the program's log" || pass "the program's log does not hold the key"
key_in "$work/chat.log" "$work/keyring.log" && fail "the key is in a log of the rig" || pass "no log of the rig holds the key"

quit_program
e2e_finish
