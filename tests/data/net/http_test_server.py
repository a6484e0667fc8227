#!/usr/bin/env python3
"""A small HTTP server on 127.0.0.1 for the network tests: fixed answers by path, served from a
folder. Usage: http_test_server.py <folder> <port-file>. The port it listens on is written to
port-file once it accepts connections. Every request's User-Agent is appended to folder/agents.txt."""
import http.server
import os
import socketserver
import sys
import time
import urllib.parse

folder = sys.argv[1]


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def send_body(self, status, body, headers=()):
        self.send_response(status)
        for name, value in headers:
            self.send_header(name, value)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def do_GET(self):
        with open(os.path.join(folder, "agents.txt"), "a") as log:
            log.write((self.headers.get("User-Agent") or "") + "|" + (self.headers.get("Cookie") or "") + "\n")
        url = urllib.parse.urlparse(self.path)
        query = urllib.parse.parse_qs(url.query)
        path = url.path
        if path == "/swupdate/swvers.php":
            with open(os.path.join(folder, "version.txt"), "rb") as f:
                self.send_body(200, f.read())
        elif path == "/missing":
            self.send_body(404, b"not here")
        elif path == "/cut":
            self.send_response(200)
            self.send_header("Content-Length", "1000")
            self.end_headers()
            self.wfile.write(b"x" * 100)
            self.wfile.flush()
            self.close_connection = True
        elif path == "/big":
            self.send_body(200, b"b" * int(query.get("n", ["2000000"])[0]))
        elif path == "/to-file":
            self.send_body(302, b"", [("Location", "file:///etc/passwd")])
        elif path == "/to-version":
            self.send_body(302, b"", [("Location", "/swupdate/swvers.php")])
        elif path == "/slow":
            self.send_response(200)
            self.send_header("Content-Length", "100000")
            self.end_headers()
            for _ in range(100):
                self.wfile.write(b"s" * 1000)
                self.wfile.flush()
                time.sleep(0.05)
        elif path.startswith("/files/"):
            name = os.path.basename(path)
            try:
                with open(os.path.join(folder, name), "rb") as f:
                    data = f.read()
            except OSError:
                self.send_body(404, b"")
                return
            headers = []
            if "cd" in query:
                headers.append(("Content-Disposition", query["cd"][0]))
            self.send_body(200, data, headers)
        elif path == "/page":
            self.send_body(200, b"<html><head><title>Store page</title></head><body><a href='/files/d.zip'>get</a></body></html>",
                           [("Content-Type", "text/html")])
        else:
            self.send_body(404, b"")


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    allow_reuse_address = True

    def handle_error(self, request, client_address):
        pass  # clients that stop reading on purpose (size bounds, cancels) are expected here


server = Server(("127.0.0.1", 0), Handler)
with open(sys.argv[2] + ".tmp", "w") as f:
    f.write(str(server.server_address[1]))
os.rename(sys.argv[2] + ".tmp", sys.argv[2])
server.serve_forever()
