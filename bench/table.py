#!/usr/bin/python3
"""Prints the benchmarks' table: each row a piece of work done directly and by our program.

Usage:
  table.py head
  table.py row LABEL UNIT higher|lower DIRECT OURS DIRECT_KIB OURS_KIB

DIRECT and OURS are the figures of every run, separated by commas; "higher" or "lower" says which
end of them is the best. The ratio is ours over direct, of the best figures and of the medians ("-"
when either is zero or below).
DIRECT_KIB and OURS_KIB are the peak resident memory of each program in KiB ("-" when unknown).
The table states figures only; it judges none of them.
"""
import statistics
import sys

LABEL_WIDTH = 46


def head():
    print(f"{'':<{LABEL_WIDTH}} {'':<7} {'direct':>17} {'ours':>17} {'ours/direct':>15} {'peak RSS MiB':>15}")
    print(f"{'work':<{LABEL_WIDTH}} {'unit':<7} {'best':>8} {'median':>8} {'best':>8} {'median':>8}"
          f" {'best':>7} {'median':>7} {'direct':>7} {'ours':>7}")


def figure(value, width):
    places = 1 if abs(value) >= 100 else 2 if abs(value) >= 10 else 3
    return f"{value:>{width}.{places}f}"


def mebibytes(kib):
    return "-" if kib == "-" else f"{int(kib) / 1024:.1f}"


def ratio(ours, direct):
    """Ours over direct; "-" where a figure is zero or below (a difference lost in the noise), since a
    ratio of such figures says nothing."""
    return f"{ours / direct:>7.2f}" if ours > 0 and direct > 0 else f"{'-':>7}"


def row(label, unit, better, direct, ours, direct_kib, ours_kib):
    pick = max if better == "higher" else min
    direct_runs = [float(v) for v in direct.split(",")]
    ours_runs = [float(v) for v in ours.split(",")]
    direct_best, ours_best = pick(direct_runs), pick(ours_runs)
    direct_median, ours_median = statistics.median(direct_runs), statistics.median(ours_runs)
    print(f"{label:<{LABEL_WIDTH}} {unit:<7} {figure(direct_best, 8)} {figure(direct_median, 8)}"
          f" {figure(ours_best, 8)} {figure(ours_median, 8)}"
          f" {ratio(ours_best, direct_best)} {ratio(ours_median, direct_median)}"
          f" {mebibytes(direct_kib):>7} {mebibytes(ours_kib):>7}")


def main():
    if sys.argv[1:2] == ["head"]:
        head()
    elif sys.argv[1:2] == ["row"] and len(sys.argv) == 9:
        row(*sys.argv[2:])
    else:
        sys.exit(__doc__)


main()
