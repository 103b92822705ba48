#!/usr/bin/env bash
# Checks the folder rule of the libraries: a file under src/core (vaultrix_core) uses the
# standard library, ICU, libsodium, nlohmann/json, expat, libxlsxwriter and liboath only, so it may
# include neither a Qt header (<QString>, <QtCore/QString>, <qglobal.h>, ...) nor a header of src/gui. Names every offending file and
# include and exits with 1; exits with 0 when there is none.
# Usage: tools/check-core.sh [source folder, src/ of this repository by default]
set -euo pipefail
src=${1:-"$(dirname "$0")/../src"}
core="$src/core"
if [ ! -d "$core" ]; then
  echo "check-core: no folder $core" >&2
  exit 2
fi

found=0
while IFS= read -r -d '' file; do
  line_no=0
  while IFS= read -r line || [ -n "$line" ]; do
    line_no=$((line_no + 1))
    [[ $line =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*([\<\"])([^\>\"]*)[\>\"] ]] || continue
    header=${BASH_REMATCH[2]}
    reason=
    if [[ ${BASH_REMATCH[1]} == '<' && ( $header =~ ^Q || $header =~ ^q[a-z0-9_]*\.h$ ) ]]; then
      reason="a Qt header"
    elif [[ $header =~ (^|/)gui/ ]]; then
      reason="a header of src/gui"
    fi
    if [ -n "$reason" ]; then
      echo "$(basename "$src")/${file#"$src"/}:$line_no: includes $reason: ${line#"${line%%[![:space:]]*}"}" >&2
      found=1
    fi
  done < "$file"
done < <(find "$core" -type f \( -name '*.h' -o -name '*.hpp' -o -name '*.cpp' -o -name '*.inc' \) -print0 | sort -z)

if [ "$found" = 1 ]; then
  echo "src/core is vaultrix_core, which has no Qt and no window: move the file to src/gui," \
       "or move the Qt part out of it." >&2
  exit 1
fi
echo "src/core includes no Qt header and no header of src/gui"
