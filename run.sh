#!/usr/bin/env bash
# Installs what is missing, builds, and starts Merivane on an embedded database in a
# working folder (MERIVANE_WORK, by default ~/.local/share/merivane), created on first run.
source "$(dirname "${BASH_SOURCE[0]}")/tools/common.sh"
install_missing
use_own_lock_folder
build --target Merivane merivane-createdb
WORK="${MERIVANE_WORK:-$HOME/.local/share/merivane}"
mkdir -p "$WORK"
if [ ! -f "$WORK/Bddados.gdb" ]; then
  echo "First run: creating the database in $WORK"
  "$BUILD/core/schema/merivane-createdb" --data-ini "$WORK/DATA.INI" "$WORK/Bddados.gdb"
fi
cd "$WORK"
export MERIVANE_HOME="$WORK"
exec "$BUILD/app/Merivane" "$@"
