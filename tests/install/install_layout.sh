#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the build into a temporary prefix and checks what a desktop finds
# there with the real validators: the desktop entry (desktop-file-validate),
# the metainfo (appstreamcli), the manual page (man with warnings), the icons,
# the copyright and changelog; then builds the Debian package and checks it
# with lintian, which must find no error and no warning.
#   install_layout.sh BUILD-DIR
set -euo pipefail
BUILD=${1:?usage: $0 build-dir}
PREFIX=$(mktemp -d /tmp/dovrane-install.XXXXXX)
trap 'rm -rf "$PREFIX"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$BUILD" --prefix "$PREFIX" >/dev/null
id=org.dovrane.Dovrane
share=$PREFIX/share

[ -x "$PREFIX/bin/dovrane" ] || fail "no bin/dovrane"
version=$(env -u DISPLAY "$PREFIX/bin/dovrane" --version | sed -n 's/^Dovrane //p')
[ -n "$version" ] || fail "the installed program does not tell its version"

desktop=$share/applications/$id.desktop
[ -f "$desktop" ] || fail "no desktop entry"
messages=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop-file-validate: $messages"
[ -z "$messages" ] || fail "desktop-file-validate says: $messages"
grep -qx "Icon=$id" "$desktop" || fail "the desktop entry does not name the icon $id"
grep -qx "Exec=dovrane" "$desktop" || fail "the desktop entry does not start dovrane"

icons=$share/icons/hicolor
[ -s "$icons/scalable/apps/$id.svg" ] || fail "no scalable icon"
for size in 16 24 32 48 64 128 256; do
  png=$icons/${size}x$size/apps/$id.png
  [ -s "$png" ] || fail "no ${size}x$size icon"
  [ "$(identify -format '%w %h' "$png")" = "$size $size" ] || fail "$png is $(identify -format '%w x %h' "$png")"
done
# All sizes are drawn from the one SVG: the 256-pixel icon looks like it.
rsvg-convert --width=256 --height=256 "$icons/scalable/apps/$id.svg" -o "$PREFIX/from-svg.png"
difference=$(compare -metric AE "$PREFIX/from-svg.png" "$icons/256x256/apps/$id.png" null: 2>&1 || true)
[ "$difference" = 0 ] || fail "the 256-pixel icon differs from the SVG in $difference pixels"

metainfo=$share/metainfo/$id.metainfo.xml
[ -f "$metainfo" ] || fail "no metainfo"
messages=$(appstreamcli validate --no-net --strict "$metainfo" 2>&1) || fail "appstreamcli: $messages"
grep -q "<release version=\"$version\" date=\"[0-9-]*\"" "$metainfo" || fail "the metainfo has no release $version"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" || fail "the metainfo does not launch $id.desktop"
grep -q '<screenshot type="default">' "$metainfo" || fail "the metainfo has no screenshot"

man_page=$share/man/man1/dovrane.1.gz
[ -f "$man_page" ] || fail "no manual page"
warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$man_page" 2>&1 >/dev/null)
[ -z "$warnings" ] || fail "man warns: $warnings"
text=$(LC_ALL=C.UTF-8 MANWIDTH=200 man -l "$man_page" 2>/dev/null | sed 's/.\x08//g')
for option in $(env -u DISPLAY "$PREFIX/bin/dovrane" --help | grep -o -- '--[a-z-]*' | sort -u); do
  [ "$option" = --help-all ] && continue
  grep -q -- "$option" <<<"$text" || fail "the manual page does not document $option"
done
for topic in Dovrane.ini SIGTERM SIGKILL "dovrane --open" "Dovrane $version" XDG_RUNTIME_DIR; do
  grep -qF -- "$topic" <<<"$text" || fail "the manual page does not mention $topic"
done
doc=$share/doc/dovrane
[ -f "$doc/copyright" ] || fail "no copyright file"
head -1 "$doc/copyright" | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
  fail "the copyright file is not in the machine-readable format"
grep -qx 'License: GPL-3+' "$doc/copyright" || fail "the copyright file names no GPL-3+ licence"
[ -f "$doc/changelog.gz" ] || fail "no changelog"
zcat "$doc/changelog.gz" | head -1 | grep -q "^dovrane ($version) " ||
  fail "the changelog's latest entry is not for version $version: $(zcat "$doc/changelog.gz" | head -1)"
grep -q '<project_license>GPL-3.0-or-later</project_license>' "$metainfo" || fail "the metainfo names no licence"

# The Debian package, as scripts/build-deb.sh makes it, judged by lintian.
(cd "$BUILD" && cpack -G DEB -B "$PREFIX/deb" >"$PREFIX/cpack.log" 2>&1) || fail "cpack: $(tail -5 "$PREFIX/cpack.log")"
deb=$(ls "$PREFIX"/deb/dovrane_*.deb)
listing=$(dpkg-deb --contents "$deb")
for file in ./usr/share/doc/dovrane/copyright ./usr/share/doc/dovrane/changelog.gz ./usr/bin/dovrane; do
  grep -q " $file\$" <<<"$listing" || fail "the package lacks $file"
done
report=$(lintian --fail-on error,warning --tag-display-limit 0 "$deb" 2>&1) || fail "lintian: $report"
grep -E '^[EW]: ' <<<"$report" && fail "lintian reports errors or warnings"
echo "passed"
