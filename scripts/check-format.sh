#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Fails, naming the files, when a C++ file of the project drifts from the
# style in .clang-format (fix with: cmake --build <build folder> --target
# format, or scripts/format.sh, or clang-format -i <file>...), or when a
# source file or script does not name its licence.
set -euo pipefail
cd "$(dirname "$0")/.."
# A few files per clang-format call, on every core; each drifting file is
# named in clang-format's own messages.
status=0
report=$(git ls-files -z -- '*.cpp' '*.h' | xargs -0 -n 16 -P "$(nproc)" clang-format --dry-run --Werror 2>&1) || status=$?
drifting=$(sed -n 's/^\(.*\):[0-9]*:[0-9]*: error: code should be clang-formatted.*/\1/p' <<<"$report" | sort -u)
if [ -n "$drifting" ]; then
  echo "These files are not formatted by .clang-format (run clang-format -i on them):" >&2
  while IFS= read -r file; do echo "  $file"; done <<<"$drifting" >&2
  exit 1
fi
if [ "$status" != 0 ]; then
  echo "clang-format failed:" >&2
  echo "$report" >&2
  exit 1
fi
echo "Formatting: $(git ls-files -- '*.cpp' '*.h' | wc -l) C++ files match .clang-format"

# Every source file and script names its licence near its top, after the
# shebang where it has one.
sources=(-- '*.cpp' '*.h' '*.sh' '*.py' '*CMakeLists.txt' '*.cmake' .ci/run)
unlicensed=()
while IFS= read -r -d '' file; do
  head -n 2 "$file" | grep -q 'SPDX-License-Identifier: GPL-3.0-or-later' || unlicensed+=("$file")
done < <(git ls-files -z "${sources[@]}")
if [ ${#unlicensed[@]} -gt 0 ]; then
  echo "These files lack the line 'SPDX-License-Identifier: GPL-3.0-or-later' in their first two lines:" >&2
  printf '  %s\n' "${unlicensed[@]}" >&2
  exit 1
fi
echo "Licence: $(git ls-files "${sources[@]}" | wc -l) files name theirs"
