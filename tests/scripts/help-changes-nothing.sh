# shellcheck shell=bash
# Every script a person or CI runs (the bash programs in scripts/ and bench/) answers --help with its
# opening comment and exit 0, and does nothing else: it runs with nothing on its PATH but what
# printing the usage takes, so that any other program it started (apt-get, sudo, cmake, git,
# clang-format...) would be missing and fail it, and the tree's git status is the same afterwards.
# Run by ctest as: bash help-changes-nothing.sh SOURCE_DIR
set -euo pipefail
source_dir=$1
tools=$(mktemp -d /tmp/brevlan-help.XXXXXX)
trap 'rm -rf "$tools"' EXIT
for tool in bash sed dirname; do
  ln -s "$(command -v "$tool")" "$tools/$tool"
done

cd "$source_dir"
before=$(git status --porcelain --untracked-files=all)
failed=0
checked=0
for script in scripts/* bench/*; do
  [ -f "$script" ] && [ -x "$script" ] && [ "$(head -n 1 "$script")" = "#!/usr/bin/env bash" ] || continue
  checked=$((checked + 1))
  usage=$(sed -n '2s/^# \{0,1\}//p' "$script")
  status=0
  output=$(PATH="$tools" "$script" --help 2>&1) || status=$?
  if [ "$status" -ne 0 ] || [ "$(head -n 1 <<<"$output")" != "$usage" ]; then
    echo "FAIL $script --help: exit $status, printed:"
    echo "$output"
    failed=1
  fi
done
after=$(git status --porcelain --untracked-files=all)
if [ "$before" != "$after" ]; then
  echo "FAIL the tree changed:"
  diff <(echo "$before") <(echo "$after") || true
  failed=1
fi
echo "$checked scripts checked"
[ "$checked" -gt 0 ] || { echo "FAIL no script found"; failed=1; }
exit "$failed"
