#!/usr/bin/env python3
"""Connections that wrk can't make, for the server's load test (loopback only).

  conn_tool.py hold PORT COUNT SECONDS REQUEST_FILE
      Opens COUNT keep-alive connections, sends REQUEST_FILE's request on each and reads
      the answer, prints "ready", holds them idle for SECONDS, then sends the request once
      more on each and prints "held H of COUNT" (H: those still open and answered).
  slowloris PORT COUNT SECONDS DRIP_MS
      Keeps COUNT connections sending a request head one byte every DRIP_MS, never
      finishing it; a connection the server closes is opened again. Prints "ready" once
      all are open, and at the end "slowloris: COUNT connections, R closed by the server".
  probe PORT SECONDS GAP_MS REQUEST_FILE
      A normal client: one request per new connection every GAP_MS for SECONDS; prints
      "probe: N requests, F failed, median M ms, p99 P ms, max X ms".

Every loop is bounded in count and time, and the tool stops by itself.
"""
import selectors
import socket
import sys
import time

HOST = "127.0.0.1"


def read_answer(sock, deadline):
    """Reads one HTTP answer with a Content-Length; True when it came whole and was 200."""
    data = b""
    while b"\r\n\r\n" not in data:
        sock.settimeout(max(0.001, deadline - time.monotonic()))
        chunk = sock.recv(65536)
        if not chunk:
            return False
        data += chunk
    head, _, body = data.partition(b"\r\n\r\n")
    length = 0
    for line in head.split(b"\r\n")[1:]:
        name, _, value = line.partition(b":")
        if name.strip().lower() == b"content-length":
            length = int(value.strip())
    while len(body) < length:
        sock.settimeout(max(0.001, deadline - time.monotonic()))
        chunk = sock.recv(65536)
        if not chunk:
            return False
        body += chunk
    return head.startswith(b"HTTP/1.1 200")


class Answers:
    """Reads one answer on each of many non-blocking sockets at once."""

    def __init__(self, socks):
        self.pending = {s.fileno(): [s, b"", None] for s in socks}
        self.answered = 0

    def run(self, deadline):
        sel = selectors.DefaultSelector()
        for fd, entry in self.pending.items():
            sel.register(entry[0], selectors.EVENT_READ, fd)
        while self.pending and time.monotonic() < deadline:
            for key, _ in sel.select(timeout=0.2):
                fd = key.data
                entry = self.pending[fd]
                try:
                    chunk = entry[0].recv(65536)
                except (BlockingIOError, InterruptedError):
                    continue
                except OSError:
                    chunk = b""
                if not chunk:
                    sel.unregister(entry[0])
                    del self.pending[fd]
                    continue
                entry[1] += chunk
                if entry[2] is None and b"\r\n\r\n" in entry[1]:
                    head = entry[1].split(b"\r\n\r\n", 1)[0]
                    entry[2] = len(head) + 4
                    for line in head.split(b"\r\n")[1:]:
                        name, _, value = line.partition(b":")
                        if name.strip().lower() == b"content-length":
                            entry[2] += int(value.strip())
                if entry[2] is not None and len(entry[1]) >= entry[2]:
                    if entry[1].startswith(b"HTTP/1.1 200"):
                        self.answered += 1
                    sel.unregister(entry[0])
                    del self.pending[fd]
        sel.close()
        return self.answered


def open_many(port, count):
    socks = []
    for i in range(count):
        for attempt in range(50):
            try:
                s = socket.create_connection((HOST, port), timeout=5)
                break
            except OSError:
                # The listen queue is full for a moment: try again shortly.
                time.sleep(0.01 * (attempt + 1))
        else:
            raise SystemExit("conn_tool: could not open connection %d" % i)
        s.setblocking(False)
        socks.append(s)
    return socks


def send_all(socks, request):
    for s in socks:
        s.setblocking(True)
        s.sendall(request)
        s.setblocking(False)


def hold(port, count, seconds, request):
    socks = open_many(port, count)
    send_all(socks, request)
    first = Answers(socks).run(time.monotonic() + 60)
    print("ready (%d of %d answered)" % (first, count), flush=True)
    time.sleep(seconds)
    alive = []
    for s in socks:
        try:
            s.setblocking(True)
            s.settimeout(1)
            s.sendall(request)
            s.setblocking(False)
            alive.append(s)
        except OSError:
            pass
    held = Answers(alive).run(time.monotonic() + 30)
    print("held %d of %d" % (held, count), flush=True)
    for s in socks:
        s.close()


def slowloris(port, count, seconds, drip_ms):
    head = b"GET /slots/Icon.png HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Drip: "
    socks = {}
    closed = 0

    def opened():
        s = socket.create_connection((HOST, port), timeout=5)
        s.sendall(head)
        s.setblocking(False)
        return s

    for _ in range(count):
        s = opened()
        socks[s.fileno()] = s
    print("ready", flush=True)
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        round_start = time.monotonic()
        for fd in list(socks):
            s = socks[fd]
            try:
                s.recv(4096)
                gone = True  # whatever the server sent (a 408, or the end) ends this one
            except BlockingIOError:
                gone = False
            except OSError:
                gone = True
            if not gone:
                try:
                    s.send(b"a")
                except OSError:
                    gone = True
            if gone:
                closed += 1
                s.close()
                del socks[fd]
                try:
                    s = opened()
                    socks[s.fileno()] = s
                except OSError:
                    pass
        time.sleep(max(0.0, drip_ms / 1000.0 - (time.monotonic() - round_start)))
    print("slowloris: %d connections, %d closed by the server" % (count, closed), flush=True)
    for s in socks.values():
        s.close()


def probe(port, seconds, gap_ms, request):
    times = []
    failed = 0
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        start = time.monotonic()
        try:
            with socket.create_connection((HOST, port), timeout=5) as s:
                s.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
                s.sendall(request)
                if not read_answer(s, start + 5):
                    failed += 1
        except OSError:
            failed += 1
        times.append((time.monotonic() - start) * 1000.0)
        time.sleep(gap_ms / 1000.0)
    times.sort()
    n = len(times)
    print("probe: %d requests, %d failed, median %.2f ms, p99 %.2f ms, max %.2f ms"
          % (n, failed, times[n // 2], times[min(n - 1, (n * 99) // 100)], times[-1]), flush=True)


def main(argv):
    if len(argv) < 2:
        raise SystemExit(__doc__)
    mode, args = argv[1], argv[2:]
    if mode == "hold":
        hold(int(args[0]), int(args[1]), float(args[2]), open(args[3], "rb").read())
    elif mode == "slowloris":
        slowloris(int(args[0]), int(args[1]), float(args[2]), float(args[3]))
    elif mode == "probe":
        probe(int(args[0]), float(args[1]), float(args[2]), open(args[3], "rb").read())
    else:
        raise SystemExit(__doc__)


if __name__ == "__main__":
    main(sys.argv)
