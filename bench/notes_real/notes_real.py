#!/usr/bin/env python3
"""Keystroke to drawn notes preview in the running program.

Driven by notes_real.sh, which starts the program on a private display with its notes page shown and
the browser engine's remote debugging port open. This program

  - sends keys to the focused window through one long-lived XTest connection (libX11/libXtst through
    ctypes), so no process start falls between a key and what it is timed against;
  - talks to the notes preview page over the DevTools protocol (a small RFC 6455 client below: the
    standard library has none), where a watcher (a mutation observer on the body, then the frame
    after the change) notes when the typed character reached the page and when the next frame was
    drawn;
  - puts the page's clock on its own (CLOCK_MONOTONIC) through the quickest of many round trips.

Subcommands (each prints one JSON object on the last line of its output):
  wait-page  PORT MARKER...        waits for the preview page holding every MARKER, prints its target
  keys       KEY...                sends keys (xdotool-style names, "ctrl+End") to the focused window
  measure    PORT WHERE ROUNDS TEXT_BEFORE TEXT_AFTER
                                   WHERE is "end" or "middle"; each round types one key at the cursor,
                                   which sits between TEXT_BEFORE and TEXT_AFTER in the note, and then
                                   times the reference: the same changed block put in by hand.
"""

import base64
import ctypes
import json
import os
import socket
import statistics
import struct
import sys
import time
import urllib.request

DEADLINE_S = 120  # a safety net against a hung page, never a measurement
CHANGE_S = 30  # how long a keystroke may take to show before it counts as having changed nothing


def now_ms():
    return time.clock_gettime(time.CLOCK_MONOTONIC) * 1000.0


# ---------------------------------------------------------------- XTest


class KeySender:
    """One X connection for every key the bench sends."""

    def __init__(self):
        self.x11 = ctypes.CDLL("libX11.so.6")
        self.xtst = ctypes.CDLL("libXtst.so.6")
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x11.XStringToKeysym.restype = ctypes.c_ulong
        self.x11.XStringToKeysym.argtypes = [ctypes.c_char_p]
        self.x11.XKeysymToKeycode.restype = ctypes.c_ubyte
        self.x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        self.x11.XFlush.argtypes = [ctypes.c_void_p]
        self.x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        self.xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        self.display = self.x11.XOpenDisplay(None)
        if not self.display:
            raise SystemExit("notes_real: cannot open the X display %r" % os.environ.get("DISPLAY"))
        self.codes = {}

    def code(self, name):
        if name not in self.codes:
            aliases = {"ctrl": "Control_L", "shift": "Shift_L", "alt": "Alt_L"}
            keysym = self.x11.XStringToKeysym(aliases.get(name, name).encode())
            code = self.x11.XKeysymToKeycode(self.display, keysym) if keysym else 0
            if not code:
                raise SystemExit("notes_real: no key code for %r" % name)
            self.codes[name] = code
        return self.codes[name]

    def press(self, combo):
        """Presses and releases "mod+mod+key"; returns the time just before the key went out."""
        parts = combo.split("+")
        codes = [self.code(p) for p in parts]
        sent = now_ms()
        for code in codes:
            self.xtst.XTestFakeKeyEvent(self.display, code, 1, 0)
        for code in reversed(codes):
            self.xtst.XTestFakeKeyEvent(self.display, code, 0, 0)
        self.x11.XFlush(self.display)
        return sent

    def sync(self):
        self.x11.XSync(self.display, 0)


# ---------------------------------------------------------------- DevTools over WebSocket


