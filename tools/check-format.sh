#!/usr/bin/env bash
# Checks that every C++ file of the repository is laid out as .clang-format says. Names each
# file that clang-format would change, with the command that puts it right, and exits with 1;
# exits with 0 when there is none.
# Usage: tools/check-format.sh [repository folder, this one by default]
set -euo pipefail
cd "${1:-"$(dirname "$0")/.."}"
mapfile -d '' files < <(find src tests bench -type f \( -name '*.cpp' -o -name '*.h' \) \
                          -not -path '*/corpus/*' -print0 | sort -z)
if report=$(clang-format --style=file --dry-run --Werror "${files[@]}" 2>&1); then
  exit 0
fi
mapfile -t bad < <(grep -oE '^[^:]+\.(cpp|h):[0-9]+:[0-9]+: error' <<<"$report" | cut -d: -f1 | sort -u)
[ ${#bad[@]} -gt 0 ] || { echo "$report" >&2; exit 1; }
echo "check-format: ${#bad[@]} file(s) differ from .clang-format:" >&2
printf '  %s\n' "${bad[@]}" >&2
echo "Lay them out with: clang-format -i ${bad[*]}" >&2
exit 1
