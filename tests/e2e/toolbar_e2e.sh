#!/usr/bin/env bash
# End-to-end test of the toolbar over a narrow main column, under a window manager: a 980-pixel popover
# with the hidden features on and two side bars (Ctrl+Super+B, Ctrl+Super+G). The toolbar's five icons
# are found on screen, each whole beside the next, and a click on each does what its tooltip says:
# Open In Browser hands the page's address to the system opener, Return to Home loads the site's own
# address, Reload Page reloads the page shown, the gear opens the Appearance panel, and only the cross
# ends the program.
# Usage: toolbar_e2e.sh <tolvane>
set -uo pipefail

program="$1"

source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_require openbox xprop xwininfo
e2e_setup "$@"
e2e_start_window_manager

# The system opener: whatever the program hands to the desktop lands in "$work/xdg-open.log".
e2e_stand_in_opener

# The chat site's own address tells the server it loaded and moves on to a second page, as a site does
# after a sign-in: Home loads the first again, Reload only the page shown. Every load asks the server
# for /loaded/<page> (never from a cache), so the server's log counts them.
cat >"$work/www/chat.html" <<'HTML'
<!DOCTYPE html><html><head><title>Fixture Chat</title></head>
<body style="margin:0;background:#22aa77;font:40px sans-serif">Home
<script>fetch('/loaded/chat?' + Math.random(), {cache: 'no-store'}).finally(() => location.replace('other.html'));</script>
</body></html>
HTML
side_page() {
    cat <<HTML
<!DOCTYPE html><html><head><title>$1</title></head>
<body style="margin:0;background:#$2;font:40px sans-serif">$1
<script>fetch('/loaded/$1?' + Math.random(), {cache: 'no-store'});</script></body></html>
HTML
}
side_page other 22aa77 >"$work/www/other.html"
side_page bit 2277aa >"$work/www/bit.html"
side_page git aa2277 >"$work/www/git.html"
python3 - "$defaults" "$port" <<'PY'
import json, sys
path, port = sys.argv[1], sys.argv[2]
settings = json.load(open(path))
settings.update({
    "viewWidth": 980, "viewHeight": 600, "hemingwayEnabled": True,
    # The popover stays up while the Appearance panel takes the keyboard.
    "stickyMenu": True,
    "bitUrl": f"http://127.0.0.1:{port}/bit.html", "gitUrl": f"http://127.0.0.1:{port}/git.html",
})
json.dump(settings, open(path, "w"))
PY
loads() { grep -c "GET /loaded/$1?" "$work/http.log" || true; }
running() { kill -0 "$tolvane_pid" 2>/dev/null; }
appearance_panel() { xdotool search --onlyvisible --name '^Tolvane - Appearance$' 2>/dev/null | head -1; }

if ! start_program; then
    echo "FAIL: no tray icon appeared"; cat "$work/tolvane.log"; exit 1
fi
open_popover 120 || { fail "left click showed no popover"; e2e_finish; }
wait_for '[ "$(loads other)" -ge 1 ]' 120 || fail "the chat site never moved on to its second page"

# ---- Two side bars by their keys.
xdotool key --clearmodifiers ctrl+super+b
xdotool key --clearmodifiers ctrl+super+g
wait_for '[ "$(loads bit)" -ge 1 ] && [ "$(loads git)" -ge 1 ]' 120 \
    && pass "Ctrl+Super+B and Ctrl+Super+G show the Bitbucket and GitLab side bars" \
    || fail "the side bars did not load: Bitbucket $(loads bit) times, GitLab $(loads git) times"
# Away from the toolbar: no hover highlight in the picture.
xdotool mousemove $((pop_x + 100)) $((pop_y + pop_h / 2))
await_still "$pop_id" 60

# The colour of each pixel of a rectangle "WxH+X+Y" of a screenshot, as "x y RRGGBB" lines.
pixels() { convert "$1" -crop "$2" +repage txt:- 2>/dev/null | awk -F'[,: ]+' 'NR > 1 { print $1, $2, substr($0, index($0, "#") + 1, 6) }'; }
# Runs of one colour along the row y of the popover: "start end colour", left to right.
runs() {
    pixels "$shots/$1.png" "${pop_w}x1+${pop_x}+$((pop_y + $2))" | awk '
        $3 != colour { if (colour != "") print start, previous, colour; start = $1; colour = $3 }
        { previous = $1 }
        END { print start, previous, colour }'
}

