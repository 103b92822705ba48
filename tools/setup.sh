# Shared by ./run and ./test: installs the Debian packages that are missing, then configures
# and builds incrementally into build/.
set -euo pipefail

PACKAGES=(cmake ninja-build g++ pkg-config qt6-base-dev qt6-translations-l10n libicu-dev
          libgtest-dev libbenchmark-dev fonts-ipafont-gothic libxlsxwriter-dev unzip
          desktop-file-utils)

missing_packages() {
  local p
  for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || echo "$p"
  done
}

ensure_packages() {
  local missing
  missing=$(missing_packages | tr '\n' ' ')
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
    cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
  fi
  cmake --build build --target "$target" -- -j"$(nproc)"
}
