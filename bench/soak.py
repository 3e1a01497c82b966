"""Soak of BrevlanProxy: many stream and file replies through the real proxy, with real child
programs and clients that leave at random points. It reports the proxy's descriptors, threads, RSS
and live children before and after, and any process left behind; it judges only leaks (exit 1).

Run through bench/soak, which builds what it needs."""

import argparse
import http.server
import json
import os
import random
import shutil
import socket
import struct
import subprocess
import sys
import tempfile
import threading
import time
from concurrent.futures import ThreadPoolExecutor

CHILD_MODES = ["stream", "noisy", "grandchild", "deaf", "endless"]
LEAVINGS = ["complete", "mid-head", "after-head", "mid-body", "reset"]


def figures(pid):
    """The proxy's open descriptors, threads, resident memory (KiB) and live children."""
    with open(f"/proc/{pid}/status") as status:
        fields = dict(line.split(":", 1) for line in status if ":" in line)
    children = 0
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open(f"/proc/{entry}/stat") as stat:
                    if int(stat.read().rsplit(")", 1)[1].split()[1]) == pid:
                        children += 1
            except (OSError, IndexError, ValueError):
                pass
    return {"fds": len(os.listdir(f"/proc/{pid}/fd")), "threads": int(fields["Threads"]),
            "rss_kib": int(fields["VmRSS"].split()[0]), "children": children}


def tagged_processes(tag):
    """Live processes whose command line carries the soak's tag."""
    found = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit() or int(entry) == os.getpid():
            continue
        try:
            with open(f"/proc/{entry}/cmdline", "rb") as cmdline:
                words = cmdline.read().split(b"\0")
        except OSError:
            continue
        if tag.encode() in words:
            found.append((int(entry), b" ".join(words).decode(errors="replace").strip()))
    return found


def media_server(child, tag, files):
    """A stand-in media server answering every request with a stream or file marker reply."""

    class Handler(http.server.BaseHTTPRequestHandler):
        def do_GET(self):
            parts = self.path.strip("/").split("/")
            if parts[0] == "stream":
                self.marker("BrevlanStream", [child, parts[1], parts[2], tag])
            else:
                self.marker("BrevlanFile", [files[int(parts[1])]])

        def marker(self, name, arguments):
            body = json.dumps(arguments).encode()
            self.send_response(200)
            self.send_header(name, "1")
            self.send_header("Content-Type", "application/octet-stream")
            self.end_headers()
            self.wfile.write(body)

        def log_message(self, *args):
            pass

    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    server.request_queue_size = 1024
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


class Client:
    """One request through the proxy, left at a point chosen at random."""

    def __init__(self, port, rng, file_sizes):
        self.port = port
        self.rng = rng
        self.file_sizes = file_sizes

    def run(self):
        rng = self.rng
        if rng.random() < 0.3:
            index = rng.randrange(len(self.file_sizes))
            path, size, endless = f"/file/{index}", self.file_sizes[index], False
        else:
            mode = rng.choice(CHILD_MODES)
            size = rng.randrange(0, 512 * 1024)
            path, endless = f"/stream/{mode}/{size}", mode == "endless"
        leaving = rng.choice(LEAVINGS[1:] if endless else LEAVINGS)
        head = f"GET {path} HTTP/1.1\r\nHost: 127.0.0.1:{self.port}\r\nConnection: close\r\n\r\n".encode()
        with socket.create_connection(("127.0.0.1", self.port), timeout=60) as sock:
            if leaving == "mid-head":
                sock.sendall(head[: rng.randrange(1, len(head) - 1)])
                return leaving
            sock.sendall(head)
            if leaving == "after-head":
                sock.recv(rng.randrange(1, 64))
                return leaving
            if leaving == "complete":
                reply = bytearray()
                while chunk := sock.recv(256 * 1024):
                    reply += chunk
                whole = len(reply) - reply.find(b"\r\n\r\n") - 4 == size
                return "complete" if whole else "complete, body short"
            wanted = rng.randrange(1, max(2, size))
            received = 0
            while received < wanted:
                chunk = sock.recv(min(64 * 1024, wanted - received))
                if not chunk:
                    break
                received += len(chunk)
            if leaving == "reset":
                sock.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
            return leaving


def settle(pid, baseline, deadline_seconds):
    """The proxy's figures once its descriptors, threads and children are back at the baseline,
    or as they are when the deadline passes."""
    deadline = time.monotonic() + deadline_seconds
    while True:
        now = figures(pid)
        if (now["fds"] <= baseline["fds"] and now["children"] <= baseline["children"]
                and now["threads"] <= baseline["threads"]) or time.monotonic() > deadline:
            return now
        time.sleep(0.1)


