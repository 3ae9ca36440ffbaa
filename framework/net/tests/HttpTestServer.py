#!/usr/bin/env python3
"""The HTTP and HTTPS server of the network tests, run as a CTest fixture.

  HttpTestServer.py start <folder>   makes a private CA and certificates with the openssl tool,
                                      starts the server in the background on 127.0.0.1 port 0 and
                                      returns once <folder>/server.txt names its ports
  HttpTestServer.py stop <folder>    ends the server started there

server.txt has one "key value" line each: "http", "https" (a "localhost" certificate) and
"https-other" (a certificate for "other.test") with their ports, "ca" with the CA's file and
"files" with the folder served under /files/.

Answers, the same on every port:
  /files/<name>     the file, or 404
  /redirect/<n>     302 to /redirect/<n-1> (absolute when n is even), at 0 the body "end of chain"
  /login            401 with a Basic challenge unless the request logs in as user "user", "pass"
  http://<url>      a request for a proxy: 407 with a Basic challenge unless it carries
                    Proxy-Authorization for "proxy-user", "proxy-pass", else the body
                    "proxied <url>". Nothing is ever forwarded.
The server ends on stop, or by itself once the process that started it (the test driver) is gone.
"""

import base64
import http.server
import os
import signal
import ssl
import subprocess
import sys
import threading
import time
import urllib.parse

INFO = "server.txt"
LOGIN = ("user", "pass")
PROXY_LOGIN = ("proxy-user", "proxy-pass")


def basic(credentials):
    return "Basic " + base64.b64encode(":".join(credentials).encode()).decode()


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.0"
    server_version = "TestServer"
    sys_version = ""

    def do_GET(self):
        if self.path.startswith("http://") or self.path.startswith("https://"):
            if self.headers.get("Proxy-Authorization") != basic(PROXY_LOGIN):
                self.answer(407, b"", [("Proxy-Authenticate", 'Basic realm="proxy"')])
            else:
                self.answer(200, ("proxied " + self.path).encode())
            return
        path = urllib.parse.unquote(urllib.parse.urlsplit(self.path).path)
        if path.startswith("/files/"):
            self.send_file(path[len("/files/"):])
        elif path.startswith("/redirect/") and path[len("/redirect/"):].isdigit():
            hops = int(path[len("/redirect/"):])
            if hops == 0:
                self.answer(200, b"end of chain")
                return
            location = "/redirect/%d" % (hops - 1)
            if hops % 2 == 0:
                location = self.server.origin + location
            self.answer(302, b"", [("Location", location)])
        elif path == "/login":
            if self.headers.get("Authorization") != basic(LOGIN):
                self.answer(401, b"", [("WWW-Authenticate", 'Basic realm="test"')])
            else:
                self.answer(200, b"logged in")
        else:
            self.answer(404, b"not found")

    def send_file(self, name):
        folder = os.path.realpath(self.server.files)
        path = os.path.realpath(os.path.join(folder, name))
        if os.path.dirname(path) != folder or not os.path.isfile(path):
            self.answer(404, b"not found")
            return
        with open(path, "rb") as f:
            self.answer(200, f.read())

    def answer(self, status, body, headers=()):
        self.send_response(status)
        for name, value in headers:
            self.send_header(name, value)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, format, *args):
        sys.stderr.write("%s %s\n" % (self.server.name, format % args))


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True

    def __init__(self, name, files, context=None, host="127.0.0.1"):
        super().__init__(("127.0.0.1", 0), Handler)
        self.name = name
        self.files = files
        if context:
            # The handshake happens on the request's thread, so a client that rejects the
            # certificate never holds up the others.
            self.socket = context.wrap_socket(self.socket, server_side=True, do_handshake_on_connect=False)
        self.origin = "%s://%s:%d" % ("https" if context else "http", host, self.server_address[1])

    def handle_error(self, request, client_address):
        sys.stderr.write("%s: %s\n" % (self.name, sys.exc_info()[1]))


def openssl(*arguments):
    subprocess.run(["openssl", *arguments], check=True, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)


