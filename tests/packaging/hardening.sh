#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Reads the hardening of a built program back from the binary.
#   hardening.sh elf <program> <file with its debug info> <compile log>
#     PIE, full RELRO, BIND_NOW, the strong stack protector, control-flow
#     protection and _FORTIFY_SOURCE. Where no libc call of the program can
#     be fortified (no __*_chk import), the compile log (compile_commands.json
#     or the package's build log) must show every source built with it.
#   hardening.sh pe <program.exe> <objdump>
#     ASLR with high-entropy addresses, DEP, a relocation table, and no
#     section both writable and executable.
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
    [ -n "$producers" ]; ok "the debug info names how each unit was compiled ($(wc -l <<<"$producers") distinct lines)" $?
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
    [ $((chars & 0x0040)) -ne 0 ]; ok "ASLR: DYNAMIC_BASE (DllCharacteristics 0x$(printf %04x $chars))" $?
    [ $((chars & 0x0020)) -ne 0 ]; ok "ASLR with high-entropy addresses: HIGH_ENTROPY_VA" $?
    [ $((chars & 0x0100)) -ne 0 ]; ok "DEP: NX_COMPAT" $?
    grep -Eq '^ *[0-9]+ +\.reloc ' <<<"$sections" && grep -q 'Base Relocation Directory' <<<"$private" &&
        ! grep -q 'Characteristics.*relocations stripped' <<<"$private"
    ok "a relocation table, so that the program can be moved" $?
    wx=$(awk '/^ *[0-9]+ / && /CODE/ && !/READONLY/ { print $2 }' <<<"$sections" | tr '\n' ' ')
    [ -z "$wx" ]; ok "no section both writable and executable${wx:+: $wx}" $?
else
    echo "usage: $0 elf <program> <debug info> <compile log> | pe <program.exe> <objdump>" >&2; exit 2
fi
echo "$pass passed, $fail failed"
[ "$fail" -eq 0 ]
