#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Reads the hardening of a built program back from the binary.
#   hardening.sh elf <program> <file with its debug info> <compile log>
#     PIE, full RELRO, BIND_NOW, the strong stack protector, control-flow
#     protection and _FORTIFY_SOURCE. Where no libc call of the program can
#     be fortified (no __*_chk import), the compile log (compile_commands.json
#     or the package's build log) must show every source built with it.
#   hardening.sh pe <program.exe> <objdump> <its link map> <compile_commands.json>
#     ASLR with high-entropy addresses, DEP, a relocation table, and no
#     section both writable and executable; the strong stack protector, with
#     its runtime linked in, guarding the program's own functions (the calls
#     to the guard's failure in their code, read from the stripped program at
#     the addresses the link map gives); _FORTIFY_SOURCE.
#   hardening.sh deb <package.deb> <its -dbgsym package> <build log>
#     The same ELF checks on the program the package installs.
# A missing protection fails, with its name.
set -u
kind=$1 bin=$2
if [ "$kind" = deb ]; then
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
    dpkg-deb -x "$2" "$work" && dpkg-deb -x "$3" "$work" || exit 1
    bin=$(find "$work/usr/games" "$work/usr/bin" -type f -name tavorin 2>/dev/null | head -n 1)
    debug=$(find "$work/usr/lib/debug" -name '*.debug' | head -n 1)
    echo "checking $bin, with the debug info of $debug"
    set -- elf "$bin" "$debug" "$4"
    kind=elf
fi
pass=0 fail=0
ok() { if [ "$2" -eq 0 ]; then echo "ok: $1"; pass=$((pass + 1)); else echo "FAILED: $1"; fail=$((fail + 1)); fi; }

if [ "$kind" = elf ]; then
    debug=$3 log=$4
    header=$(readelf -hW "$bin") dynamic=$(readelf -dW "$bin") segments=$(readelf -lW "$bin")
    imports=$(readelf --dyn-syms -W "$bin" | awk '$7 == "UND" { sub(/@.*/, "", $8); print $8 }')
    producers=$(readelf --debug-dump=info "$debug" 2>/dev/null | grep 'DW_AT_producer' | sed 's/.*): //' | sort -u)
    grep -q 'Type: *DYN' <<<"$header" && grep -Eq 'FLAGS_1.*\bPIE\b' <<<"$dynamic"
    ok "PIE: a position-independent executable" $?
    grep -q 'GNU_RELRO' <<<"$segments"; ok "RELRO: a read-only segment after relocation" $?
    grep -Eq '\(FLAGS\).*\bBIND_NOW\b|FLAGS_1.*\bNOW\b' <<<"$dynamic"; ok "BIND_NOW: symbols bound at start, so all of RELRO is read-only" $?
    lines=$(wc -l <<<"$producers")
    [ -n "$producers" ]; ok "the debug info names how each unit was compiled ($lines distinct lines)" $?
    grep -qx '__stack_chk_fail' <<<"$imports" && ! grep -v -- '-fstack-protector-strong' <<<"$producers" | grep -q .
    ok "stack protector: every unit built with -fstack-protector-strong, and the guard's failure imported" $?
    endbr=$(objdump -d --no-show-raw-insn -j .text "$bin" | grep -c 'endbr64')
    ! grep -v -- '-fcf-protection' <<<"$producers" | grep -q . && [ "$endbr" -gt 100 ]
    ok "control-flow protection: every unit built with -fcf-protection ($endbr endbr64 landing pads)" $?
    fortified=$(grep -E '^__[a-z0-9_]+_chk$' <<<"$imports" | grep -v '^__stack_chk' | tr '\n' ' ')
    if [ -n "$fortified" ]; then
        ok "_FORTIFY_SOURCE: fortified calls imported ($fortified)" 0
    else
        # One line per compile of a source of the program.
        compiles=$(grep -E -- ' -c [^ ]+\.cpp' "$log" | grep -E -- '-o [^ ]*(tavorin|tavorin_core)\.dir/')
        n=$(grep -c . <<<"$compiles")
        ! grep -v -- '-D_FORTIFY_SOURCE=2' <<<"$compiles" | grep -q . && ! grep -Ev -- '-O[12s3]' <<<"$compiles" | grep -q . && [ "$n" -gt 5 ]
        ok "_FORTIFY_SOURCE: no libc call here can be fortified (no __*_chk import); all $n compiles had -D_FORTIFY_SOURCE=2 and optimisation" $?
    fi
