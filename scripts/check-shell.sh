#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Fails, naming the findings, when shellcheck finds fault with a shell script
# of the project: every *.sh file and every other tracked file that starts
# with a shell's #! line. Its settings are in .shellcheckrc.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts=()
while IFS= read -r -d '' file; do
  case $file in
    *.sh) scripts+=("$file") ;;
    *) head -n1 "$file" | grep -qE '^#!.*(/|env )(ba)?sh\b' && scripts+=("$file") ;;
  esac
done < <(git ls-files -z)
# A few scripts to each shellcheck, one per core: one shellcheck for all of
# them takes half a minute.
printf '%s\0' "${scripts[@]}" | xargs -0 -n 4 -P "$(nproc)" shellcheck
echo "Shell scripts: ${#scripts[@]} files pass shellcheck"
