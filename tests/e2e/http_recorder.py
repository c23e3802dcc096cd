#!/usr/bin/env python3
"""The site on loopback for the browser suite.

Listens on 127.0.0.1:PORT, appends the request line of every request it gets, byte for byte
and without its line end, as one line of LOG, and answers every request with a short page.
Each line goes into the log in one write that ends with its newline, so a reader that takes
only the lines ending in a newline never takes half of one. Once it listens, READY is made.

Usage: http_recorder.py PORT LOG READY
"""

import os
import socket
import socketserver
import sys
import threading

# A request line longer than this is cut there: no address the program makes comes near it.
LINE_LIMIT = 16384
HEADERS_LIMIT = 65536
# A connection that says nothing (a browser's spare connection) is closed after this long.
IDLE_SECONDS = 10

# The page names an empty icon of its own, so the browser asks for no /favicon.ico and the log
# holds only the addresses that were opened and, after each, the image the page shows: that
# second request comes only from a browser that read the page, whichever engine it is.
PAGE = (b"<!DOCTYPE html><html><head><title>Varnagora</title>"
        b"<link rel=\"icon\" href=\"data:,\"></head>"
        b"<body><p id=\"served\">served</p><img src=\"/page-read.gif\" alt=\"\">"
        b"</body></html>\n")

log_lock = threading.Lock()
log_fd = -1


def record(line):
    with log_lock:
        os.write(log_fd, line + b"\n")


class Recorder(socketserver.StreamRequestHandler):
    timeout = IDLE_SECONDS

    def handle(self):
        try:
            line = self.rfile.readline(LINE_LIMIT)
        except (socket.timeout, OSError):
            return
        if not line:
            return
        record(line.rstrip(b"\r\n"))
        # The headers are read to their end, so the answer never meets unread input.
        read = 0
        while read < HEADERS_LIMIT:
            try:
                header = self.rfile.readline(LINE_LIMIT)
            except (socket.timeout, OSError):
                return
            read += len(header)
            if header in (b"\r\n", b"\n", b""):
                break
        answer = (b"HTTP/1.1 200 OK\r\n"
                  b"Content-Type: text/html; charset=utf-8\r\n"
                  b"Content-Length: " + str(len(PAGE)).encode() + b"\r\n"
                  b"Cache-Control: no-store\r\n"
                  b"Connection: close\r\n\r\n" + PAGE)
        try:
            self.wfile.write(answer)
        except OSError:
            pass


class Server(socketserver.ThreadingTCPServer):
    allow_reuse_address = True
    daemon_threads = True


def main():
    global log_fd
    if len(sys.argv) != 4:
        sys.stderr.write("usage: http_recorder.py PORT LOG READY\n")
        return 2
    port, log_path, ready_path = int(sys.argv[1]), sys.argv[2], sys.argv[3]
    log_fd = os.open(log_path, os.O_WRONLY | os.O_CREAT | os.O_APPEND, 0o644)
    try:
        server = Server(("127.0.0.1", port), Recorder)
    except OSError as error:
        sys.stderr.write("http_recorder: cannot listen on 127.0.0.1:%d: %s\n" % (port, error))
        return 1
    with open(ready_path + ".part", "w") as ready:
        ready.write("%d\n" % os.getpid())
    os.replace(ready_path + ".part", ready_path)
    server.serve_forever()
    return 0


if __name__ == "__main__":
    sys.exit(main())
