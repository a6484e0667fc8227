# A small HTTP(S) server for the HTTP client's tests. Prints its port, then serves until killed.
# Arguments: [certificate key] to speak HTTPS.
import email
import email.policy
import http.server
import socketserver
import ssl
import sys
import time


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = 'HTTP/1.1'

    def log_message(self, *args):
        pass

    def reply(self, body, headers=()):
        self.send_response(200)
        for name, value in headers:
            self.send_header(name, value)
        self.send_header('Content-Length', str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def do_POST(self):
        body = self.rfile.read(int(self.headers.get('Content-Length', 0)))
        if self.path == '/form':
            # The multipart body read back by Python's own MIME parser.
            raw = b'Content-Type: ' + self.headers['Content-Type'].encode() + b'\r\n\r\n' + body
            message = email.message_from_bytes(raw, policy=email.policy.default)
            parts = ['%s=%s' % (part.get_param('name', header='content-disposition'),
                                part.get_payload(decode=True).hex()) for part in message.iter_parts()]
            self.reply(';'.join(parts).encode())
        elif self.path == '/echo':
            self.reply(body)
        else:
            self.do_GET()

    def do_GET(self):
        if self.path.startswith('/redirect?'):
            # /redirect?<location>: sends the client on to that address.
            self.send_response(302)
            self.send_header('Location', self.path[len('/redirect?'):])
            self.send_header('Content-Length', '0')
            self.end_headers()
        elif self.path == '/headers':
            self.reply(b'hello', [('Content-Disposition', 'attachment; filename="../report 1.pdf"'),
                                  ('Set-Cookie', 'session=abc; Path=/')])
        elif self.path == '/cookie':
            self.reply((self.headers.get('Cookie') or '').encode())
        elif self.path == '/slow':
            self.send_response(200)
            self.send_header('Content-Length', str(1 << 30))
            self.end_headers()
            try:
                while True:
                    self.wfile.write(b'x' * 65536)
                    self.wfile.flush()
                    time.sleep(0.01)
            except OSError:
                pass
        else:
            self.reply(b'ok')


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True


server = Server(('127.0.0.1', 0), Handler)
if len(sys.argv) > 2:
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(sys.argv[1], sys.argv[2])
    server.socket = context.wrap_socket(server.socket, server_side=True)
print(server.server_address[1], flush=True)
server.serve_forever()
