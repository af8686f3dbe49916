#!/usr/bin/env bash
# Fails, naming the files, when a C++ file of the project drifts from the
# style in .clang-format. Fix with: cmake --build <build folder> --target format
# (or scripts/format.sh, or clang-format -i <file>...).
set -euo pipefail
cd "$(dirname "$0")/.."
drifting=()
while IFS= read -r -d '' file; do
  clang-format --dry-run --Werror "$file" >/dev/null 2>&1 || drifting+=("$file")
done < <(git ls-files -z -- '*.cpp' '*.h')
if [ ${#drifting[@]} -gt 0 ]; then
  echo "These files are not formatted by .clang-format (run clang-format -i on them):" >&2
  printf '  %s\n' "${drifting[@]}" >&2
  exit 1
fi
echo "Formatting: $(git ls-files -- '*.cpp' '*.h' | wc -l) C++ files match .clang-format"
