#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test through CTest.
set -euo pipefail
cd "$(dirname "$0")"
source tools/setup/common.sh

pelmora_install_packages
pelmora_build -DPELMORA_WERROR=ON

# Includes must follow the library graph of the build files.
python3 tools/check_includes.py build

export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
ctest --test-dir build --output-on-failure -j"$(nproc 2>/dev/null || echo 2)" "$@"