# ---- Every page lies inside the popover, side by side: Bitbucket, GitLab, then the main page (the
# colours of pages at least 100 pixels wide across the middle, once all three are painted).
middle() { runs 01-two-side-bars $((pop_h / 2)) | awk '$2 - $1 >= 100 { print $3 }' | tr '\n' ' '; }
wait_for 'shot 01-two-side-bars; [ "$(middle)" = "2277AA AA2277 22AA77 " ]' 60 \
    && pass "the two side bars and the main page lie side by side in the popover" \
    || fail "across the middle of the popover: $(middle)(wanted 2277AA AA2277 22AA77)"

# ---- The toolbar: the strip of its background colour along its bottom padding, at the right end of
# the popover (inside the outline drawn around the page), and the icons drawn in it.
# (The strip is 42 pixels high and its buttons 34, 4 from its top: row 39 is the strip's colour alone.)
read -r strip_start strip_end strip_colour <<<"$(runs 01-two-side-bars 39 | awk '$2 - $1 >= 40' | tail -1)"
echo "toolbar strip: x $strip_start..$strip_end of $pop_w, colour $strip_colour"
[ "${strip_end:-0}" -ge $((pop_w - 6)) ] || fail "no toolbar strip at the popover's right end"
# Columns of the icon band (the buttons' middle rows) that hold something other than the strip's
# colour, gathered into icons: "left right" in popover coordinates.
icons=()
while read -r left right; do
    icons+=("$left $right")
done < <(pixels "$shots/01-two-side-bars.png" \
    "$((strip_end - strip_start + 1))x19+$((pop_x + strip_start))+$((pop_y + 12))" \
    | awk -v bg="$strip_colour" -v offset="$strip_start" '$3 != bg { print $1 + offset }' | sort -n -u \
    | awk 'NR == 1 { left = $1 } NR > 1 && $1 - previous > 5 { print left, previous; left = $1 }
        { previous = $1 } END { if (NR) print left, previous }')
echo "icons found (left right): ${icons[*]}"
if [ "${#icons[@]}" -eq 5 ]; then
    pass "the toolbar shows five icons apart from one another"
else
    fail "the toolbar shows ${#icons[@]} separate icons, not five"
    e2e_finish
fi
# Clicks the icon $1 (0 to 4, left to right) at its centre.
click_icon_of_toolbar() {
    local left right
    read -r left right <<<"${icons[$1]}"
    xdotool mousemove $((pop_x + (left + right) / 2)) $((pop_y + 21)) sleep 0.3 click 1
}
still_running_after() {
    running && pass "the program still runs after the $1 icon" || fail "the $1 icon ended the program"
}

# ---- Open In Browser: the page's present address goes to the system opener.
click_icon_of_toolbar 0
wait_for "grep -q 'http://127.0.0.1:$port/other.html' '$work/xdg-open.log'" 30 \
    && pass "Open In Browser hands the page's address to the system opener" \
    || fail "Open In Browser: the system opener got '$(tr '\n' ' ' <"$work/xdg-open.log")'"
still_running_after "Open In Browser"

# ---- Return to Home: the site's own address is loaded again (and moves on to its second page).
chat_before="$(loads chat)"
other_before="$(loads other)"
click_icon_of_toolbar 1
wait_for '[ "$(loads chat)" -gt "$chat_before" ] && [ "$(loads other)" -gt "$other_before" ]' 60 \
    && pass "Return to Home loads the site's own address" || fail "Return to Home loaded nothing"
still_running_after "Return to Home"

# ---- Reload Page: the page shown is loaded again, not the site's own address.
chat_before="$(loads chat)"
other_before="$(loads other)"
click_icon_of_toolbar 2
wait_for '[ "$(loads other)" -gt "$other_before" ]' 60 && [ "$(loads chat)" -eq "$chat_before" ] \
    && pass "Reload Page reloads the page shown" \
    || fail "Reload Page: $(($(loads other) - other_before)) loads of the page shown, $(($(loads chat) - chat_before)) of the site's address"
still_running_after "Reload Page"
[ -z "$(appearance_panel)" ] || fail "the Appearance panel opened before its icon was clicked"

# ---- Appearance Setting: the panel opens.
click_icon_of_toolbar 3
wait_for '[ -n "$(appearance_panel)" ]' 60 && pass "the gear icon opens the Appearance panel" \
    || fail "the gear icon opened no Appearance panel"
still_running_after "Appearance Setting"
shot 02-appearance-panel
# The panel is moved off the toolbar if it came to lie over it.
panel="$(appearance_panel)"
if [ -n "$panel" ]; then
    eval "$(xdotool getwindowgeometry --shell "$panel")"
    if [ "$((X + WIDTH))" -gt "$pop_x" ] && [ "$Y" -lt $((pop_y + 42)) ]; then
        xdotool windowmove "$panel" 0 "$Y"
    fi
fi

# ---- Quit: ends the program.
click_icon_of_toolbar 4
program_ends "the Quit icon"

e2e_finish