class DevTools:
    """A client of one page target: text frames out (masked), text frames in (any length)."""

    def __init__(self, ws_url):
        rest = ws_url.split("://", 1)[1]
        hostport, path = rest.split("/", 1)
        host, port = hostport.rsplit(":", 1)
        self.sock = socket.create_connection((host, int(port)), timeout=DEADLINE_S)
        self.sock.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        key = base64.b64encode(os.urandom(16)).decode()
        request = (
            "GET /%s HTTP/1.1\r\nHost: %s\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
            "Sec-WebSocket-Key: %s\r\nSec-WebSocket-Version: 13\r\n\r\n" % (path, hostport, key)
        )
        self.sock.sendall(request.encode())
        self.buffer = b""
        while b"\r\n\r\n" not in self.buffer:
            chunk = self.sock.recv(4096)
            if not chunk:
                raise SystemExit("notes_real: the DevTools server closed the connection during the handshake")
            self.buffer += chunk
        head, self.buffer = self.buffer.split(b"\r\n\r\n", 1)
        if b" 101 " not in head.split(b"\r\n", 1)[0]:
            raise SystemExit("notes_real: the DevTools server refused the WebSocket: %r" % head[:200])
        self.next_id = 0
        self.answers = {}

    def _read(self, n):
        while len(self.buffer) < n:
            chunk = self.sock.recv(1 << 16)
            if not chunk:
                raise SystemExit("notes_real: the DevTools connection closed")
            self.buffer += chunk
        data, self.buffer = self.buffer[:n], self.buffer[n:]
        return data

    def _send_frame(self, opcode, payload):
        header = bytes([0x80 | opcode])
        n = len(payload)
        if n < 126:
            header += bytes([0x80 | n])
        elif n < 1 << 16:
            header += bytes([0x80 | 126]) + struct.pack(">H", n)
        else:
            header += bytes([0x80 | 127]) + struct.pack(">Q", n)
        mask = os.urandom(4)
        masked = bytes(b ^ mask[i % 4] for i, b in enumerate(payload))
        self.sock.sendall(header + mask + masked)

    def _receive_message(self):
        message = b""
        while True:
            first, second = self._read(2)
            opcode, n = first & 0x0F, second & 0x7F
            if n == 126:
                n = struct.unpack(">H", self._read(2))[0]
            elif n == 127:
                n = struct.unpack(">Q", self._read(8))[0]
            mask = self._read(4) if second & 0x80 else None
            payload = self._read(n)
            if mask:
                payload = bytes(b ^ mask[i % 4] for i, b in enumerate(payload))
            if opcode == 0x9:  # ping
                self._send_frame(0xA, payload)
                continue
            if opcode == 0x8:
                raise SystemExit("notes_real: the DevTools server closed the page's connection")
            message += payload
            if first & 0x80:
                return json.loads(message)

    def send(self, method, **params):
        self.next_id += 1
        self._send_frame(0x1, json.dumps({"id": self.next_id, "method": method, "params": params}).encode())
        return self.next_id

    def answer(self, call_id):
        while call_id not in self.answers:
            message = self._receive_message()
            if "id" in message:
                self.answers[message["id"]] = message
        return self.answers.pop(call_id)

    def evaluate(self, expression, await_promise=False):
        call = self.send("Runtime.evaluate", expression=expression, returnByValue=True, awaitPromise=await_promise)
        return self.result(call)

    def result(self, call_id):
        message = self.answer(call_id)
        if "error" in message:
            raise SystemExit("notes_real: DevTools error: %s" % message["error"])
        result = message["result"]
        if "exceptionDetails" in result:
            details = result["exceptionDetails"]
            text = details.get("exception", {}).get("description") or details.get("text")
            raise SystemExit("notes_real: the page threw: %s" % text)
        return result["result"].get("value")


def targets(port):
    with urllib.request.urlopen("http://127.0.0.1:%d/json/list" % port, timeout=10) as reply:
        return json.load(reply)


# ---------------------------------------------------------------- in the page

