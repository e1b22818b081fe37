// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef CONTROLSDISPLAY_H
#define CONTROLSDISPLAY_H

#include <QList>
#include <QString>

#include <array>
#include <functional>

#include "desktop/gamedisplay.h"

class ImageControl;
class QEvent;
class QPixmap;
class QWidget;
class RectangleShape;
class TextLabel;

// The game window's display, over its controls: what they show, read at
// each call, and the game's rules that say what that means ("Oui" clears
// the plate, a last call counts once its cell shows it).
class ControlsDisplay : public GameDisplay
{
    Q_OBJECT

public:
    // The game window's controls that show the game.
    struct Controls
    {
        TextLabel *plate = nullptr;
        ImageControl *ball = nullptr;
        std::array<ImageControl *, 90> cells{};
        QWidget *board = nullptr;
        RectangleShape *band = nullptr;
        RectangleShape *plateShape = nullptr;
    };
    // What a picture is, by the artwork it was copied from: 0 for the blank
    // cell, n for ball n, -1 for anything else.
    using Artwork = std::function<int(const QPixmap &)>;

    ControlsDisplay(QWidget *window, const Controls &controls, Artwork artwork);

    void watch() override;
    void unwatch() override;

    QString number() const override;
    int ball() const override;
    int cell(int n) const override;
    bool showsBoard() const override;
    QList<int> lastCalls(int count) const override;
    int draws() const override;
    Look look() const override;

    QString title() const override;
    QScreen *screen() const override;
    void giveKeyboardBack() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Shown in the window, whether or not the window itself is on screen:
    // a caller who minimises it still has a room watching.
    bool shown(const QWidget *control) const;

    void follow(bool on);
    void plateAssigned();

    QWidget *m_window;
    Controls m_controls;
    Artwork m_artwork;
    int m_watchers = 0;
    // The plate's texts since it was last cleared, in order: the one thing
    // the controls do not hold, the order of the draws, and so their number.
    QList<int> m_called;
};

#endif
