#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package of Dovrane from a Release build:
#   bash scripts/build-deb.sh
# The package lands in build/deb/ (its path is printed last); install it with
#   sudo apt-get install ./build/deb/dovrane_<version>_<arch>.deb
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset deb
cmake --build --preset deb -j"$(nproc)"
(cd build/deb && cpack -G DEB)
ls "$PWD"/build/deb/dovrane_*.deb