def row(label, f):
    print(f"  {label:<28} fds {f['fds']:>4}   threads {f['threads']:>3}   rss {f['rss_kib'] / 1024:>7.1f} MiB"
          f"   children {f['children']:>3}")


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--streams", type=int, default=10000, help="requests to make (default 10000)")
    parser.add_argument("--clients", type=int, default=8, help="clients at once (default 8)")
    parser.add_argument("--proxy", required=True, help="the BrevlanProxy program")
    parser.add_argument("--child", required=True, help="the bench_soak_child program")
    parser.add_argument("--seed", type=int, default=1)
    args = parser.parse_args()

    work = tempfile.mkdtemp(prefix="brevlan-soak.")
    tag = f"brevlan-soak-{os.getpid()}"
    file_sizes = [0, 1, 64 * 1024, 1024 * 1024]
    files = []
    for size in file_sizes:
        files.append(os.path.join(work, f"file-{size}.bin"))
        with open(files[-1], "wb") as out:
            out.write(os.urandom(size))
    media = media_server(args.child, tag, files)

    log = open(os.path.join(work, "proxy.log"), "wb")
    proxy = subprocess.Popen([args.proxy, "--port=0", f"--local={media.server_address[1]}"],
                             stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=log)
    port = int(proxy.stdout.readline())
    # The proxy echoes its children's error lines on its output: a parent that stopped reading would
    # stall it, so the output goes on to the log.
    threading.Thread(target=lambda: [log.write(line) for line in proxy.stdout], daemon=True).start()
    start = figures(proxy.pid)

    checkpoint = min(1000, max(1, args.streams // 3))
    warmup = min(checkpoint, args.clients * 10)
    rngs = random.Random(args.seed)
    outcomes = {}
    failures = 0
    marks = {}
    print(f"soak: {args.streams} requests, {args.clients} clients at once, proxy pid {proxy.pid}, log {log.name}")
    began = time.monotonic()
    with ThreadPoolExecutor(args.clients) as pool:
        done = 0
        for batch_end in sorted({warmup, checkpoint, args.streams}):
            jobs = [pool.submit(Client(port, random.Random(rngs.random()), file_sizes).run)
                    for _ in range(batch_end - done)]
            for job in jobs:
                try:
                    outcome = job.result()
                    outcomes[outcome] = outcomes.get(outcome, 0) + 1
                except OSError:
                    failures += 1
            done = batch_end
            marks[done] = settle(proxy.pid, marks.get(warmup, start), 10)
    elapsed = time.monotonic() - began
    baseline = marks[warmup]
    end = settle(proxy.pid, baseline, 30)

    print(f"  {args.streams} requests in {elapsed:.1f} s; clients: "
          + ", ".join(f"{k} {v}" for k, v in sorted(outcomes.items())) + f", connection errors {failures}")
    row("at start", start)
    row(f"after {warmup} (warm-up)", baseline)
    row(f"after {checkpoint}", marks[checkpoint])
    row(f"at the end ({args.streams})", end)

    proxy.stdin.close()
    status = proxy.wait(timeout=60)
    media.shutdown()
    time.sleep(1.5)  # grandchildren hold their output for a second after their parent ends
    left = tagged_processes(tag)
    print(f"  proxy exit status {status}; processes left behind: {len(left)}")
    for pid, cmdline in left[:10]:
        print(f"    {pid} {cmdline}")

    # The proxy makes some things once, on its first requests (its connection threads, the poller
    # of its sockets): the warm-up's figures are where it starts from. Past the checkpoint the
    # connection pool keeps the threads it has made, and memory must settle.
    leaks = []
    for name in ("fds", "threads"):
        if end[name] > baseline[name]:
            leaks.append(f"{name} {baseline[name]} -> {end[name]}")
    if end["children"] > start["children"]:
        leaks.append(f"live children {start['children']} -> {end['children']}")
    if end["rss_kib"] > 1.10 * marks[checkpoint]["rss_kib"]:
        leaks.append(f"RSS {marks[checkpoint]['rss_kib']} KiB -> {end['rss_kib']} KiB (over 10%)")
    if left:
        leaks.append(f"{len(left)} processes left behind")
    if leaks:
        print("soak: LEAK: " + "; ".join(leaks) + f" (files kept in {work})")
        return 1
    shutil.rmtree(work)
    print("soak: no leak")
    return 0


if __name__ == "__main__":
    sys.exit(main())