# The watcher: armed before a change, it notes the first change of the document after that (the
# mutation observer's callback, whose records it keeps), then the end of the next frame drawn after it
# (a task posted from the frame's animation callback runs once the frame's style, layout and paint are
# done). Times on the page's monotonic clock (performance.now()).
WATCHER = r"""
(() => {
    if (window.__notesBench) return;
    const w = window.__notesBench = { seq: 0, armed: false, waiters: [] };
    w.observer = new MutationObserver((records) => {
        if (!w.armed) return;
        w.armed = false;
        const mutated = performance.now();
        requestAnimationFrame(() => {
            const channel = new MessageChannel();
            channel.port1.onmessage = () => {
                w.last = { mutated, drawn: performance.now(), records };
                ++w.seq;
                for (const wake of w.waiters.splice(0)) wake();
            };
            channel.port2.postMessage(0);
        });
    });
    w.observer.observe(document.body, { childList: true, subtree: true, characterData: true });
    w.arm = () => { w.armed = true; return w.seq; };
    // Resolves once the change after `seq` is drawn, or with null after `limit` ms.
    w.drawnAfter = (seq, limit) => new Promise((resolve) => {
        const done = () => resolve(w.seq > seq ? w.last : null);
        if (w.seq > seq) return done();
        w.waiters.push(done);
        setTimeout(done, limit);
    });
    // The innermost element whose text holds `text` (the page's own script aside).
    w.holding = (text) => {
        let found = null;
        let children = document.body.children;
        for (let deeper = true; deeper;) {
            deeper = false;
            for (const child of children) {
                if (child.localName !== 'script' && child.textContent.includes(text)) {
                    found = child;
                    children = child.children;
                    deeper = true;
                    break;
                }
            }
        }
        return found;
    };
    // Before a key: the element that holds the text at the cursor, as it is.
    w.keep = (text) => {
        const element = w.holding(text);
        w.kept = element ? element.innerHTML : null;
    };
    // After the key: the changed block, and its HTML from before the key. When the change was the
    // content of one element written anew (as a preview that patches what changed does), that element
    // is the block and its old content the removed nodes; otherwise (a page rewritten whole) the block
    // is the innermost element holding the typed text, and its old content the one kept before.
    w.settle = (expected) => {
        const records = w.last.records;
        const first = records[0];
        w.direct = records.length === 1 && first.type === 'childList' && first.target !== document.body
            && first.target.isConnected && first.target.textContent.includes(expected);
        if (w.direct) {
            const old = document.createElement('div');
            old.append(...first.removedNodes);
            w.changed = first.target;
            w.before = old.innerHTML;
        } else {
            w.changed = w.holding(expected);
            w.before = w.kept;
        }
        return w.changed && w.before !== null
            ? { text: w.changed.textContent, direct: w.direct } : null;
    };
})()
"""


def js(value):
    return json.dumps(value)


# ---------------------------------------------------------------- subcommands


def find_page(port, markers):
    """The DevTools target whose page holds every marker; waits for it."""
    end = time.monotonic() + DEADLINE_S
    probe = "(() => { const t = document.body ? document.body.textContent : ''; return %s.every(m => t.includes(m)); })()" % js(markers)
    while time.monotonic() < end:
        try:
            pages = [t for t in targets(port) if t.get("type") == "page" and "webSocketDebuggerUrl" in t]
        except OSError:
            pages = []
        for page in pages:
            try:
                tools = DevTools(page["webSocketDebuggerUrl"])
            except (OSError, SystemExit):
                continue
            try:
                if tools.evaluate(probe):
                    return page, tools
            except SystemExit:
                pass
            tools.sock.close()
        time.sleep(0.2)
    raise SystemExit("notes_real: no preview page showed %s within %d s" % (markers, DEADLINE_S))


def calibrate(tools, trips=40):
    """Page clock minus ours (ms), from the quickest round trip; and that trip's length."""
    best = None
    for _ in range(trips):
        before = now_ms()
        page = tools.evaluate("performance.now()")
        after = now_ms()
        if best is None or after - before < best[1]:
            best = (page - (before + after) / 2, after - before)
    return best


def stats(values):
    ordered = sorted(values)
    return {"min": ordered[0], "median": statistics.median(ordered), "max": ordered[-1]}


