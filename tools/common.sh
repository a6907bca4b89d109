# Shared by run.sh and test.sh: install what is missing, then configure and build.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${MERIVANE_BUILD:-$ROOT/build}"

PACKAGES=(g++ cmake ninja-build ccache pkg-config qt6-base-dev
          libfbclient2 firebird3.0-server-core firebird3.0-utils firebird-dev firebird3.0-server
          libxlsxwriter-dev libcurl4-openssl-dev libsodium-dev poppler-utils unzip
          fonts-liberation fonts-dejavu-core fontconfig qt6-translations-l10n xdg-utils)

# The embedded engine keeps its lock files in /tmp/firebird, which the server package gives to
# its own group; a user outside that group gets a lock folder of their own.
use_own_lock_folder() {
  if [ -z "${FIREBIRD_LOCK:-}" ] && [ "$(id -u)" -ne 0 ] && ! id -nG | grep -qw firebird; then
    export FIREBIRD_LOCK="${XDG_RUNTIME_DIR:-/tmp}/merivane-firebird-$(id -u)"
    mkdir -p "$FIREBIRD_LOCK"
  fi
}

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

install_missing() {
  local missing=()
  for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    as_root apt-get update -qq
    # The server package must not start a service of its own here: tests start theirs.
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
  fi
}

build() {
  # Under CI (CI=true) a compiler warning fails the build.
  local options=()
  if [ "${CI:-}" = true ]; then options+=(-DMERIVANE_WERROR=ON); fi
  if [ ! -f "$BUILD/build.ninja" ] || [ ${#options[@]} -gt 0 ]; then
    cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${options[@]}"
  fi
  # Forms and Q_OBJECT headers added since the last build are picked up by Qt's code
  # generators only when their stamps are gone; regenerating is quick.
  find "$BUILD" -path '*_autogen/timestamp' -delete 2>/dev/null || true
  cmake --build "$BUILD" --parallel "$(nproc)" "$@"
}
