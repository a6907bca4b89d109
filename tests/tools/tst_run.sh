#!/usr/bin/env bash
# The run command as a new user meets it, with no terminal and the window offscreen: the first
# run creates the working folder's database and a private DATA.INI and brings the program up;
# a second run with nothing changed builds nothing; pointed at a server it writes DATA.INI for
# that server and creates no local database; SIGTERM and SIGINT end the program with a dialog up.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
T="$(mktemp -d)"
PROGRAM=
cleanup() {
  if [ -n "$PROGRAM" ] && kill -0 "$PROGRAM" 2>/dev/null; then kill -KILL "$PROGRAM"; fi
  rm -rf "$T"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; for f in "$T"/*.out; do [ -f "$f" ] && { echo "--- $f" >&2; cat "$f" >&2; }; done; exit 1; }

export MERIVANE_PWHASH_LIMITS=min QT_QPA_PLATFORM=offscreen
export MERIVANE_BUILD="${MERIVANE_BUILD:-$ROOT/build}"
EXE="$(readlink -f "$MERIVANE_BUILD/app/Merivane")"
unset MERIVANE_DATABASE MERIVANE_ADMIN_USER MERIVANE_ADMIN_PASSWORD

# Starts ./run.sh ARGS... detached from any terminal, output in $T/NAME.out; PROGRAM is its pid,
# which becomes the program's once run.sh hands over to it.
start() {
  local name="$1"; shift
  setsid "$ROOT/run.sh" "$@" </dev/null >"$T/$name.out" 2>&1 &
  PROGRAM=$!
}

# Waits until the program runs and handles SIGTERM and SIGINT (its start has set them up).
wait_program_up() {
  local i mask
  for i in $(seq 1 1200); do
    kill -0 "$PROGRAM" 2>/dev/null || fail "the program ended before it was up"
    if [ "$(readlink "/proc/$PROGRAM/exe" 2>/dev/null)" = "$EXE" ]; then
      mask=$(awk '/^SigCgt:/ {print $2}' "/proc/$PROGRAM/status")
      if (( (16#$mask >> 14) & 1 )) && (( (16#$mask >> 1) & 1 )); then return 0; fi
    fi
    sleep 0.1
  done
  fail "the program did not come up"
}

# Sends SIGNAL and expects the program to end by itself (not killed by the signal).
stop_with() {
  local sig="$1" i status
  kill "-$sig" "$PROGRAM"
  for i in $(seq 1 300); do
    if ! kill -0 "$PROGRAM" 2>/dev/null; then
      status=0; wait "$PROGRAM" || status=$?
      [ "$status" -lt 128 ] || fail "SIG$sig killed the program (status $status) instead of closing it"
      PROGRAM=
      return 0
    fi
    sleep 0.1
  done
  fail "the program did not end on SIG$sig"
}

# First run: a new working folder, the login dialog up.
export MERIVANE_WORK="$T/work"
start first
wait_program_up
[ -f "$T/work/Bddados.gdb" ] || fail "no database in the working folder"
[ "$(stat -c %a "$T/work/DATA.INI")" = 600 ] || fail "DATA.INI is not private"
grep -qxF "Database=$T/work/Bddados.gdb"$'\r' "$T/work/DATA.INI" || fail "DATA.INI names another database"
grep -q "senha gerada" "$T/first.out" || fail "the generated administrator password was not shown"
stop_with TERM

# A workstation of a server: DATA.INI for it, nothing local; the server does not answer, so the
# program waits at the connection prompt. Nothing changed since the first run: nothing is built.
export MERIVANE_WORK="$T/station"
start station --database 127.0.0.1/1:/srv/firebird/Bddados.gdb
wait_program_up
grep -qxF "Database=127.0.0.1/1:/srv/firebird/Bddados.gdb"$'\r' "$T/station/DATA.INI" || fail "DATA.INI does not name the server"
[ "$(stat -c %a "$T/station/DATA.INI")" = 600 ] || fail "DATA.INI is not private"
[ ! -e "$T/station/Bddados.gdb" ] || fail "a local database was created for a server workstation"
grep -q "no work to do" "$T/station.out" || fail "the second run built something"
stop_with INT
echo "ok"
