#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs Tavorin into a staging folder and checks the desktop integration,
# then checks the Debian package's fields and files, installs it into a
# temporary root, reads its manual page there and starts the installed
# program under Xvfb.
# Usage: linux_package.sh <build dir> <windowprobe> <version> <.deb>
set -u
build=$1 probe=$2 version=$3 deb=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
pass=0 fail=0
check() { # description, then a command
    local what=$1; shift
    if "$@" >"$work/out" 2>&1; then echo "ok: $what"; pass=$((pass + 1));
    else echo "FAILED: $what"; sed 's/^/    /' "$work/out"; fail=$((fail + 1)); fi
}
same() { [ "$1" = "$2" ] || { printf 'got:\n%s\nwant:\n%s\n' "$1" "$2"; return 1; }; }

app=org.tavorin.Tavorin
installed_files() { printf '%s\n' usr/games/tavorin usr/share/man/man6/tavorin.6"$1" \
    usr/share/applications/$app.desktop usr/share/metainfo/$app.metainfo.xml \
    usr/share/icons/hicolor/{16x16,24x24,32x32,48x48,128x128,256x256}/apps/$app.png; }
expected_files=$(installed_files "" | sort)
packaged_files=$( (installed_files .gz; printf '%s\n' usr/share/doc/tavorin/copyright usr/share/doc/tavorin/changelog.gz \
    usr/share/lintian/overrides/tavorin) | sort)

# The install rules.
DESTDIR="$work/stage" cmake --install "$build" --prefix /usr >/dev/null
check "cmake --install puts exactly the program and its desktop files in place" \
    same "$(cd "$work/stage" && find . -type f | sed 's|^\./||' | sort)" "$expected_files"
check "desktop-file-validate accepts the menu entry" \
    desktop-file-validate "$work/stage/usr/share/applications/$app.desktop"
check "appstreamcli validate accepts the metainfo" \
    appstreamcli validate --no-net --explain "$work/stage/usr/share/metainfo/$app.metainfo.xml"
check "the menu entry names the icon that is installed" \
    grep -qx "Icon=$app" "$work/stage/usr/share/applications/$app.desktop"
for size in 16 24 32 48 128 256; do
    check "the ${size} px icon is ${size} x ${size}" \
        python3 -c "import struct,sys; d=open(sys.argv[1],'rb').read(24); sys.exit(struct.unpack('>II', d[16:24]) != ($size, $size))" \
        "$work/stage/usr/share/icons/hicolor/${size}x${size}/apps/$app.png"
done

# The Debian package.
check "the package is tavorin_${version}_$(dpkg --print-architecture).deb" \
    same "$(basename "$deb")" "tavorin_${version}_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || { echo "$deb: no such file (tools/build-deb.sh makes it)"; exit 1; }
field() { dpkg-deb -f "$deb" "$1"; }
check "Package is tavorin" same "$(field Package)" "tavorin"
check "Version is $version" same "$(field Version)" "$version"
check "Section is games" same "$(field Section)" "games"
depends=$(field Depends | tr ',' '\n' | sed 's/^ *//; s/ .*//' | sort)
# The Qt libraries the program links, and the packages of this release that
# hold them: their names change from one release to the next (Debian 13's
# Qt Core is in libqt6core6t64).
qt_libraries=$(readelf -dW "$work/stage/usr/games/tavorin" | sed -n 's/.*(NEEDED).*\[\(libQt6[^]]*\)\]$/\1/p')
qt_packages=$(for lib in $qt_libraries; do
    dpkg-query -S "$lib" | awk -v lib="$lib" '$2 ~ ("/" lib "$") { sub(/:.*/, "", $1); print $1 }'; done | sort -u)
check "Depends names the packages of this release's Qt libraries that it links ($(echo $qt_packages))" \
    bash -c '[ "$(wc -w <<<"$2")" -ge 3 ] || { echo "the libraries: $3; their packages: $2"; exit 1; }
             for p in $2; do grep -qx "$p" <<<"$1" || { echo "not in Depends: $p"; exit 1; }; done' \
    _ "$depends" "$qt_packages" "$(echo $qt_libraries)"
# (Qt D-Bus is the program's own: it asks the session's screen saver.)
check "Depends names no development or unrelated Qt package" \
    bash -c '! grep -E -e "-dev$" -e "^libqt6(network|sql|opengl|test|xml)" <<<"$1"' _ "$depends"
check "Depends were computed from the executable (libc6 among them)" grep -qx libc6 <<<"$depends"
check "the package holds the installed files, its copyright and its changelog" \
    same "$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' | sed 's|^\./||' | sort)" "$packaged_files"

# apt would install it here, with this release's packages (a simulation:
# nothing changes on the machine).
check "apt-get install ./$(basename "$deb") finds all it depends on" \
    bash -c 'out=$(apt-get install --simulate --reinstall --no-install-recommends "$(realpath "$1")" 2>&1) &&
             grep -q "^Inst tavorin " <<<"$out" || { echo "$out"; exit 1; }' _ "$deb"

# Install it into a fresh root and start what was installed.
root="$work/root"
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
touch "$root/var/lib/dpkg/status"
check "dpkg installs the package into a temporary root" \
    dpkg --root="$root" --force-depends --force-script-chrootless -i "$deb"
check "dpkg records it as installed" \
    bash -c 'dpkg --root="$1" -s tavorin | grep -qx "Status: install ok installed"' _ "$root"
page=$root/usr/share/man/man6/tavorin.6.gz
check "man --warnings finds nothing to say of the installed tavorin(6)" \
    bash -c 'w=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$1" 2>&1 >/dev/null); [ -z "$w" ] || { echo "$w"; exit 1; }' _ "$page"
check "man tavorin finds the installed page" \
    same "$(MANPATH=$root/usr/share/man man -w tavorin)" "$page"
LC_ALL=C.UTF-8 MANPATH=$root/usr/share/man MANWIDTH=80 man -E UTF-8 tavorin 2>&1 | col -b > "$work/man.txt"
sed 's/^/    | /' "$work/man.txt"
check "and shows it: name, synopsis, the keys" \
    bash -c 'grep -q "^NOM" "$1" && grep -q "tavorin - tirage des numéros du loto à 90 boules" "$1" &&
             grep -q "^SYNOPSIS" "$1" && grep -q "Ctrl+N" "$1" && grep -q "^TAVORIN(6)" "$1"' _ "$work/man.txt"
check "the copyright file is machine-readable and says GPL-3+" \
    bash -c 'f=$1/usr/share/doc/tavorin/copyright
             head -n 1 "$f" | grep -qx "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" &&
             grep -qx "License: GPL-3+" "$f"' _ "$root"
check "the installed tavorin shows its window under Xvfb" \
    xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" "$probe" "$root/usr/games/tavorin"

echo "$pass passed, $fail failed"
[ "$fail" -eq 0 ]
