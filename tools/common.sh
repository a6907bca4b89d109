# Shared by run.sh and test.sh: install what is missing, then configure and build.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${MERIVANE_BUILD:-$ROOT/build}"

# What the programs need: compiler and build tools, Qt, the Firebird client library with the
# embedded engine and its tools, fonts, Qt's translations.
PACKAGES=(g++ cmake ninja-build ccache pkg-config qt6-base-dev
          libfbclient2 firebird3.0-server-core firebird3.0-utils firebird-dev
          libxlsxwriter-dev libcurl4-openssl-dev libsodium-dev
          fonts-liberation fonts-dejavu-core fontconfig qt6-translations-l10n xdg-utils)
# What the tests need besides: a Firebird server they start on loopback, and the tools that
# read back PDF and .xlsx files.
TEST_PACKAGES=(firebird3.0-server poppler-utils unzip)

# The embedded engine keeps its lock files in /tmp/firebird, which the server package gives to
# its own group; a user outside that group gets a lock folder of their own. It is the same folder
# in every session (a desktop, a terminal, cron), since every program that opens the database
# must use the same one.
use_own_lock_folder() {
  if [ -z "${FIREBIRD_LOCK:-}" ] && [ "$(id -u)" -ne 0 ] && ! id -nG | grep -qw firebird; then
    export FIREBIRD_LOCK="/tmp/merivane-firebird-$(id -u)"
    mkdir -p -m 700 "$FIREBIRD_LOCK"
    if [ ! -O "$FIREBIRD_LOCK" ]; then
      echo "$FIREBIRD_LOCK belongs to another user; remove it or set FIREBIRD_LOCK to a folder of yours" >&2
      exit 1
    fi
  fi
}

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

# The server package starts and enables a service on port 3050 when it is installed. The tests
# start servers of their own, so while it is installed no service may start (policy-rc.d answers
# 101, as in a container), and afterwards the service is left disabled.
POLICY=/usr/sbin/policy-rc.d
POLICY_OURS=
hold_services() {
  if [ ! -e "$POLICY" ]; then
    as_root sh -c "printf '#!/bin/sh\nexit 101\n' > $POLICY.merivane && chmod 755 $POLICY.merivane && mv $POLICY.merivane $POLICY"
    POLICY_OURS=1
    trap release_services EXIT
  fi
}
release_services() {
  if [ -n "$POLICY_OURS" ]; then
    as_root rm -f "$POLICY"
    POLICY_OURS=
  fi
}
disable_server_service() {
  if command -v systemctl >/dev/null; then
    as_root systemctl disable --quiet firebird3.0.service || true
  fi
  # Also where systemd is not installed yet (a container, a chroot): its record of the units
  # to enable at installation.
  if command -v deb-systemd-helper >/dev/null; then
    as_root deb-systemd-helper disable firebird3.0.service || true
  fi
  if [ -x /etc/init.d/firebird3.0 ] && command -v update-rc.d >/dev/null; then
    as_root update-rc.d firebird3.0 disable || true
  fi
}

# install_missing PACKAGE...: installs those not yet installed. The package manager's output goes
# to $BUILD/install.log; the terminal gets one line per step.
install_missing() {
  local missing=() p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -gt 0 ] || return 0
  mkdir -p "$BUILD"
  local log="$BUILD/install.log" server=
  : > "$log"
  for p in "${missing[@]}"; do [ "$p" = firebird3.0-server ] && server=1; done
  step() {
    local what="$1"; shift
    echo "$what"
    if ! "$@" >>"$log" 2>&1; then
      echo "  failed; the package manager's output is in $log:" >&2
      tail -n 15 "$log" >&2
      exit 1
    fi
  }
  echo "Installing ${#missing[@]} packages (output in $log): ${missing[*]}"
  step "  updating the package lists" as_root apt-get update
  if [ -n "$server" ]; then hold_services; fi
  step "  downloading and installing" as_root env DEBIAN_FRONTEND=noninteractive \
    apt-get install -y "${missing[@]}"
  if [ -n "$server" ]; then
    release_services
    step "  leaving the Firebird server's service disabled (the tests start their own)" disable_server_service
  fi
}

# Qt's code generators miss a form or Q_OBJECT header that is new since the last build until
# their stamps are gone; they are removed only when the list of such files has changed, so that
# a build with nothing changed does nothing.
refresh_generators_on_new_files() {
  local list="$BUILD/.merivane-generated-inputs" now
  now="$(cd "$ROOT" && find . -path ./build -prune -o -path "./${BUILD#"$ROOT"/}" -prune -o \
           \( -name '*.ui' -o -name '*.h' -o -name '*.qrc' \) -print 2>/dev/null | LC_ALL=C sort)"
  if [ ! -f "$list" ] || [ "$(cat "$list")" != "$now" ]; then
    find "$BUILD" -path '*_autogen/timestamp' -delete 2>/dev/null || true
    printf '%s\n' "$now" > "$list"
  fi
}

build() {
  # Under CI (CI=true) a compiler warning fails the build.
  local options=()
  if [ "${CI:-}" = true ]; then options+=(-DMERIVANE_WERROR=ON); fi
  if [ ! -f "$BUILD/build.ninja" ] || [ ${#options[@]} -gt 0 ]; then
    cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${options[@]}"
  fi
  refresh_generators_on_new_files
  cmake --build "$BUILD" --parallel "$(nproc)" "$@"
}
