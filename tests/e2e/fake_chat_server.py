#!/usr/bin/env python3
"""A chat-completions endpoint on 127.0.0.1 for the end-to-end test.

Prints "port N" once listening, then one line per request: the method, the path, the prompt and
whether the Authorization header held the expected key (taken from the environment variable
E2E_EXPECTED_KEY, so the key is on no command line). The key itself is never printed.
"""
import json
import os
import sys
from http.server import BaseHTTPRequestHandler, HTTPServer

EXPECTED = "Bearer " + os.environ.get("E2E_EXPECTED_KEY", "")
ANSWER = "## Tolvane answer\n\nThe tray keeps **sites** one click away.\n\n- first\n- second"


class Handler(BaseHTTPRequestHandler):
    def do_POST(self):
        length = int(self.headers.get("Content-Length", "0"))
        body = self.rfile.read(length)
        try:
            prompt = json.loads(body)["messages"][0]["content"]
        except (ValueError, KeyError, IndexError):
            prompt = None
        auth = "ok" if self.headers.get("Authorization") == EXPECTED else "wrong"
        print(f"request {self.command} {self.path} auth={auth} prompt={json.dumps(prompt)}", flush=True)
        reply = json.dumps({"choices": [{"message": {"role": "assistant", "content": ANSWER}}]}).encode()
        self.send_response(200)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(reply)))
        self.end_headers()
        self.wfile.write(reply)

    def log_message(self, *args):
        pass


server = HTTPServer(("127.0.0.1", 0), Handler)
print(f"port {server.server_address[1]}", flush=True)
server.serve_forever()
