#!/usr/bin/env python3
"""The last test of a run: fails when a process that a test of this run started is still running (a
keyring, a display, the program, a web-engine helper...).

A process belongs to the run when its environment carries the run's own mark, TOLVANE_TEST_RUN: unique
to each ctest run and inherited by everything its tests start, however far it detaches (a new session,
a daemon started by a test's private bus). Nothing else on the machine is looked at, blamed or ended.
Those found are given time to end by themselves, named, and then ended, so that they do not outlive
the run."""

import os
import signal
import sys
import time

MARK = os.environ.get("TOLVANE_TEST_RUN", "")


def parent(pid):
    try:
        with open(f"/proc/{pid}/stat", "rb") as stat:
            # The command name may hold spaces and parentheses: the fields follow the last ")".
            return int(stat.read().rsplit(b")", 1)[1].split()[1])
    except (OSError, IndexError, ValueError):
        return 0


def ancestors(pid):
    seen = set()
    while pid > 1 and pid not in seen:
        seen.add(pid)
        pid = parent(pid)
    return seen


def marked():
    """The processes of this run, but not this check nor those that run it."""
    needle = f"TOLVANE_TEST_RUN={MARK}".encode()
    mine = ancestors(os.getpid())
    found = {}
    for name in os.listdir("/proc"):
        if not name.isdigit():
            continue
        pid = int(name)
        if pid in mine:
            continue
        try:
            # Unreadable for another user's processes; empty for one that is ending right now.
            with open(f"/proc/{pid}/environ", "rb") as environ:
                if needle not in environ.read().split(b"\0"):
                    continue
            with open(f"/proc/{pid}/cmdline", "rb") as cmdline:
                found[pid] = cmdline.read().replace(b"\0", b" ").decode(errors="replace").strip()[:200]
        except OSError:
            continue
    return found


def main():
    if not MARK:
        print("no TOLVANE_TEST_RUN mark in the environment: nothing to look for")
        return 0
    # A test's helpers may still be on their way out when the test is done.
    deadline = time.monotonic() + 60
    left = marked()
    while left and time.monotonic() < deadline:
        time.sleep(0.5)
        left = marked()
    if not left:
        print("no process started by this run's tests is left")
        return 0
    print("FAIL: processes started by this run's tests are still running:")
    for pid, command in sorted(left.items()):
        print(f"  {pid}: {command}")
    for sig in (signal.SIGTERM, signal.SIGKILL):
        for pid in marked():
            try:
                os.kill(pid, sig)
            except OSError:
                pass
        end = time.monotonic() + 10
        while marked() and time.monotonic() < end:
            time.sleep(0.2)
    return 1


if __name__ == "__main__":
    sys.exit(main())