elif [ "$kind" = pe ]; then
    objdump=$3
    private=$("$objdump" -p "$bin") sections=$("$objdump" -h -w "$bin")
    chars=$(awk '$1 == "DllCharacteristics" { print $2 }' <<<"$private")
    chars=$((16#${chars:-0}))
    shown=$(printf %04x $chars)
    [ $((chars & 0x0040)) -ne 0 ]; ok "ASLR: DYNAMIC_BASE (DllCharacteristics 0x$shown)" $?
    [ $((chars & 0x0020)) -ne 0 ]; ok "ASLR with high-entropy addresses: HIGH_ENTROPY_VA" $?
    [ $((chars & 0x0100)) -ne 0 ]; ok "DEP: NX_COMPAT" $?
    grep -Eq '^ *[0-9]+ +\.reloc ' <<<"$sections" && grep -q 'Base Relocation Directory' <<<"$private" &&
        ! grep -q 'Characteristics.*relocations stripped' <<<"$private"
    ok "a relocation table, so that the program can be moved" $?
    wx=$(awk '/^ *[0-9]+ / && /CODE/ && !/READONLY/ { print $2 }' <<<"$sections" | tr '\n' ' ')
    [ -z "$wx" ]; ok "no section both writable and executable${wx:+: $wx}" $?

    map=$4 compiles=$5
    # The program's own compiles: its sources, not Qt's or the tests'.
    own=$(python3 -c 'import json, sys; print("\n".join(c["command"] for c in json.load(open(sys.argv[1]))))' "$compiles" |
        grep -E -- '-o [^ ]*CMakeFiles/(tavorin|tavorin_core)\.dir/')
    n=$(grep -c . <<<"$own")
    ! grep -v -- '-fstack-protector-strong' <<<"$own" | grep -q . && [ "$n" -gt 5 ]
    ok "stack protector: all $n compiles of the program's own code had -fstack-protector-strong" $?
    ! grep -v -- '-D_FORTIFY_SOURCE=2' <<<"$own" | grep -q . && ! grep -Ev -- '-O[12s3]' <<<"$own" | grep -q .
    ok "_FORTIFY_SOURCE: all $n had -D_FORTIFY_SOURCE=2 and optimisation" $?
    # Where the link put the guard's failure, and the program's own code: the
    # .text sections of its objects (one per function, the map's lines give
    # each one's address and size).
    fail_at=$(awk '$2 == "__stack_chk_fail" && $1 ~ /^0x/ { print $1 }' "$map" | head -n 1)
    ssp=$(grep -oE '[^ (]*libssp\.a\([a-z_-]+\.o\)' "$map" | sed 's|.*/||' | sort -u | tr '\n' ' ')
    [ -n "$fail_at" ] && grep -q 'libssp\.a(ssp\.o)' <<<"$ssp"
    ok "the guard's runtime is in the program: __stack_chk_fail at $fail_at, from ${ssp:-nothing}" $?
    # (mawk has no hexadecimal numbers of its own.)
    hex='function hex(s,  i, v) { s = tolower(s); sub(/^0x/, "", s); v = 0
        for (i = 1; i <= length(s); i++) v = v * 16 + index("0123456789abcdef", substr(s, i, 1)) - 1; return v }'
    ranges=$(awk "$hex"'
        /^ \.text[^ ]* +0x/ && NF == 4 { start = $2; size = $3; file = $4; found = 1 }
        pending && NF == 3 && $1 ~ /^0x/ { start = $1; size = $2; file = $3; found = 1 }
        { pending = ($0 ~ /^ \.text[^ ]* *$/) }
        found && file ~ /CMakeFiles\/(tavorin|tavorin_core)\.dir\// && hex(size) > 0 {
            printf "%.0f %.0f %s\n", hex(start), hex(start) + hex(size), file }
        { found = 0 }' "$map")
    calls=""
    if [ -n "$fail_at" ]; then
        calls=$("$objdump" -d --no-show-raw-insn -j .text "$bin" |
            awk -v target="$(printf '%x' "$fail_at")" "$hex"'$2 == "call" && ($3 == target || $3 == "0x" target) {
                sub(":", "", $1); printf "%.0f\n", hex($1) }')
    fi
    guarded=$(awk 'NR == FNR { at[NR] = $1; next } { for (i in at) if (at[i] >= $1 && at[i] < $2) { print $3; break } }' \
        <(echo "$calls") <(echo "$ranges") | sort -u)
    ncalls=$(awk 'NR == FNR { at[NR] = $1; next } { for (i in at) if (at[i] >= $1 && at[i] < $2) n++ } END { print n + 0 }' \
        <(echo "$calls") <(echo "$ranges"))
    nguarded=$(grep -c . <<<"$guarded") nobjects=$(cut -d' ' -f3 <<<"$ranges" | sort -u | grep -c .)
    [ "$ncalls" -gt 0 ] && [ "$nguarded" -gt 0 ]
    ok "stack protector in the program's own code: $ncalls calls to the guard's failure in its functions, from $nguarded of its $nobjects objects" $?
    grep . <<<"$guarded" | sed 's|.*CMakeFiles/[a-z_]*\.dir/|    guarded: |'
    chk=$(grep -oE 'libssp\.a\([a-z]+-chk\.o\)' <<<"$ssp" | sed 's/.*(//; s/-chk\.o)//' | tr '\n' ' ')
    [ -n "$chk" ] || chk="none (no call in the program could be checked against its buffer size)"
    echo "    fortified calls linked in: $chk"
else
    echo "usage: $0 elf <program> <debug info> <compile log> | pe <program.exe> <objdump> <link map> <compile_commands.json>" >&2; exit 2
fi
echo "$pass passed, $fail failed"
[ "$fail" -eq 0 ]
