#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Fails when a translation file is stale: when lupdate, run on a copy, would
# change it (a text of the program is new, changed or gone), or when a text is
# left untranslated. scripts/update-translations.sh brings the files up to date.
set -euo pipefail
cd "$(dirname "$0")/.."
copy=$(mktemp -d)
trap 'rm -rf "$copy"' EXIT
cp translations/dovrane_*.ts "$copy/"
TRANSLATIONS=$copy bash scripts/update-translations.sh
status=0
for file in translations/dovrane_*.ts; do
  if ! diff -u "$file" "$copy/$(basename "$file")"; then
    echo "$file is stale: run scripts/update-translations.sh and translate what it marks unfinished" >&2
    status=1
  fi
  if grep -q 'type="unfinished"' "$file"; then
    echo "$file has untranslated texts:" >&2
    grep -B2 'type="unfinished"' "$file" | grep '<source>' >&2
    status=1
  fi
done
files=(translations/dovrane_*.ts)
[ "$status" = 0 ] && echo "Translations: ${#files[@]} files up to date"
exit "$status"
