#!/usr/bin/env bash
# Installs the build into a temporary prefix (and once more through DESTDIR), checks that every file
# lands under it, that the AppStream metainfo is valid, and starts the installed program on the
# virtual desktop far enough that showing its first page loads the web-engine module from the
# installation, not from the build tree.
# Usage: install_e2e.sh <build folder>
set -uo pipefail

build="$1"

source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_require Xvfb trayer xdotool dbus-run-session python3 cmake
e2e_private_bus "$@"
e2e_begin

# ---- Into a prefix: everything under it, nothing in the prefix chosen at configure time.
prefix="$work/prefix"
if ! cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1; then
    echo "FAIL: cmake --install failed"; cat "$work/install.log"; exit 1
fi
outside="$(sed -n 's/^-- \(Installing\|Up-to-date\): //p' "$work/install.log" | grep -v "^$prefix/")"
[ -z "$outside" ] && pass "every installed file is under the prefix" || fail "installed outside the prefix: $outside"
installed() { find "$prefix" -path "$prefix/$1" | head -1; }
for f in 'bin/tolvane' 'bin/Tolvane_AutoLauncher' 'lib*/tolvane/libtolvane_web.so' 'lib*/tolvane/libtolvane_http.so' \
    'share/applications/com.Merrowin.Tolvane.desktop' 'share/metainfo/com.merrowin.tolvane.metainfo.xml' \
    'share/icons/hicolor/scalable/apps/tolvane.svg'; do
    [ -n "$(installed "$f")" ] && pass "installed $f" || fail "nothing installed at $f"
done
[ ! -e "$prefix/bin/libtolvane_web.so" ] && pass "the module is not beside the installed program" \
    || fail "the module was installed beside the program, which hides the relative look-up"

# ---- Through DESTDIR: the same tree below the staging folder.
stage="$work/stage"
if DESTDIR="$stage" cmake --install "$build" --prefix /opt/tolvane >"$work/stage.log" 2>&1; then
    [ -x "$stage/opt/tolvane/bin/tolvane" ] && [ -n "$(find "$stage/opt/tolvane" -name libtolvane_web.so)" ] \
        && pass "DESTDIR stages program and module below it" || fail "DESTDIR staging is incomplete"
    [ ! -e /opt/tolvane ] && pass "DESTDIR wrote nothing to the real prefix" || fail "/opt/tolvane exists"
else
    fail "cmake --install with DESTDIR failed"; cat "$work/stage.log"
fi

# ---- The AppStream metainfo is valid.
if command -v appstreamcli >/dev/null 2>&1; then
    metainfo="$prefix/share/metainfo/com.merrowin.tolvane.metainfo.xml"
    if appstreamcli validate --no-net "$metainfo" >"$work/appstream.log" 2>&1; then
        pass "appstreamcli validates the metainfo"
    else
        fail "appstreamcli rejects the metainfo: $(cat "$work/appstream.log")"
    fi
else
    fail "appstreamcli is not installed (scripts/setup installs the appstream package)"
fi

# ---- The installed program shows a page with the installed module.
program="$prefix/bin/tolvane"
e2e_start_site
e2e_private_home
e2e_start_desktop
if ! start_program; then
    echo "FAIL: the installed program showed no tray icon"; cat "$work/tolvane.log"; exit 1
fi
module_maps() { grep 'libtolvane_web\.so' "/proc/$tolvane_pid/maps" 2>/dev/null | awk '{print $6}' | sort -u; }
click_icon 1
# The first page of a run starts the web engine, which can take long on a busy machine.
if wait_for '[ -n "$(module_maps)" ]' 120; then
    mapped="$(module_maps)"
    case "$mapped" in
    "$prefix"/lib*/tolvane/libtolvane_web.so) pass "the installed program loaded its module from $mapped" ;;
    *) fail "the module was loaded from $mapped, not from the installation" ;;
    esac
else
    fail "showing the popover loaded no web-engine module"
fi
wait_for '[ -n "$(popover)" ]' 60 && pass "the installed program shows its popover" || fail "no popover"
grep -q "was not found" "$work/tolvane.log" && fail "the program reports a missing module" \
    || pass "no missing-module report"
quit_program

e2e_finish
