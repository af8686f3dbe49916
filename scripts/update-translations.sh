#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Brings every translation file (translations/dovrane_<language>.ts) up to date
# with the program's texts: lupdate reads the texts the program translates
# (tr() and QCoreApplication::translate()) from its sources. A new text comes
# in unfinished, a text no longer used goes. Run it after changing a text, and
# give the translators the changed files. Names a new language to start its
# file: bash scripts/update-translations.sh fr
set -euo pipefail
cd "$(dirname "$0")/.."
LUPDATE=${LUPDATE:-/usr/lib/qt6/bin/lupdate}
TRANSLATIONS=${TRANSLATIONS:-translations}
for language in "$@"; do
  [[ $language =~ ^[a-z]{2,3}(_[A-Z]{2})?$ ]] || { echo "not a language code: $language" >&2; exit 2; }
  [ -e "$TRANSLATIONS/dovrane_$language.ts" ] || printf '%s\n' '<?xml version="1.0" encoding="utf-8"?>' \
    '<!DOCTYPE TS>' "<TS version=\"2.1\" language=\"$language\" sourcelanguage=\"en\">" '</TS>' \
    >"$TRANSLATIONS/dovrane_$language.ts"
done
# Without line numbers: a change elsewhere in a file leaves the translations as they are.
"$LUPDATE" -silent -locations none -no-obsolete -extensions cpp,h -I . \
  app bar core dialogs platform runner widgets -ts "$TRANSLATIONS"/dovrane_*.ts
