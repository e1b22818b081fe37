// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef HALLLAYOUT_H
#define HALLLAYOUT_H

#include <QFont>
#include <QRect>
#include <QSize>
#include <QString>

#include <array>

// Where the hall view puts each part on a screen of a given size, in device
// pixels: the board on the left, as high as the screen allows; on the band
// beside it, from the top, the plate with the last number, the count of the
// balls drawn, the ball just drawn and the numbers called before it.
//
// All of them lie inside the title-safe area, the central 90 % of the width
// and of the height: a TV may crop up to 5 % of each side of the picture.
// Only the ground and the band, which carry nothing to read, go to the edges.
struct HallLayout
{
    // The proportions, each once. Shares of the screen's height unless said.
    struct Proportions
    {
        qreal safe;         // the title-safe area, as a share of each side of the screen
        qreal margin;       // between the parts above one another on the band
        qreal gap;          // between the board and what the band carries
        qreal plateLeast;   // the width that the board leaves the band's parts at least
        qreal plateHighest; // the plate's height at most
        qreal plateShape;   // its height at most, as a share of its width
        qreal plateLongest; // its width at most, as a multiple of its height
        qreal plateCorner;  // its corners' radius at least, as a share of its height
        int countInDigits;  // the count's digits: the plate's digits' height divided by this
        qreal lastCall;     // the side of a last call at most
        int ballInCells;    // the ball's side at most, in board cells
        qreal cellNumber;   // an empty cell's number, as a share of its side
        qreal lastCallBall; // a last call's ball, as a share of its place
        qreal lastCallDisc; // its white disc, as a share of the ball: the number larger than on the board
    };
    // 4:3 (1024 x 768, 1400 x 1050) is the shape that decides them: the
    // safe area is 1.2 heights wide there, and a board at 80 % of the height
    // (cells of 0.089 heights, 0.889 heights wide) leaves the band's parts
    // 0.30 of a height, less the gap. Digits 15 % high (a face's digits are
    // some 0.73 of its size high and 0.7 wide in a bold sans) make numbers
    // whose ink is 0.28 heights wide and 0.16 high: they fit in a plate of
    // 0.29 but not in a pill, whose round ends would cut their corners. So
    // the plate there is as high as 0.85 of its width, and its corners'
    // radius gives way, to 0.15 of its height at least, before its
    // digits do; on the wider shapes it is the pill of the game window,
    // 2.6 times as long as high. Beneath it, the count's digits are a third
    // as high as the plate's, 5 % of the screen's height at least: twice an
    // empty cell's number, which the room reads on the board from the back
    // of the hall, and small beside the plate. The gap between the board and
    // the band's parts is small, since the band's colour sets them apart.
    static constexpr Proportions proportions{0.05, 0.02, 0.005, 0.29, 0.30, 0.85, 2.6, 0.15, 3,
                                             0.11, 3,    0.42, 0.96,  0.72};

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
    // The central 90 % of the screen, in whole pixels, where everything the
    // room reads lies.
    QRect titleSafe() const;
    // The count's text after `draws` balls, empty for none.
    static QString countText(int draws);

    QSize screen;
    int margin = 0;
    int side = 0; // of a cell
    QFont cellFont; // an empty cell's number, at its pixel size here
    QRect board;
    QRect band;
    QRect plate;
    int plateStroke = 1;
    qreal plateRadius = 0; // of its corners, at the outline's outer edge
    QFont numberFont; // at its pixel size here
    QRect numberInk;  // where any number's ink can fall on the plate
    QRect number;     // what a new number repaints: its ink, antialiased
    QRect countBox;   // where the count is centred
    QFont countFont;  // at its pixel size here
    QRect countInk;   // where any count's ink can fall
    QRect count;      // what a new count repaints: its ink, antialiased
    QRect ball;
    std::array<QRect, lastCallCount> lastCalls; // newest first
};

#endif
