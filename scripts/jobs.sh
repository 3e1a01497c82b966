# shellcheck shell=bash
# Sourced by the scripts that build or run in parallel: $jobs is how many things they do at once,
# JOBS from the environment when set (a whole number from 1), else one per CPU.
jobs=${JOBS:-$(nproc)}
if ! [[ "$jobs" =~ ^[1-9][0-9]*$ ]]; then
  echo "$(basename "$0"): JOBS must be a whole number from 1, not '$jobs'" >&2
  exit 2
fi
