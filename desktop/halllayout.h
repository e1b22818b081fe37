// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef HALLLAYOUT_H
#define HALLLAYOUT_H

#include <QFont>
#include <QRect>
#include <QSize>

#include <array>

// Where the hall view puts each part on a screen of a given size, in device
// pixels: the board on the left, as high as the screen allows; on the band
// beside it, from the top, the plate with the last number, the ball just
// drawn and the numbers called before it.
struct HallLayout
{
    // The proportions, each once. Shares of the screen's height unless said.
    struct Proportions
    {
        qreal margin;       // around the parts and between them
        qreal plateLeast;   // the plate's width that the board leaves it at least
        qreal plateHighest; // the plate's height at most
        qreal plateShape;   // its height at most, as a share of its width
        qreal plateLongest; // its width at most, as a multiple of its height
        qreal lastCall;     // the side of a last call at most
        int ballInCells;    // the ball's side at most, in board cells
        qreal cellNumber;   // an empty cell's number, as a share of its side
        qreal lastCallBall; // a last call's ball, as a share of its place
        qreal lastCallDisc; // its white disc, as a share of the ball: the number larger than on the board
    };
    // 4:3 (1024 x 768) is the shape that decides them: a board at 80 % of
    // the height leaves the plate just the width that digits 15 % high need.
    static constexpr Proportions proportions{0.02, 0.37, 0.30, 0.70, 2.6, 0.11, 3, 0.42, 0.96, 0.72};

    // The design's plate: 193 x 41, its text 36 px high, its outline one.
    static constexpr qreal plateDesignHeight = 41;
    static constexpr qreal plateDesignText = 36;

    static constexpr int lastCallCount = 5;

    // The layout of a screen of `pixels`, the plate's number in `plateFont`
    // (whose family and weight count, not its size).
    static HallLayout of(QSize pixels, const QFont &plateFont);

    // Cell n (1 to 90) of the board.
    QRect cell(int n) const;
    // The part of the band that the last calls take.
    QRect lastCallsArea() const;
    // The strip left of the band: the board, or the background picture
    // before the first game, on the ground.
    QRect boardStrip() const;
    // The background picture in the board's place, as high as the board.
    QRect background() const;

    QSize screen;
    int margin = 0;
    int side = 0; // of a cell
    QFont cellFont; // an empty cell's number, at its pixel size here
    QRect board;
    QRect band;
    QRect plate;
    int plateStroke = 1;
    QFont numberFont; // at its pixel size here
    QRect numberInk;  // where any number's ink can fall on the plate
    QRect number;     // what a new number repaints: its ink, antialiased
    QRect ball;
    std::array<QRect, lastCallCount> lastCalls; // newest first
};

#endif
