#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds a static Qt for 64-bit Windows from Debian 13's qt6-base source (see
# qt-source.sh), once, into a cache folder outside the tree.
# Later runs find it there. The prefix is the only line on standard output:
# prefix=$(tools/cross-qt.sh); progress and errors go to standard error.
set -euo pipefail
exec 3>&1 1>&2
here=$(cd "$(dirname "$0")" && pwd)
toolchain=$here/../packaging/windows/mingw-w64-x86_64.cmake

# The Qt of qt-source.sh: Debian 13's 6.8.2. Its moc, rcc and uic must be of
# its own version: the machine's own where its Qt is the same (Debian 13),
# else built here once from the same source (Debian 12).
qt_version=$("$here/qt-source.sh" version)
machine_qt=$("$here/qt-source.sh" machine)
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
# Qt 6.8 compiles with -fstack-clash-protection where the compiler has it,
# which Debian 12's MinGW GCC 12 stops on (an internal error in its SEH
# unwind code), and Windows probes every large stack frame anyway
# (___chkstk_ms); and with CET's shadow stack, which Windows keeps only for
# programs marked CET-compatible, which GNU ld does not mark.
case "$qt_version" in
    6.4.*) ;;
    *) options+=(-no-feature-stack_clash_protection -no-feature-intelcet) ;;
esac
# moc, rcc, uic and the rest of Qt's build tools for this machine: Qt Core and
# the tools alone.
host_options=(-release -no-gui -no-widgets -nomake examples -nomake tests -nomake benchmarks
    -no-feature-sql -no-feature-network -no-feature-dbus -no-feature-concurrent -no-feature-xml
    -no-feature-testlib -no-feature-androiddeployqt -no-icu -no-glib -no-feature-zstd -no-openssl
    -qt-zlib -qt-pcre -qt-doubleconversion)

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

"$here/setup-debian.sh" cross-qt

work=$(mktemp -d "${TMPDIR:-/var/tmp}/tavorin-qt.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"
"$here/qt-source.sh" fetch >/dev/null
dpkg-source -x --skip-patches qt6-base_*.dsc src >/dev/null

if [ "$machine_qt" = "$qt_version" ]; then
    host=/usr host_cmake=/usr/lib/x86_64-linux-gnu/cmake
else
    host_key=$( (printf "%s\n" "$qt_version" "${host_options[@]}") | sha256sum | cut -c1-12)
    host=$cache/qt-$qt_version-host-tools-$host_key host_cmake=$host/lib/cmake
    if [ ! -f "$host/.complete" ]; then
        echo "Building Qt $qt_version's tools for this machine (log: $work/host-build/build.log)"
        start=$(date +%s)
        mkdir host-build
        if ! (cd host-build && ../src/configure -prefix "$host" "${host_options[@]}" -- -G Ninja > configure.log 2>&1); then
            tail -n 40 host-build/configure.log; exit 1
        fi
        if ! cmake --build host-build --parallel > host-build/build.log 2>&1; then
            grep -m 20 -B 5 -A 20 'FAILED:' host-build/build.log || tail -n 60 host-build/build.log; exit 1
        fi
        cmake --install host-build > host-build/install.log
        touch "$host/.complete"
        echo "Qt's tools built in $(( $(date +%s) - start )) s"
    fi
fi
(cd src && trim_source) || { echo "The qt6-base source does not take this script's edits" >&2; exit 1; }
# Qt 6.8's Windows platform includes MinGW-w64 11's UI Automation headers or
# later's: where the machine's are older (Debian 12's 10), Debian 13's go
# beside the platform's sources, which the compiler searches first. They
# declare COM interfaces and the functions that Qt loads from
# UIAutomationCore.dll at run time, nothing that the link takes from MinGW-w64.
mingw=$(sed -n 's/^#define __MINGW64_VERSION_MAJOR \([0-9]*\)$/\1/p' /usr/share/mingw-w64/include/_mingw_mac.h)
if [ "${qt_version%.*}" != 6.4 ] && [ "${mingw:-0}" -lt 11 ]; then
    (cd src/src/plugins/platforms/windows && "$here/qt-source.sh" mingw-uia)
fi
mkdir build && cd build

echo "Configuring a static Qt $qt_version for Windows (log: $work/build/configure.log)"
start=$(date +%s)
if ! ../src/configure -prefix "$prefix" "${options[@]}" \
        -xplatform win32-g++ -qt-host-path "$host" \
        -- -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
           -DQT_HOST_PATH_CMAKE_DIR="$host_cmake" > configure.log 2>&1; then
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
