#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks the bar under every desktop that runs here, each started several
# times; under the X window managers that prevent focus stealing (KWin,
# xfwm4), that a program started from the bar comes up in front with the
# focus; and under KWin that the folding bar hands the keyboard back:
# scripts/test-desktops.sh [window manager...]
# Prints one line per desktop and ends non-zero when one failed. Screenshots
# of each run go to build/desktops/<window manager>/.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-desktops.sh
cmake --preset test
cmake --build --preset test -j"$(nproc)" --target dovrane kwinpointer mutterpointer wlrpointer e2e_dragsource \
  e2e_startupwatch

desktops=("$@")
[ ${#desktops[@]} -gt 0 ] || desktops=(openbox xfwm4 i3 fluxbox icewm kwin mutter kwin-wayland mutter-wayland sway)
passed=0 failed=0
for wm in "${desktops[@]}"; do
  artifacts=$PWD/build/desktops/$wm
  rm -rf "$artifacts"
  mkdir -p "$artifacts"
  if E2E_WM=$wm E2E_STARTS=${E2E_STARTS:-5} E2E_ARTIFACTS=$artifacts KWINPOINTER=$PWD/build/test/tests/e2e/kwinpointer \
    WLRPOINTER=$PWD/build/test/tests/e2e/wlrpointer MUTTERPOINTER=$PWD/build/test/tests/e2e/mutterpointer \
    bash tests/e2e/e2e_desktop.sh build/test/app/dovrane >"$artifacts/log" 2>&1; then
    echo "$wm: passed"
    passed=$((passed + 1))
  else
    echo "$wm: FAILED ($(grep -m1 FAIL "$artifacts/log" || tail -n1 "$artifacts/log"))"
    failed=$((failed + 1))
  fi
done

# Startup notification and the focus of a program started from the bar.
for wm in kwin xfwm4; do
  [[ " ${desktops[*]} " == *" $wm "* ]] || continue
  artifacts=$PWD/build/desktops/$wm-started-in-front
  rm -rf "$artifacts"
  mkdir -p "$artifacts"
  if E2E_WM=$wm E2E_ARTIFACTS=$artifacts DRAGSOURCE=$PWD/build/test/tests/e2e/e2e_dragsource \
    STARTUPWATCH=$PWD/build/test/tests/e2e/e2e_startupwatch \
    bash tests/e2e/e2e_opener.sh build/test/app/dovrane >"$artifacts/log" 2>&1; then
    echo "$wm, a program started in front: passed"
    passed=$((passed + 1))
  else
    echo "$wm, a program started in front: FAILED ($(grep -m1 FAIL "$artifacts/log" || tail -n1 "$artifacts/log"))"
    failed=$((failed + 1))
  fi
done
# The keyboard handed back under KWin (openbox and xfwm4 have it in the suite).
if [[ " ${desktops[*]} " == *" kwin "* ]]; then
  artifacts=$PWD/build/desktops/kwin-keyboard-back
  rm -rf "$artifacts"
  mkdir -p "$artifacts"
  if E2E_WM=kwin E2E_ARTIFACTS=$artifacts bash tests/e2e/e2e_activation.sh build/test/app/dovrane >"$artifacts/log" 2>&1; then
    echo "kwin, the keyboard handed back: passed"
    passed=$((passed + 1))
  else
    echo "kwin, the keyboard handed back: FAILED ($(grep -m1 FAIL "$artifacts/log" || tail -n1 "$artifacts/log"))"
    failed=$((failed + 1))
  fi
fi
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
