#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# DLLs planted where the Windows programs run, under Wine, as a web page
# could leave them in Downloads: for each name below, a DLL built here whose
# exports forward to System32's own and which writes a file when it is
# loaded, beside the program and in the current directory, with Windows' own
# search order for it (WINEDLLOVERRIDES=name=n,b: Wine otherwise prefers its
# built-in DLL even there). No planted DLL may be loaded, and no DLL at all
# may come from those folders (WINEDEBUG=+loaddll).
#   start: tavorin.exe started from Downloads until its window shows; the
#     installer run from Downloads; the installed program, with DLLs planted
#     in its folder, which its user can write; the uninstaller.
#   play: a whole game played from Downloads (wine_play.py).
# Under Wine, some DLLs are loaded at start by Wine's own system DLLs, which
# look for their imports in the program's folder first, as Windows' do not
# (its KnownDLLs and what they import come from System32): a program built
# here with the same imports at start (KnownDLLs, and comctl32 through the
# manifest), the same manifest and no code shows which. Those are named, and
# the test cannot show them.
# Usage: planted-dlls.sh start <wine prefix> <work folder> <mingw gcc> <mingw binutils prefix> <wrestool> <tavorin.exe> [<installer.exe>]
#        planted-dlls.sh play <wine prefix> <work folder> <mingw gcc> <mingw binutils prefix> <wrestool> <tavorin.exe> <python3> <wine_play.py> <wine-run.sh> <art folder>
set -u
here=$(cd "$(dirname "$0")" && pwd)
mode=$1 prefix=$2 work=$3 gcc=$4 binutils=$5 wrestool=$6 exe=$7
nm=${binutils}nm objdump=${binutils}objdump windres=${binutils}windres
shift 7
# Those the program used to import, and a few that system DLLs load by name.
planted=(version winmm dwmapi userenv authz d3d11 d3d12 d3d9 dwrite dxgi netapi32 wtsapi32 uxtheme oleacc)
pass=0 fail=0
ok() { if [ "$2" -eq 0 ]; then echo "ok: $1"; pass=$((pass + 1)); else echo "FAILED: $1"; fail=$((fail + 1)); fi; }
rm -rf "$work" "$prefix"; mkdir -p "$work/dlls"
"$here/wine-prefix.sh" "$prefix" "${TAVORIN_WINE_DPI:-96}" >/dev/null || exit 1
export WINEPREFIX=$prefix
overrides="$(IFS=,; echo "${planted[*]}")=n,b"
known=$(grep -v '^#' "$here/known-dlls.txt")
user=$prefix/drive_c/users/$(id -un)
downloads=$user/Downloads desktop=$user/Desktop
# Folders of the prefix's own: Wine links them to the user's home.
for folder in "$downloads" "$desktop"; do
    if [ -L "$folder" ]; then rm -f "$folder"; fi
    mkdir -p "$folder"
done
win() { sed "s|^$prefix/drive_c|C:|; s|/|\\\\|g" <<<"$1"; }

# The planted DLLs.
for name in "${planted[@]}"; do
    lib=$("$gcc" -print-file-name="lib$name.a")
    { echo "LIBRARY \"$name.dll\""; echo EXPORTS
      "$nm" --defined-only "$lib" | awk -v n="$name" '$2 == "T" { printf "%s = \"C:\\windows\\system32\\%s.%s\"\n", $3, n, $3 }' |
          LC_ALL=C sort -u; } >"$work/dlls/$name.def"
    "$gcc" -O2 -shared -o "$work/dlls/$name.dll" "$here/planted.c" "$work/dlls/$name.def" || { echo "cannot build $name.dll"; exit 1; }
done
ok "${#planted[@]} DLLs to plant, built with MinGW: ${planted[*]}" 0
plant() { local folder; for folder in "$@"; do cp "$work/dlls/"*.dll "$folder/"; rm -f "$folder/"*.loaded; done; }

