#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs, with apt-get, whichever of the packages Tavorin needs are missing.
# Usage: tools/setup-debian.sh build|test|deb|cross-qt|windows|stress
#        tools/setup-debian.sh desktop-fonts <folder>
set -euo pipefail
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)

# The fonts that a desktop's packages bring (GNOME's and KDE's), unpacked
# into <folder> and never installed; <folder>/fonts.conf is the machine's
# fontconfig set with them added, for the test command's stage that runs
# under them.
if [ "${1:-}" = desktop-fonts ]; then
    folder=$(realpath -m "${2:?usage: $0 desktop-fonts <folder>}")
    fonts=(fonts-noto-core fonts-cantarell)
    if [ ! -f "$folder/fonts.conf" ]; then
        rm -rf "$folder" && mkdir -p "$folder/debs" && chmod 777 "$folder/debs" # apt's own user downloads
        (cd "$folder/debs" && { apt-get download -qq "${fonts[@]}" 2>/dev/null ||
            { "${sudo[@]}" apt-get update -qq && apt-get download -qq "${fonts[@]}"; }; })
        for deb in "$folder"/debs/*.deb; do dpkg-deb -x "$deb" "$folder/root"; done
        printf '%s\n' '<?xml version="1.0"?>' '<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">' '<fontconfig>' \
            "  <cachedir>$folder/cache</cachedir>" '  <include ignore_missing="no">/etc/fonts/fonts.conf</include>' \
            "  <dir>$folder/root/usr/share/fonts</dir>" \
            "  <include ignore_missing=\"yes\">$folder/root/etc/fonts/conf.avail</include>" '</fontconfig>' \
            > "$folder/fonts.conf.new"
        mv "$folder/fonts.conf.new" "$folder/fonts.conf"
    fi
    exit 0
fi

build=(cmake ninja-build g++ qt6-base-dev qt6-base-dev-tools libgl-dev pkgconf libxcb1-dev libxcb-screensaver0-dev python3 fonts-dejavu-core)
# The static Qt for Windows is configured with CMake and built from Debian 13's
# source; its host tools (moc, rcc, uic) are Debian's own on Debian 13, and
# built from the same source elsewhere (with g++).
cross_qt=(cmake ninja-build g++ g++-mingw-w64-x86-64-posix qt6-base-dev qt6-base-dev-tools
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
                  python3 fontconfig valgrind orca at-spi2-core dbus-x11 python3-pyatspi python3-dbus python3-gi openbox x11-utils x11-xserver-utils "${deb[@]}" "${deb_checks[@]}"
                  tesseract-ocr tesseract-ocr-fra unzip git osslsigncode openssl "${windows[@]}"
                  xfwm4 i3-wm dbus-daemon weston xwayland mutter xserver-xorg-core xserver-xorg-video-dummy qt6-wayland qt6-gtk-platformtheme gnome-themes-extra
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
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
