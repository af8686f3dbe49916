#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs every Debian package Dovrane needs to build, run, test and benchmark.
# Safe to run again: apt-get skips what is already there. Further packages
# named as arguments are installed with them.
set -euo pipefail

packages=(
  # build
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev libqt6svg6
  # translations: lupdate and lrelease with their CMake functions, and Qt's
  # own texts in other languages (run)
  qt6-l10n-tools qt6-tools-dev qt6-tools-dev-tools qt6-translations-l10n
  libglib2.0-dev zlib1g-dev libx11-dev
  # startup notification of the programs started (X11), and xcb's shape
  # extension (the bar's outline for drag sources)
  libstartup-notification0-dev libxcb-shape0-dev
  # tests: RandR monitors laid out on one Xvfb screen
  libxrandr-dev
  # install files and the Debian package: icon sizes, Depends from the binary
  librsvg2-bin gzip dpkg-dev
  # run: icon themes, MIME database, fonts
  adwaita-icon-theme hicolor-icon-theme shared-mime-info fonts-dejavu-core
  # tests: X server, window managers (i3 with its status line, KWin), tray
  # host, XFCE's panel along the top edge, X tools, screenshots
  xvfb xauth openbox fluxbox i3-wm i3status kwin-x11 xdotool trayer xfce4-panel x11-utils imagemagick
  # tests: Wayland sessions with their Xwayland (sway, run as a scratch user
  # made by useradd and entered through setpriv; cage; mutter's and KWin's),
  # X access for the test's tools (xhost), the compositors' own screenshots,
  # keys and pointer (grim, wtype, and helpers built on the Wayland client
  # library and KWin's fake-input protocol), KWin told to read its settings
  # again (dbus-send)
  sway cage mutter kwin-wayland xwayland x11-xserver-utils grim wtype passwd util-linux
  libwayland-dev libwayland-bin plasma-wayland-protocols dbus-bin
  # tests and benchmarks: a private session bus, synthetic clicks, X resources of a client
  dbus-daemon libxtst-dev xrestop
  # tests: the accessibility bus and a screen reader's view of it (AT-SPI)
  at-spi2-core python3-pyatspi
  # tests: GTK 3 and GTK 4 windows of the tests' own and Thunar to drag
  # from, also under xfwm4
  python3-gi gir1.2-gtk-3.0 gir1.2-gtk-4.0 thunar xfwm4 xfce4-settings
  # tests: a session manager on the session management library
  libsm-dev
  # the bar tells drag sources of its outline (the shape extension)
  libxext-dev
  # the installed layout's validators, and the Debian package's
  desktop-file-utils appstream man-db lintian
  # the format and shell-script checks
  clang-format shellcheck
  # fuzzing and benchmarks
  clang-14 libclang-rt-14-dev icoutils valgrind time
)
packages+=("$@")

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