def measure(port, where, rounds, before_text, after_text, key):
    page, tools = find_page(port, [before_text + after_text])
    tools.evaluate(WATCHER)
    sender = KeySender()
    # The changed block in view, as for a user who watches the preview while typing.
    if not tools.evaluate("(() => { const e = window.__notesBench.holding(%s); "
                          "if (e) e.scrollIntoView({ block: 'center' }); return !!e; })()"
                          % js(before_text + after_text)):
        raise SystemExit("notes_real: the preview holds no block with %r" % (before_text + after_text))
    offset, trip = calibrate(tools)
    typed = ""
    ours_text, ours_frame, reference = [], [], []
    elsewhere = 0
    for round_number in range(rounds + 1):  # the first round is a warm-up
        seq = tools.evaluate("(() => { const w = window.__notesBench; w.keep(%s); return w.arm(); })()"
                             % js(before_text + typed + after_text))
        sent = sender.press(key)
        typed += key_text(key)
        drawn = tools.evaluate("window.__notesBench.drawnAfter(%d, %d)"
                               ".then(d => d && { mutated: d.mutated, drawn: d.drawn })"
                               % (seq, CHANGE_S * 1000), await_promise=True)
        if drawn is None:
            raise SystemExit("notes_real: keystroke %d (%s) did not change the preview within %d s"
                             % (round_number, where, CHANGE_S))
        # The page changed; the changed block must now hold the typed text where the cursor was.
        expected = before_text + typed + after_text
        found = tools.evaluate("window.__notesBench.settle(%s)" % js(expected))
        text = (found or {}).get("text", "").rstrip()
        if expected not in text or (where == "end" and not text.endswith(expected)):
            raise SystemExit("notes_real: keystroke %d (%s) changed the preview, but no block holds %r: %r"
                             % (round_number, where, expected[-60:], text[-200:]))
        # The reference: the same page, the same block put back as it was and then changed by hand to
        # what the keystroke made of it; timed from the change to the frame drawn with it.
        ref = tools.evaluate(r"""(async () => {
            const w = window.__notesBench;
            const block = w.changed, after = block.innerHTML;
            let seq = w.arm();
            block.innerHTML = w.before;
            if (!await w.drawnAfter(seq, %d)) return null;
            seq = w.arm();
            const start = performance.now();
            block.innerHTML = after;
            const d = await w.drawnAfter(seq, %d);
            return d && { text: d.mutated - start, frame: d.drawn - start, same: block.innerHTML === after };
        })()""" % (DEADLINE_S * 1000, DEADLINE_S * 1000), await_promise=True)
        if ref is None or not ref["same"]:
            raise SystemExit("notes_real: the reference change of round %d was not drawn" % round_number)
        if round_number == 0:
            continue
        elsewhere += 0 if found["direct"] else 1
        ours_text.append(drawn["mutated"] - offset - sent)
        ours_frame.append(drawn["drawn"] - offset - sent)
        reference.append(ref["frame"])
    # A second calibration shows how far the clocks drifted apart over the run.
    offset_after, trip_after = calibrate(tools)
    result = {
        "where": where,
        "rounds": rounds,
        "key_to_page": stats(ours_text),
        "key_to_frame": stats(ours_frame),
        "reference_frame": stats(reference),
        "clock_trip_ms": max(trip, trip_after),
        "clock_drift_ms": offset_after - offset,
        # Rounds whose change was more than one block's content written anew (a page rewritten whole).
        "changed_elsewhere": elsewhere,
    }
    result["ratio"] = result["key_to_frame"]["median"] / result["reference_frame"]["median"]
    print(json.dumps(result))


def key_text(key):
    names = {"space": " ", "period": ".", "comma": ","}
    if key in names:
        return names[key]
    if len(key) == 1:
        return key
    raise SystemExit("notes_real: %r types no single character" % key)


def main(argv):
    if len(argv) < 2:
        raise SystemExit(__doc__)
    command = argv[1]
    if command == "wait-page":
        page, tools = find_page(int(argv[2]), argv[3:])
        print(json.dumps({"url": page.get("url", "")[:80]}))
    elif command == "keys":
        sender = KeySender()
        for combo in argv[2:]:
            sender.press(combo)
        sender.sync()
    elif command == "measure":
        port, where, rounds, before_text, after_text = argv[2:7]
        key = argv[7] if len(argv) > 7 else "x"
        if where not in ("end", "middle"):
            raise SystemExit("notes_real: WHERE is end or middle, not %r" % where)
        measure(int(port), where, int(rounds), before_text, after_text, key)
    else:
        raise SystemExit(__doc__)


if __name__ == "__main__":
    main(sys.argv)
