#!/usr/bin/env bash
# Installs what is missing, builds the programs, and starts Merivane in a working folder
# (MERIVANE_WORK, by default ~/.local/share/merivane). On first run it creates there an embedded
# database and its DATA.INI; with --database host:/path/Bddados.gdb (or MERIVANE_DATABASE) it
# writes a DATA.INI for that server's database instead and creates nothing locally.
#   ./run.sh [--database host[/port]:/path/Bddados.gdb] [program arguments...]
source "$(dirname "${BASH_SOURCE[0]}")/tools/common.sh"
DATABASE="${MERIVANE_DATABASE:-}"
case "${1:-}" in
  --database) DATABASE="${2:?--database needs host:/path/Bddados.gdb}"; shift 2 ;;
  --database=*) DATABASE="${1#--database=}"; shift ;;
esac
install_missing "${PACKAGES[@]}"
use_own_lock_folder
build --target Merivane merivane-createdb Backup
WORK="${MERIVANE_WORK:-$HOME/.local/share/merivane}"
mkdir -p "$WORK"
WORK="$(cd "$WORK" && pwd)"
INI="$WORK/DATA.INI"
if [ -n "$DATABASE" ]; then
  if ! grep -qxF "Database=$DATABASE"$'\r' "$INI" 2>/dev/null; then
    echo "Connection settings for $DATABASE: $INI"
    "$BUILD/core/schema/merivane-createdb" --existing --data-ini "$INI" "$DATABASE"
  fi
elif [ ! -f "$WORK/Bddados.gdb" ] && { [ ! -f "$INI" ] || grep -qxF "Database=$WORK/Bddados.gdb"$'\r' "$INI"; }; then
  echo "First run: creating the database in $WORK"
  "$BUILD/core/schema/merivane-createdb" --data-ini "$INI" "$WORK/Bddados.gdb"
elif [ ! -f "$INI" ]; then
  "$BUILD/core/schema/merivane-createdb" --existing --data-ini "$INI" "$WORK/Bddados.gdb"
fi
cd "$WORK"
export MERIVANE_HOME="$WORK"
exec "$BUILD/app/Merivane" "$@"
