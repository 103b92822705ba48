# Shared by ./run and ./test: installs the Debian packages that are missing, then configures
# and builds incrementally into build/.
set -euo pipefail

PACKAGES=(cmake ninja-build g++ pkg-config qt6-base-dev qt6-translations-l10n libicu-dev
          libgtest-dev libbenchmark-dev fonts-ipafont-gothic libxlsxwriter-dev unzip
          desktop-file-utils libsodium-dev libxcb1-dev xvfb
          zlib1g-dev nlohmann-json3-dev libexpat1-dev ccache liboath-dev)
# ./test also builds with clang for the fuzzers (libFuzzer comes with clang's runtime), and
# builds the Debian package (dpkg-shlibdeps finds the packages of the libraries it links;
# CPack's DEB generator needs `file` to find the binaries it hands over).
# keepassxc-cli is a real peer for the KeePass 2 XML export's round trip, oathtool for the
# one-time codes. clang-format checks the layout of the sources.
TEST_PACKAGES=(clang libclang-rt-14-dev strace dpkg-dev file keepassxc oathtool clang-format)

missing_packages() {
  local p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || echo "$p"
  done
}

# Installs what is missing of the packages given (by default PACKAGES).
ensure_packages() {
  local missing
  if [ $# -eq 0 ]; then set -- "${PACKAGES[@]}"; fi
  missing=$(missing_packages "$@" | tr '\n' ' ')
  [ -z "${missing// /}" ] && return 0
  local line="apt-get install -y --no-install-recommends $missing"
  if [ "$(id -u)" = 0 ]; then
    apt-get update -qq && DEBIAN_FRONTEND=noninteractive $line
  elif command -v sudo >/dev/null && sudo -n true 2>/dev/null; then
    sudo apt-get update -qq && sudo DEBIAN_FRONTEND=noninteractive $line
  else
    echo "Missing Debian packages. Install them with:" >&2
    echo "  sudo $line" >&2
    exit 1
  fi
}

build() {
  local target=${1:-all}
  if [ ! -f build/build.ninja ]; then
    cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVAULTRIX_WERROR=ON
  fi
  cmake --build build --target "$target" -- -j"$(nproc)"
}

# Configures (once) and builds the build folder $1 with the cache options that follow; the
# targets to build come after "--" (all when none).
build_folder() {
  local folder=$1
  shift
  local options=() targets=()
  while [ $# -gt 0 ] && [ "$1" != "--" ]; do options+=("$1"); shift; done
  [ $# -gt 0 ] && shift
  targets=("$@")
  if [ ! -f "$folder/build.ninja" ]; then
    cmake -S . -B "$folder" -G Ninja "${options[@]}"
  fi
  if [ ${#targets[@]} -eq 0 ]; then
    cmake --build "$folder" -- -j"$(nproc)"
  else
    cmake --build "$folder" --target "${targets[@]}" -- -j"$(nproc)"
  fi
}
