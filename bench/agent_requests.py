#!/usr/bin/python3
"""Sends every line of a request file to BrevlanAgent and prints the seconds until the last reply.

Usage: agent_requests.py AGENT REQUESTS
Requests are written from a second thread while replies are read, so the agent never waits for
the driver. Every reply must be a success ("res"); the first failure is printed and ends the run.
"""
import subprocess
import sys
import threading
import time


def main():
    agent, requests = sys.argv[1], sys.argv[2]
    with open(requests, "rb") as f:
        lines = f.read().splitlines(keepends=True)
    proc = subprocess.Popen([agent], stdin=subprocess.PIPE, stdout=subprocess.PIPE)
    if proc.stdout.readline().strip() != b"ready":
        sys.exit("agent did not start")
    start = time.monotonic()

    def feed():
        proc.stdin.writelines(lines)
        proc.stdin.close()

    writer = threading.Thread(target=feed)
    writer.start()
    for _ in lines:
        reply = proc.stdout.readline()
        if not reply.startswith(b'{"res"'):
            proc.kill()
            sys.exit("failed request: " + reply.decode(errors="replace").strip())
    elapsed = time.monotonic() - start
    writer.join()
    proc.wait()
    print(f"{elapsed:.3f}")


main()
