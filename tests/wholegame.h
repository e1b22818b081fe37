// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef WHOLEGAME_H
#define WHOLEGAME_H

#include <QLatin1String>
#include <QSet>
#include <QString>

#include <array>
#include <functional>
#include <type_traits>

#include "gamewindows.h"

// The whole game of 90 draws, played in one loop whichever way a suite draws
// and collects. A suite gives its way as steps that check what it checks on
// the way and return what went wrong, or an empty string; the loop returns
// the first failure to the test, which checks it at the call:
//
//     VERIFY_PASSED(playWholeGame(f, steps));
//
// A QVERIFY or QCOMPARE that fails inside a step would return from the step,
// not from the test, and the game would go on; a step uses STEP_VERIFY,
// STEP_VERIFY2, STEP_COMPARE and STEP_PASS instead.

// A value in a failure's message.
template <typename T>
QString stepText(const T &value)
{
    if constexpr (std::is_same_v<T, bool>)
        return value ? QStringLiteral("true") : QStringLiteral("false");
    else if constexpr (std::is_arithmetic_v<T>)
        return QString::number(value);
    else if constexpr (std::is_same_v<T, QString>)
        return u'"' + value + u'"';
    else if constexpr (std::is_same_v<T, QRect>)
        return describe(value);
    else
        static_assert(std::is_same_v<T, bool>, "no text for this type in a step's message");
}

// The counterparts of QVERIFY, QVERIFY2 and QCOMPARE in a step: they return
// the failure from the step, with the line of the check.
#define STEP_VERIFY2(condition, what)                                                                          \
    do {                                                                                                       \
        if (!(condition))                                                                                      \
            return QStringLiteral("%1 (line %2: %3)")                                                          \
                .arg(QString(what), QString::number(__LINE__), QString::fromUtf8(#condition));                 \
    } while (false)
#define STEP_VERIFY(condition)                                                                                 \
    do {                                                                                                       \
        if (!(condition))                                                                                      \
            return QStringLiteral("line %1: %2 is false")                                                      \
                .arg(QString::number(__LINE__), QString::fromUtf8(#condition));                                \
    } while (false)
#define STEP_COMPARE(actual, expected)                                                                         \
    do {                                                                                                       \
        const auto actual_ = (actual);                                                                         \
        const auto expected_ = (expected);                                                                     \
        if (!(actual_ == expected_))                                                                           \
            return QStringLiteral("%1 is %2, expected %3 (line %4)")                                           \
                .arg(QString::fromUtf8(#actual), stepText(actual_), stepText(expected_), QString::number(__LINE__)); \
    } while (false)
// Returns from the step what `failure`, a check of its own, found.
#define STEP_PASS(failure)                                                                                     \
    do {                                                                                                       \
        if (const QString failure_ = (failure); !failure_.isEmpty())                                           \
            return failure_;                                                                                   \
    } while (false)

// In the test itself: fails it with the message, unless the message is empty.
#define VERIFY_PASSED(failure)                                                                                 \
    do {                                                                                                       \
        const QString failure_ = (failure);                                                                    \
        QVERIFY2(failure_.isEmpty(), qPrintable(failure_));                                                    \
    } while (false)

// What a cell or the ball shows, as cellContent() tells it, in words.
inline QString contentText(int content)
{
    if (content == 0)
        return QStringLiteral("the blank cell");
    return content > 0 ? QStringLiteral("ball %1").arg(content) : QStringLiteral("no picture of the game");
}

// The first cell in which two boards differ, in words; empty if they do not.
inline QString cellsApart(const std::array<int, 90> &shown, const std::array<int, 90> &expected)
{
    for (int n = 1; n <= 90; ++n)
        if (shown[n - 1] != expected[n - 1])
            return QStringLiteral("cell %1 shows %2, expected %3")
                .arg(n).arg(contentText(shown[n - 1]), contentText(expected[n - 1]));
    return QString();
}

// One suite's way of playing a draw: `draw` draws the k-th ball of the game
// (k from 1 to 90), `collect` puts the ball it drew, number n, into its
// cell. Each returns what went wrong, or an empty string.
struct GameSteps
{
    std::function<QString(int k)> draw;
    std::function<QString(int k, int n)> collect;
};

// Plays the game begun in `f` from its draw `first` (the balls before it
// drawn and collected) to its end, by `steps`, and checks what every way
// must give: after each draw the ball shown, as the picture of the number on
// the plate, a number new to the game, and `partie` counting it; after its
// collect the ball put away into its own cell, "Tirer un numéro" back on
// until the 90th, and the game over then (`partie` -1); at the end every
// cell showing its ball. The first failure, "draw k (ball n): what", or an
// empty string.
inline QString playWholeGame(TForm1 *f, const GameSteps &steps, int first = 1)
{
    const auto cellOf = [f](int n) {
        return f->Panel1->findChild<ImageControl *>(QStringLiteral("Image%1").arg(n), Qt::FindDirectChildrenOnly);
    };
    const auto shows = [&cellOf](int n) {
        const ImageControl *cell = cellOf(n);
        return cell ? cellContent(cell) : -1;
    };
    QSet<int> drawn;
    for (int n = 1; n <= 90; ++n)
        if (shows(n) == n)
            drawn.insert(n);
    if (partie != first - 1 || drawn.size() != first - 1 || f->Image91->isVisible())
        return QStringLiteral("the game is not before its draw %1: partie %2, %3 balls in their cells, a ball %4")
            .arg(first).arg(partie).arg(drawn.size()).arg(f->Image91->isVisible() ? QStringLiteral("shown")
                                                                                     : QStringLiteral("not shown"));
    for (int k = first; k <= 90; ++k) {
        if (const QString failure = steps.draw(k); !failure.isEmpty())
            return QStringLiteral("draw %1: %2").arg(k).arg(failure);
        const QString plate = f->Label1->text();
        const int n = plate.toInt();
        const auto failed = [k, n](const QString &what) {
            return QStringLiteral("draw %1 (ball %2): %3").arg(k).arg(n).arg(what);
        };
        if (n < 1 || n > 90)
            return QStringLiteral("draw %1: the plate shows \"%2\", no ball of the game").arg(k).arg(plate);
        if (drawn.contains(n))
            return failed(QStringLiteral("drawn a second time"));
        drawn.insert(n);
        if (!f->Image91->isVisible())
            return failed(QStringLiteral("no ball shown"));
        if (const int ball = cellContent(f->Image91); ball != n)
            return failed(QStringLiteral("the ball shows %1").arg(contentText(ball)));
        if (partie != k)
            return failed(QStringLiteral("partie is %1").arg(partie));

        if (const QString failure = steps.collect(k, n); !failure.isEmpty())
            return failed(failure);
        if (f->Image91->isVisible())
            return failed(QStringLiteral("the ball still shown after its collect"));
        if (const int in = shows(n); in != n)
            return failed(QStringLiteral("cell %1 shows %2 after the collect").arg(n).arg(contentText(in)));
        if (partie != (k < 90 ? k : -1))
            return failed(QStringLiteral("partie is %1 after the collect").arg(partie));
        if (f->Button2->isEnabled() != (k < 90))
            return failed(QStringLiteral("\"Tirer un numéro\" %1 after the collect")
                              .arg(k < 90 ? QLatin1String("off") : QLatin1String("still on")));
    }
    for (int n = 1; n <= 90; ++n)
        if (const int in = shows(n); in != n)
            return QStringLiteral("after the game, cell %1 shows %2").arg(n).arg(contentText(in));
    return QString();
}

#endif
