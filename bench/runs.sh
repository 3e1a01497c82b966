# shellcheck shell=bash
# Sourced by the benchmarks: how many times each figure is taken, and how the figures are gathered.

runs=${BENCH_RUNS:-5}
[ "$runs" -ge 3 ] || runs=3

append() {  # list value: a comma-separated list with the value added
  if [ -z "$1" ]; then echo "$2"; else echo "$1,$2"; fi
}
