#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the whole test suite.
source "$(dirname "${BASH_SOURCE[0]}")/tools/common.sh"
install_missing "${PACKAGES[@]}" "${TEST_PACKAGES[@]}"
use_own_lock_folder
build
cd "$BUILD"
ctest --output-on-failure -j"$(nproc)" "$@"
