#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds a static Qt for 64-bit Windows from Debian's own qt6-base source (the
# same Qt as the Linux build), once, into a cache folder outside the tree.
# Later runs find it there. The prefix is the only line on standard output:
# prefix=$(tools/cross-qt.sh); progress and errors go to standard error.
set -euo pipefail
exec 3>&1 1>&2
here=$(cd "$(dirname "$0")" && pwd)
toolchain=$here/../packaging/windows/mingw-w64-x86_64.cmake

# The Qt of the Linux build, whose moc, rcc and uic this build uses (Qt's
# cross build wants host tools of its own version): 6.4.2 on Debian 12, 6.8.2
# on Debian 13, from that release's qt6-base source.
qt_version=$(dpkg-query -W -f '${Version}' qt6-base-dev 2>/dev/null ||
             apt-cache policy qt6-base-dev | sed -n 's/^ *Candidate: //p')
qt_version=${qt_version%%[+-]*}
case "$qt_version" in
    6.*) ;;
    *) echo "No Qt 6 in the archive (qt6-base-dev: '$qt_version')" >&2; exit 1 ;;
esac
# What the game needs (Core, Gui, Widgets, the Windows platform plugin) and
# Qt Test for the suites, with the offscreen platform they run on; the rest of
# qtbase is left out, and so are the widgets, dialogs and formats that neither
# uses: most of the build's time is theirs otherwise. (QMainWindow, QToolBar and
# QMenuBar stay: Widgets does not build without them. Direct2D stays: Qt's
# DirectWrite font database is only built with it; its own platform plugin,
# a second copy of the Windows one, does not. QSettings stays: the FreeType font
# database reads the registry with it. Drag and drop stays: QApplication does
# not compile without it when graphics view is left out.)
options=(-release -static -nomake examples -nomake tests -nomake benchmarks
    -no-feature-sql -no-feature-network -no-feature-dbus -no-feature-printsupport
    -no-feature-concurrent -no-feature-xml -no-opengl -no-feature-vulkan
    -no-feature-direct2d1_1 -no-feature-style-windowsvista -no-feature-style-stylesheet
    -no-feature-tabletevent # Debian's source lacks wintab.h
    -no-feature-graphicsview -no-feature-dockwidget -no-feature-statusbar -no-feature-mdiarea -no-feature-wizard
    -no-feature-filedialog -no-feature-filesystemmodel -no-feature-colordialog -no-feature-fontdialog
    -no-feature-fontcombobox -no-feature-inputdialog -no-feature-progressdialog -no-feature-errormessage
    -no-feature-calendarwidget -no-feature-datetimeedit -no-feature-treewidget -no-feature-tablewidget
    -no-feature-tableview -no-feature-treeview -no-feature-columnview -no-feature-textbrowser
    -no-feature-splashscreen -no-feature-lcdnumber -no-feature-dial -no-feature-keysequenceedit
    -no-feature-undoview -no-feature-datawidgetmapper -no-feature-commandlinkbutton -no-feature-toolbox
    -no-feature-syntaxhighlighter -no-feature-systemtrayicon
    -no-feature-pdf -no-feature-textodfwriter -no-feature-textmarkdownreader -no-feature-textmarkdownwriter
    -no-feature-movie -no-feature-gif -no-feature-ico
    -no-feature-sharedmemory -no-feature-systemsemaphore -no-feature-mimetype
    -no-feature-combobox -no-feature-completer -no-feature-spinbox -no-feature-tabwidget -no-feature-tabbar
    -no-feature-sizegrip -no-feature-standarditemmodel -no-feature-picture
    -no-feature-undocommand -no-feature-undostack -no-feature-undogroup
    -no-feature-process -no-feature-commandlineparser -no-feature-filesystemwatcher -no-feature-timezone
    -no-feature-sortfilterproxymodel -no-feature-identityproxymodel -no-feature-transposeproxymodel
    -no-feature-concatenatetablesproxymodel -no-feature-stringlistmodel
    -no-icu -no-fontconfig
    -qt-zlib -qt-libpng -qt-pcre -qt-harfbuzz -qt-freetype -qt-doubleconversion -no-libjpeg)

# Edits to the extracted source, run in its root. Left out: HarfBuzz's subsetter,
# which only a PDF writer calls, and the "minimal" platform plugin with the
# framebuffer support beside it, which a Windows program never loads. HarfBuzz
# is compiled as one translation unit, which it is written to allow (its own
# harfbuzz.cc includes every other source), in a quarter of the time.
trim_source() {
    sed -i '/^        src\/hb-subset[-a-z0-9]*\.cc/d' src/3rdparty/harfbuzz-ng/CMakeLists.txt
    printf '%s\n' 'set_target_properties(BundledHarfbuzz PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 0)' \
        >> src/3rdparty/harfbuzz-ng/CMakeLists.txt
    sed -i 's/^    \(add_subdirectory(minimal)\)$/    # \1/' src/plugins/platforms/CMakeLists.txt
    sed -i 's/^add_subdirectory(\(devicediscovery\|fbconvenience\))$/# &/' src/platformsupport/CMakeLists.txt
    ! grep -q "hb-subset[-a-z0-9]*\.cc\|^ *add_subdirectory(\(minimal\|devicediscovery\|fbconvenience\))" \
        src/3rdparty/harfbuzz-ng/CMakeLists.txt src/plugins/platforms/CMakeLists.txt src/platformsupport/CMakeLists.txt
}

# (The licence line of the toolchain file does not change the build.)
key=$( (printf "%s\n" "$qt_version" "${options[@]}"; declare -f trim_source
        grep -v "^# SPDX-License-Identifier:" "$toolchain") | sha256sum | cut -c1-12)
cache=${TAVORIN_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/tavorin}
prefix=$cache/qt-$qt_version-mingw64-static-$key
if [ -f "$prefix/.complete" ]; then
    echo "$prefix" >&3
    exit 0
fi

"$here/deb-src.sh"
"$here/setup-debian.sh" cross-qt

work=$(mktemp -d "${TMPDIR:-/var/tmp}/tavorin-qt.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"
echo "Fetching Debian's qt6-base $qt_version source"
apt-get source -qq --download-only qt6-base >/dev/null
dsc=$(ls qt6-base_*.dsc)
case "$dsc" in
    "qt6-base_$qt_version"[+-]*) ;;
    *) echo "The archive's qt6-base is $dsc, not $qt_version like the Linux build" >&2; exit 1 ;;
esac
dpkg-source -x --skip-patches "$dsc" src >/dev/null
(cd src && trim_source) || { echo "The qt6-base source does not take this script's edits" >&2; exit 1; }
mkdir build && cd build

echo "Configuring a static Qt $qt_version for Windows (log: $work/build/configure.log)"
start=$(date +%s)
if ! ../src/configure -prefix "$prefix" "${options[@]}" \
        -xplatform win32-g++ -qt-host-path /usr \
        -- -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
           -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake > configure.log 2>&1; then
    tail -n 40 configure.log; exit 1
fi
echo "Building it on $(nproc) cores; on two, this takes about 20 minutes"
if ! cmake --build . --parallel > build.log 2>&1; then
    grep -m 20 -B 5 -A 20 'FAILED:' build.log || tail -n 60 build.log; exit 1
fi
cmake --install . > install.log
"$here/qt-attributions.sh" "$prefix" "$work/src"
touch "$prefix/.complete"
echo "Static Qt built in $(( $(date +%s) - start )) s"
echo "$prefix" >&3
