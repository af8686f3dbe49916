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
tools=$PWD/build/test/tests/e2e

# Runs the end-to-end script $3 with the settings after it, its screenshots
# and log in build/desktops/$2, and prints its result as $1.
check() {
  local name=$1 artifacts=$PWD/build/desktops/$2 script=$3
  shift 3
  rm -rf "$artifacts"
  mkdir -p "$artifacts"
  if env E2E_ARTIFACTS="$artifacts" "$@" bash "tests/e2e/$script.sh" build/test/app/dovrane >"$artifacts/log" 2>&1; then
    echo "$name: passed"
    passed=$((passed + 1))
  else
    echo "$name: FAILED ($(grep -m1 FAIL "$artifacts/log" || tail -n1 "$artifacts/log"))"
    failed=$((failed + 1))
  fi
}

for wm in "${desktops[@]}"; do
  check "$wm" "$wm" e2e_desktop E2E_WM="$wm" E2E_STARTS="${E2E_STARTS:-5}" KWINPOINTER="$tools/kwinpointer" \
    WLRPOINTER="$tools/wlrpointer" MUTTERPOINTER="$tools/mutterpointer"
done

# Startup notification and the focus of a program started from the bar.
for wm in kwin xfwm4; do
  [[ " ${desktops[*]} " == *" $wm "* ]] || continue
  check "$wm, a program started in front" "$wm-started-in-front" e2e_opener E2E_WM="$wm" \
    DRAGSOURCE="$tools/e2e_dragsource" STARTUPWATCH="$tools/e2e_startupwatch"
done

# The keyboard handed back under KWin (openbox and xfwm4 have it in the suite).
if [[ " ${desktops[*]} " == *" kwin "* ]]; then
  check "kwin, the keyboard handed back" kwin-keyboard-back e2e_activation E2E_WM=kwin
fi
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
