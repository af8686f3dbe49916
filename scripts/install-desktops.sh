#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the further desktops that scripts/test-desktops.sh checks the bar
# under, beyond those of the test suite (scripts/install-deps.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
exec bash scripts/install-deps.sh xfwm4 xfce4-settings icewm
