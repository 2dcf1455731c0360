#!/usr/bin/env bash
# Checks that C++ sources are laid out as .clang-format says (Debian's
# clang-format; scripts/setup.sh installs it). With no arguments it checks
# every C++ file git knows under engine game render app tests bench fuzz;
# with arguments, just those files. Lists each file that differs (and how:
# `clang-format -i FILE` fixes it) and fails when there is one. A few seconds.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
style="$root/.clang-format"
command -v clang-format >/dev/null || { echo "format_check.sh: clang-format not found (scripts/setup.sh installs it)" >&2; exit 1; }

files=()
if [ "$#" -gt 0 ]; then
  files=("$@")
else
  cd "$root"
  while IFS= read -r -d '' f; do
    case "$f" in *.cpp | *.h | *.cc | *.hpp) [ -f "$f" ] && files+=("$f") ;; esac
  done < <(git -c core.quotepath=off ls-files -z --cached --others --exclude-standard engine game render app tests bench fuzz)
fi
[ "${#files[@]}" -gt 0 ] || { echo "format_check.sh: no files to check" >&2; exit 1; }

# --dry-run --Werror: an error naming each place that would change, status 1.
out="$(printf '%s\0' "${files[@]}" |
  xargs -0 -n 16 -P "$(nproc)" clang-format --style="file:$style" --dry-run --Werror 2>&1)" && status=0 || status=$?
bad="$(printf '%s\n' "$out" | sed -n 's/^\(.*\):[0-9]*:[0-9]*: error: code should be clang-formatted.*/\1/p' | sort -u)"
if [ -n "$bad" ]; then
  echo "format_check.sh: not laid out as .clang-format says (clang-format -i FILE fixes it):" >&2
  printf '%s\n' "$bad" | sed 's/^/  /' >&2
  exit 1
fi
if [ "$status" != 0 ]; then
  # clang-format itself failed (a missing file, a bad style): say what it said.
  printf '%s\n' "$out" >&2
  exit 1
fi
echo "format_check.sh: ${#files[@]} files laid out as .clang-format says"
