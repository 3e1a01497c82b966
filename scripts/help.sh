# shellcheck shell=bash
# Sourced first by every script a person or CI runs (scripts/ and bench/), before it changes
# folder: `--help` prints the script's opening comment, which is its usage, and ends it before
# anything is installed, built, formatted or run.
if [ "${1:-}" = "--help" ]; then
  sed -n '2,/^[^#]/s/^# \{0,1\}//p' "$0"
  exit 0
fi