# A program with the same imports at start as <exe> (those among the
# KnownDLLs, and comctl32, which its manifest takes from WinSxS), the same
# manifest, and no code.
control_of() { # exe, out.exe
    local refs
    refs=$("$objdump" -p "$1" | known="$known"$'\n'comctl32.dll awk '
        BEGIN { n = split(ENVIRON["known"], k, "\n"); for (i = 1; i <= n; i++) is_known[k[i]] = 1 }
        /DLL Name:/ { dll = tolower($3); next }
        /^[[:space:]]*$/ { dll = ""; next }
        # A function imported by name: its row starts with its address and
        # ends with its name (objdump 2.44 puts an ordinal column between).
        dll != "" && $1 ~ /^[0-9a-f]+$/ && $NF ~ /^[A-Za-z_][A-Za-z0-9_@?$]*$/ && !(dll in first) { first[dll] = $NF }
        END { for (d in first) if (d in is_known) print d, first[d] }' | sort)
    {
        awk '{ print "extern void *__imp_" $2 ";" }' <<<"$refs"
        echo "void *volatile refs[] = {"; awk '{ print "    &__imp_" $2 "," }' <<<"$refs"; echo "};"
        echo "int main(void) { return refs[0] == 0; }"
    } >"$work/control.c"
    "$wrestool" -x --raw -t 24 "$1" >"$work/control.manifest" 2>/dev/null
    echo "1 24 \"$work/control.manifest\"" >"$work/control.rc"
    "$windres" -i "$work/control.rc" -o "$work/control.res.o" || return 1
    # shellcheck disable=SC2046 # one -l per DLL
    "$gcc" -O2 -o "$2" "$work/control.c" "$work/control.res.o" $(awk '{ sub(/\.dll$/, "", $1); print "-l" $1 }' <<<"$refs")
}

# Runs a Windows program with the DLLs planted: logged, in a folder.
run() { # log, current folder, program, arguments...
    local log=$1 cwd=$2; shift 2
    (cd "$cwd" && WINEDEBUG=+pid,+loaddll WINEDLLOVERRIDES="mscoree,mshtml=;$overrides" wine "$@" 2>>"$log")
}
. "$here/window-shows.sh"
# The program until its window shows, then no more.
run_window() { # log, current folder, program
    run "$1" "$2" "$3" & local pid=$!
    window_shows 90 '^Tavorin !$'
    local shown=$?
    wineserver -k; wait $pid 2>/dev/null; wineserver -w
    return $shown
}

# What was loaded: the planted DLLs that wrote their file, and every DLL that
# the run's processes (those not of Wine's own) loaded from a planted folder.
loaded_planted() { # folders...
    local f
    for f in $(find "$@" -maxdepth 1 -name '*.loaded' 2>/dev/null); do
        echo "$(basename "${f%.loaded}" | tr 'A-Z' 'a-z') ($(head -n 1 "$f"), $(win "$(dirname "$f")"))"
    done | sort -u
}
loads() { # log: "pid path" of each DLL the run's own processes loaded
    sed -n 's/^\([0-9a-f]*\):[0-9a-f]*:trace:loaddll:[a-z_]* Loaded L"\(.*\)" at .*/\1 \2/p' "$1" | sed 's/\\\\/\\/g' |
        awk '{ pid = $1; path = substr($0, length($1) + 2) }
             !(pid in main) { main[pid] = tolower(path) }
             main[pid] !~ /^c:\\windows\\/ { print pid, path }'
}
from_folders() { # log, folders...
    local log=$1 folder
    shift
    for folder in "$@"; do
        loads "$log" | dir="$(win "$folder" | tr 'A-Z' 'a-z')\\" awk '
            { path = tolower(substr($0, length($1) + 2)) }
            index(path, ENVIRON["dir"]) == 1 && path !~ /\.exe$/ { n = split(path, p, "\\"); print p[n] }'
    done | sort -u
}

# Wine's own share of what a program with <exe>'s imports loads from
# the folders, once it is there.
wine_own=""
measure_wine() { # exe, name
    control_of "$1" "$downloads/control.exe" || { ok "a program with the imports and manifest of $2, built" 1; return; }
    plant "$downloads" "$desktop"
    rm -f "$work/control.log"
    run "$work/control.log" "$desktop" "$downloads/control.exe"
    local code=$?
    wine_own=$( (loaded_planted "$downloads" "$desktop" | cut -d' ' -f1; from_folders "$work/control.log" "$downloads" "$desktop") |
        sort -u | tr '\n' ' ')
    rm -f "$downloads/control.exe"
    ok "a program with the imports and manifest of $2 and no code runs (exit code $code)" $code
    [ -z "$wine_own" ] || echo "    note: Wine's own system DLLs load these from the program's folder at start: $wine_own" \
        "(not so on Windows); the test cannot show them"
}
judge() { # description, log, folders...
    local what=$1 log=$2 bad name rows
    shift 2
    rows=$(loaded_planted "$@")
    [ -n "$(loads "$log")" ]; ok "$what: Wine's record of the loads of the program's own processes" $?
    bad=$( (cut -d' ' -f1 <<<"$rows"; from_folders "$log" "$@") | grep . | sort -u | grep -vxFf <(tr ' ' '\n' <<<"$wine_own" | grep .) )
    ok "$what: no planted DLL loaded, none from its folder or the current directory${bad:+: $(tr '\n' ' ' <<<"$bad")}" \
        "$([ -z "$bad" ]; echo $?)"
    while read -r name rest; do
        [ -n "$name" ] || continue
        grep -qw -- "$name" <<<"$wine_own" && rest="$rest, by Wine's own system DLLs"
        echo "    planted DLL loaded: $name $rest"
    done <<<"$rows"
    # What the search found instead, for the names planted.
    for name in "${planted[@]}"; do
        grep -qx "$name.dll" <<<"$(cut -d' ' -f1 <<<"$rows")" && continue
        if loads "$log" | awk '{ print tolower(substr($0, length($1) + 2)) }' | grep -qx "c:\\\\windows\\\\system32\\\\$name.dll"; then
            echo "    $name.dll: from System32"
        else
            echo "    $name.dll: not loaded in this run"
        fi
    done | sort
    echo "    DLLs the program loaded: $(loads "$log" | awk '{ print $1 }' | sort | uniq -c | awk '{ printf "%d (process %s) ", $1, $2 }')"
}

measure_wine "$exe" "$(basename "$exe")"
wine_exe=$wine_own
cp "$exe" "$downloads/tavorin.exe"
if [ "$mode" = start ]; then
    plant "$downloads" "$desktop"
    run_window "$work/start.log" "$desktop" "$downloads/tavorin.exe"
    ok "tavorin.exe, run from Downloads, shows its window" $?
    judge "tavorin.exe run from Downloads" "$work/start.log" "$downloads" "$desktop"

    installer=${1:-}
    if [ -n "$installer" ]; then
        measure_wine "$installer" "the installer"
        wine_installer=$wine_own
        cp "$installer" "$downloads/"
        plant "$downloads" "$desktop"
        run "$work/install.log" "$desktop" "$downloads/$(basename "$installer")" /S /CurrentUser; wineserver -w
        dir=$user/AppData/Local/Programs/Tavorin
        [ -f "$dir/tavorin.exe" ] && cmp -s "$dir/tavorin.exe" "$exe"; ok "the installer, run from Downloads, installs tavorin.exe" $?
        judge "the installer run from Downloads" "$work/install.log" "$downloads" "$desktop"

        wine_own=$wine_exe
        plant "$dir" "$desktop"
        # As from its Start menu entry, which starts it in its folder.
        run_window "$work/installed.log" "$dir" "$dir/tavorin.exe"
        ok "the installed tavorin.exe shows its window" $?
        judge "the installed tavorin.exe, DLLs planted in its folder" "$work/installed.log" "$dir" "$desktop"

        wine_own=$wine_installer
        plant "$dir" "$desktop"
        run "$work/uninstall.log" "$desktop" "$dir/Uninstall.exe" /CurrentUser /S; wineserver -w
        for _ in $(seq 60); do [ -f "$dir/tavorin.exe" ] || break; sleep 0.5; done
        [ ! -f "$dir/tavorin.exe" ]; ok "the uninstaller removes tavorin.exe" $?
        judge "the uninstaller, DLLs planted in the program's folder" "$work/uninstall.log" "$dir" "$desktop"
    fi
elif [ "$mode" = play ]; then
    python=$1 play=$2 wine_run=$3 art=$4
    plant "$downloads" "$desktop"
    (cd "$desktop" && TAVORIN_WINE_DEBUG=+pid,+loaddll TAVORIN_WINE_DLL_OVERRIDES="$overrides" TAVORIN_WINE_LOG="$work/play.log" \
        "$python" "$play" "$wine_run" "$prefix" "$downloads/tavorin.exe" "$art" 1)
    ok "a whole game played from Downloads (wine_play.py)" $?
    judge "the game played from Downloads" "$work/play.log" "$downloads" "$desktop"
    echo "    DLLs it loaded: $(loads "$work/play.log" | awk '{ n = split($0, p, "\\"); print tolower(p[n]) }' | sort -u | tr '\n' ' ')"
fi
echo "logs: $work"
echo "$pass passed, $fail failed"
[ "$fail" -eq 0 ]