def make_certificates(folder):
    key = ["-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"]
    ca, ca_key = os.path.join(folder, "ca.pem"), os.path.join(folder, "ca.key")
    openssl("req", "-x509", *key, "-keyout", ca_key, "-out", ca, "-days", "2", "-subj", "/CN=Test-CA",
            "-addext", "basicConstraints=critical,CA:TRUE", "-addext", "keyUsage=critical,keyCertSign")
    for name in ("localhost", "other.test"):
        base = os.path.join(folder, name)
        with open(base + ".ext", "w") as f:
            f.write("subjectAltName=DNS:%s\n" % name)
        openssl("req", *key, "-keyout", base + ".key", "-out", base + ".csr", "-subj", "/CN=" + name)
        openssl("x509", "-req", "-in", base + ".csr", "-CA", ca, "-CAkey", ca_key, "-CAcreateserial", "-days",
                "2", "-out", base + ".pem", "-extfile", base + ".ext")
    return ca


def tls_context(folder, name):
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(os.path.join(folder, name + ".pem"), os.path.join(folder, name + ".key"))
    return context


def serve(folder, ca, files, watched):
    servers = [
        Server("http", files),
        Server("https", files, tls_context(folder, "localhost"), "localhost"),
        Server("https-other", files, tls_context(folder, "other.test"), "other.test"),
    ]
    for server in servers:
        threading.Thread(target=server.serve_forever, kwargs={"poll_interval": 0.1}, daemon=True).start()
    lines = ["%s %d\n" % (server.name, server.server_address[1]) for server in servers]
    lines += ["ca %s\n" % ca, "files %s\n" % files]
    info = os.path.join(folder, INFO)
    with open(info + ".part", "w") as f:
        f.writelines(lines)
    os.rename(info + ".part", info)

    signal.signal(signal.SIGTERM, lambda *_: os._exit(0))
    while True:
        time.sleep(0.5)
        try:
            os.kill(watched, 0)
        except ProcessLookupError:
            return


def start(folder):
    os.makedirs(folder, exist_ok=True)
    stop(folder)
    for name in (INFO, "server.pid"):
        if os.path.exists(os.path.join(folder, name)):
            os.remove(os.path.join(folder, name))
    files = os.path.join(folder, "files")
    os.makedirs(files, exist_ok=True)
    ca = make_certificates(folder)
    watched = os.getppid()
    pid = os.fork()
    if pid == 0:
        # Detached from the test driver's process group and output, which it would wait for.
        os.setsid()
        log = os.open(os.path.join(folder, "server.log"), os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o644)
        null = os.open(os.devnull, os.O_RDONLY)
        os.dup2(null, 0)
        os.dup2(log, 1)
        os.dup2(log, 2)
        try:
            serve(folder, ca, files, watched)
        finally:
            os._exit(0)
    with open(os.path.join(folder, "server.pid"), "w") as f:
        f.write("%d\n" % pid)
    deadline = time.monotonic() + 10
    while time.monotonic() < deadline:
        if os.path.exists(os.path.join(folder, INFO)):
            return 0
        if os.waitpid(pid, os.WNOHANG)[0] == pid:
            break
        time.sleep(0.01)
    sys.stderr.write("the server did not start; its log:\n")
    with open(os.path.join(folder, "server.log")) as f:
        sys.stderr.write(f.read())
    return 1


def stop(folder):
    try:
        with open(os.path.join(folder, "server.pid")) as f:
            pid = int(f.read())
        with open("/proc/%d/cmdline" % pid, "rb") as f:
            if os.path.basename(__file__).encode() not in f.read():
                return 0
        os.kill(pid, signal.SIGTERM)
    except (OSError, ValueError):
        return 0
    for _ in range(200):
        try:
            with open("/proc/%d/stat" % pid) as f:
                if f.read().rsplit(")", 1)[1].split()[0] == "Z":
                    break
        except OSError:
            break
        time.sleep(0.01)
    return 0


if __name__ == "__main__":
    if len(sys.argv) != 3 or sys.argv[1] not in ("start", "stop"):
        sys.stderr.write("usage: HttpTestServer.py start|stop <folder>\n")
        sys.exit(2)
    sys.exit(start(sys.argv[2]) if sys.argv[1] == "start" else stop(sys.argv[2]))
