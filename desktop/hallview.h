// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef HALLVIEW_H
#define HALLVIEW_H

#include <QList>
#include <QPointer>
#include <QRasterWindow>
#include <QRect>
#include <QRegion>
#include <QString>

#include "desktop/gamedisplay.h"
#include "desktop/hallscene.h"
#include "desktop/halllayout.h"

#include <array>

class QCloseEvent;
class QEvent;
class QFocusEvent;
class QPaintEvent;
class QResizeEvent;
class QScreen;

// The hall's scene full screen on a second screen: it repaints each part the
// game's display says has changed, and takes no input, since the caller
// plays in the game window.
//
// A window of its own kind rather than a widget: it has no accessible
// interface, so that a screen reader does not hear the game twice.
class HallView : public QRasterWindow
{
    Q_OBJECT

public:
    // Shown full screen on `screen` at once; lives no longer than `game`.
    HallView(GameDisplay *game, QScreen *screen);
    ~HallView() override;

    // The screen a hall view goes to for a game window on `current`: the
    // largest of the others; none when there is only one.
    static QScreen *screenFor(const QScreen *current);

    // For the suites and the benchmarks only, which hold them to the game:
    // what the scene shows (HallScene), and where each part lies, in the
    // window's coordinates.
    const HallScene &scene() const { return m_scene; }
    QString number() const { return m_scene.number(); }
    int ball() const { return m_scene.ball(); }
    std::array<int, 90> cells() const { return m_scene.cells(); }
    bool showsBoard() const { return m_scene.showsBoard(); }
    QList<int> lastCalls() const { return m_scene.lastCalls(); }
    int draws() const { return m_scene.draws(); }
    QRect cellRect(int n) const { return toLogical(layout().cell(n)); }
    QRect plateRect() const { return toLogical(layout().plate); }
    QRect numberRect() const { return toLogical(layout().number); } // the part of the plate a number changes
    QRect ballRect() const { return toLogical(layout().ball); }
    QRect countRect() const { return toLogical(layout().count); } // the part a new count changes
    QRect lastCallRect(int i) const { return toLogical(layout().lastCalls[std::size_t(i)]); } // 0 for the newest
    QRect lastCallsRect() const { return toLogical(layout().lastCallsArea()); }
    QRect backgroundRect() const { return toLogical(layout().background()); } // before the first game
    // The layout in device pixels.
    const HallLayout &layout() const { return m_scene.layout(); }

signals:
    // After each paint, what it covered: for whoever measures its frames.
    void painted(const QRegion &region);

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // Asks for a paint of `device`, in device pixels, once the step that
    // changed it is done.
    void schedule(const QRegion &device);
    QRect toLogical(const QRect &device) const;

    QPointer<GameDisplay> m_game;
    QPointer<QScreen> m_screen; // the one it was opened for
    HallScene m_scene;
    qreal m_dpr = 1;
    bool m_paintPosted = false;
};

#endif
