#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs, with apt-get, whichever of the packages Tavorin needs are missing.
# Usage: tools/setup-debian.sh build|test|deb|cross-qt|windows|stress
set -euo pipefail

build=(cmake ninja-build g++ qt6-base-dev qt6-base-dev-tools libgl-dev pkgconf libxcb1-dev python3 fonts-dejavu-core)
# The static Qt for Windows is configured with CMake and built from Debian's
# source; its host tools (moc, rcc, uic) are Debian's own.
cross_qt=(cmake ninja-build g++-mingw-w64-x86-64-posix qt6-base-dev qt6-base-dev-tools
          dpkg-dev xz-utils perl python3)
# The Debian package, and the tools that check it.
deb=("${build[@]}" build-essential debhelper dpkg-dev)
deb_checks=(lintian man-db groff-base diffoscope-minimal)
# Cross build, installer and checks of the Windows program under Wine.
windows=("${cross_qt[@]}" nsis zip wine wine64 xvfb xauth x11-utils xdotool imagemagick
         icoutils libxml2-utils binutils-mingw-w64-x86-64 fonts-dejavu-core python3-xlib python3-pil)
case "${1:-build}" in
    build) wanted=("${build[@]}" xvfb xauth) ;;
    test)  wanted=("${build[@]}" xvfb xauth pkgconf libxcb1-dev libxcb-xtest0-dev libxcb-res0-dev
                  binutils-mingw-w64-x86-64 libxml2-utils desktop-file-utils appstream dpkg-dev file
                  python3 valgrind orca at-spi2-core dbus-x11 python3-pyatspi openbox x11-utils "${deb[@]}" "${deb_checks[@]}"
                  tesseract-ocr tesseract-ocr-fra unzip git osslsigncode openssl "${windows[@]}"
                  xfwm4 dbus-daemon weston xwayland qt6-wayland qt6-gtk-platformtheme gnome-themes-extra
                  qt6-base-private-dev) ;;
    deb) wanted=("${deb[@]}") ;;
    cross-qt) wanted=("${cross_qt[@]}") ;;
    windows) wanted=("${windows[@]}") ;;
    stress) wanted=(stress-ng python3) ;;
    *) echo "usage: $0 build|test|deb|cross-qt|windows|stress" >&2; exit 2 ;;
esac

missing=()
for pkg in "${wanted[@]}"; do
    status=$(dpkg-query -W -f='${db:Status-Status}' "$pkg" 2>/dev/null || true)
    [ "$status" = installed ] || missing+=("$pkg")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
