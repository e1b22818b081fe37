#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Instructions of a draw by click, a collect by click and a whole game, each
# counted alone by callgrind on the real windows, and where they go.
# Usage: bench/steps.sh [build dir] [games]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-bench}
games=${2:-3}
out=$(mktemp -d)
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$out}
xvfb-run -a -s "-screen 0 1280x1024x24" "$build/bench/bench_steps" 1
for step in tavorinDrawByClick tavorinCollectByClick tavorinWholeGame; do
    xvfb-run -a -s "-screen 0 1280x1024x24" valgrind --tool=callgrind --collect-atstart=no \
        --toggle-collect="$step" --callgrind-out-file="$out/$step.out" \
        "$build/bench/bench_steps" "$games" >/dev/null 2>"$out/$step.log"
    total=$(sed -n 's/^summary: //p;s/^totals: //p' "$out/$step.out" | head -1)
    case $step in
        tavorinWholeGame) calls=$games ;;
        *) calls=$((games * 90)) ;;
    esac
    echo "$step: $((total / calls)) instructions a call ($calls calls)"
    # What the program's own painting and the steps around it cost, inclusive.
    callgrind_annotate --inclusive=yes --threshold=100 "$out/$step.out" 2>/dev/null \
        | grep -E ':(ImageControl|RectangleShape|OpacityPanel|ToolBar)::paintEvent|:QPushButton::paintEvent|:QLabel::paintEvent|:TForm1::(Button2Click|Image91Click|focusNextStep)|:QWidget::setFocus|:QWidgetRepaintManager::(paintAndFlush|flush)\b|:QPainter::drawPixmap\(QPointF|:QWidgetPrivate::paintBackground|:QXcbBackingStore::flush' \
        | sed -E 's/\(([^()]|\([^()]*\))*\)//g; s/ \[[^]]*\]$//' | awk -v n="$calls" '{gsub(",","",$1); printf "  %9d a call  %s\n", $1 / n, $NF}'
    echo "  functions that spend them:"
    # Where they go: the functions that spend them, with their library.
    callgrind_annotate "$out/$step.out" 2>/dev/null | sed -n '/^ *Ir  *file:function/,$p' | sed -n '3,27p' \
        | sed -E 's/\(([^()]|\([^()]*\))*\)//g' | cut -c1-150
    echo
done
rm -rf "$out"
