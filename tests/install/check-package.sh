#!/usr/bin/env bash
# Builds the Debian package of the build folder given (build/ by default) into <build>/package
# and checks it: its name, exactly the files it installs and their modes, its fields (the
# linked libraries' packages and the plugins Qt loads at run time, nothing for building, no
# maintainer scripts), the menu entry and the manual page. Then the packaged program is
# unpacked into a scratch root and started once, offscreen and with a scratch home, by a
# preloaded user who leaves at once (the program block's libleaving_user.so).
set -euo pipefail

build=${1:-build}
out=$build/package
fail() {
  echo "check-package: $*" >&2
  exit 1
}

command -v cpack >/dev/null || fail "cpack is missing"
command -v dpkg-shlibdeps >/dev/null || fail "dpkg-shlibdeps is missing (Debian package dpkg-dev)"
[ -f "$build/CPackConfig.cmake" ] || fail "$build is not a configured build folder"

rm -rf "$out"
mkdir -p "$out"
if ! cpack --config "$build/CPackConfig.cmake" -B "$out" > "$out/cpack.log" 2>&1; then
  cat "$out/cpack.log" >&2
  fail "cpack could not build the package (the log is above)"
fi
shopt -s nullglob
debs=("$out"/*.deb)
shopt -u nullglob
[ ${#debs[@]} -eq 1 ] || fail "expected one package in $out, found ${#debs[@]}"
deb=${debs[0]}

# The Debian name: <package>_<version>_<architecture>.deb, the version the project's.
version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$build/CPackConfig.cmake")
[ -n "$version" ] || fail "no CPACK_PACKAGE_VERSION in $build/CPackConfig.cmake"
arch=$(dpkg --print-architecture)
[ "$(basename "$deb")" = "vaultrix_${version}_${arch}.deb" ] ||
  fail "the package is named $(basename "$deb"), not vaultrix_${version}_${arch}.deb"

# Exactly these files (directories aside), owned by root, the program alone executable.
expected="./usr/bin/vaultrix
./usr/share/applications/vaultrix.desktop
./usr/share/doc/vaultrix/copyright
./usr/share/icons/hicolor/32x32/apps/vaultrix.png
./usr/share/man/man1/vaultrix.1.gz
./usr/share/vaultrix/vrix.html"
listing=$(dpkg-deb -c "$deb")
files=$(awk '$1 !~ /^d/ { print $6 }' <<<"$listing" | sort)
if [ "$files" != "$expected" ]; then
  diff <(echo "$expected") <(echo "$files") >&2 || true
  fail "the package does not hold exactly the expected files ('<' missing, '>' unexpected)"
fi
while read -r mode owner _ _ _ path _; do
  [ "$owner" = root/root ] || fail "$path is owned by $owner, not root/root"
  case "$mode:$path" in
    d*) [ "$mode" = drwxr-xr-x ] || fail "the folder $path has mode $mode" ;;
    *:./usr/bin/vaultrix) [ "$mode" = -rwxr-xr-x ] || fail "$path has mode $mode" ;;
    *) [ "$mode" = -rw-r--r-- ] || fail "$path has mode $mode" ;;
  esac
done <<<"$listing"

# The fields.
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = vaultrix ] || fail "Package is '$(field Package)'"
[ "$(field Version)" = "$version" ] || fail "Version is '$(field Version)', not $version"
[ "$(field Architecture)" = "$arch" ] || fail "Architecture is '$(field Architecture)'"
[ "$(field Section)" = utils ] || fail "Section is '$(field Section)', not utils"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
description=$(field Description)
summary=$(sed -n 1p <<<"$description")
long=$(sed -n '2,$p' <<<"$description" | sed 's/^ //')
[ -n "$summary" ] && [ -n "$long" ] || fail "the Description lacks its summary or its long part"
[ "$(sed -n 1p <<<"$long")" != "$summary" ] || fail "the long Description repeats the summary"
depends=$(field Depends)
# Each name as a whole item of the list (an alternative or a version may follow it).
names=$(tr ',|' '\n\n' <<<"$depends" | sed 's/(.*//; s/[[:space:]]//g' | sort -u)
for package in libc6 'libstdc\+\+6' libqt6core6 libqt6gui6 libqt6widgets6 libqt6printsupport6 \
               'libsodium[0-9]+' 'libxlsxwriter[0-9a-z.]*' 'libicu[0-9]+' qt6-qpa-plugins; do
  grep -qxE "$package" <<<"$names" || fail "Depends lacks $package: $depends"
done
if grep -qE -- '-dev$' <<<"$names"; then
  fail "Depends names a package for building: $depends"
fi
grep -qx qt6-translations-l10n < <(field Recommends | tr ',|' '\n\n' | sed 's/[[:space:]]//g') ||
  fail "Recommends lacks the Japanese Qt translations: $(field Recommends)"
# Nothing but the fields and the checksums: no maintainer script, so removing or purging the
# package touches nothing but its own files.
control=$(dpkg-deb --ctrl-tarfile "$deb" | tar -t | grep -v '/$' | sed 's|^\./||' | sort | tr '\n' ' ')
[ "$control" = "control md5sums " ] ||
  fail "the package's control part holds more than control and md5sums: $control"

# What the files hold.
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$deb" "$root/unpacked"
desktop-file-validate --no-hints "$root/unpacked/usr/share/applications/vaultrix.desktop" ||
  fail "desktop-file-validate refuses the menu entry"
gzip -t "$root/unpacked/usr/share/man/man1/vaultrix.1.gz" || fail "the manual page is not gzipped"
zcat "$root/unpacked/usr/share/man/man1/vaultrix.1.gz" | grep -q '^\.TH VAULTRIX 1 ' ||
  fail "the manual page has no .TH VAULTRIX 1 line"
if readelf -S "$root/unpacked/usr/bin/vaultrix" | grep -q '\.debug_info'; then
  fail "the packaged program is not stripped"
fi

# The packaged program starts: it takes its help document from the unpacked share folder and
# keeps its data in the scratch home, never beside itself.
user=$(find "$build" -name libleaving_user.so -not -path "$out/*" -print -quit)
if [ -z "$user" ]; then
  # Under CI the start is part of the check: a package that was not started has not passed.
  [ "${CI:-}" != true ] ||
    fail "libleaving_user.so is not built in $build, so the packaged program cannot be started (CI=true)"
  echo "check-package: libleaving_user.so is not built in $build; the packaged program was not started"
  exit 0
fi
user=$(realpath "$user")
home=$root/home
mkdir -p "$home" "$root/runtime"
chmod 700 "$root/runtime"
status=0
env QT_QPA_PLATFORM=offscreen HOME="$home" XDG_DATA_HOME="$home/data" \
    XDG_CONFIG_HOME="$home/config" XDG_CACHE_HOME="$home/cache" XDG_RUNTIME_DIR="$root/runtime" \
    LD_PRELOAD="$user" timeout -s KILL 60 "$root/unpacked/usr/bin/vaultrix" \
    > /dev/null 2> "$root/windows.log" || status=$?
if [ $status -ne 0 ]; then
  cat "$root/windows.log" >&2
  fail "the packaged program ended with status $status (its output is above)"
fi
# A first start: the master password is asked for, then the main window opens; closing it
# writes the window's place into the user's data folder.
grep -qx 'shown: MainWindow' "$root/windows.log" || {
  cat "$root/windows.log" >&2
  fail "the packaged program ended without opening its main window (its output is above)"
}
[ ! -e "$root/unpacked/usr/bin/data" ] || fail "the packaged program made a data folder beside itself"
[ -f "$home/data/vaultrix/data/setting.ini" ] ||
  fail "the packaged program wrote no setting.ini into the user's data folder ($home/data/vaultrix/data)"
echo "check-package: $deb holds the expected files and fields, and its program starts" \
     "($(grep '^shown: ' "$root/windows.log" | sed 's/^shown: //; s/ .*//' | tr '\n' ' ' | sed 's/ $//'))"
