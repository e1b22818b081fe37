// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/hallview.h"

#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QRectF>
#include <QResizeEvent>
#include <QScreen>
#include <QTransform>

#include "desktop/keepawake.h"

HallView::HallView(GameDisplay *game, QScreen *screen)
    : m_game(game)
    , m_screen(screen)
    , m_scene(game)
{
    // Owned by the game's display, so that it never outlives what it reads.
    QObject::setParent(game);
    setTitle(game->title());
    setFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
    // Shown, it must not take the keyboard from the game window.
    setProperty("_q_showWithoutActivating", true);
    // Nor show the room the caller's pointer when it wanders onto it.
    setCursor(Qt::BlankCursor);

    connect(game, &GameDisplay::changed, this,
            [this](GameDisplay::Part part, int n) { schedule(m_scene.changed(part, n)); });
    game->watch();
    // The game window's leaving ends the program: nothing may keep it open.
    connect(game, &GameDisplay::leaving, this, &QWindow::close);
    // It goes with the screen it was opened for, and only then, wherever the
    // platform has put it by the time that screen's removal is told: its
    // screen gone, the platform may have moved it first to the one left, the
    // caller's, where it must not cover the game. Being moved there says
    // nothing by itself: weston's X window manager maps a full-screen window
    // at the desktop's origin, on the caller's screen, and only then moves
    // it to its own.
    connect(qApp, &QGuiApplication::screenRemoved, this, [this](QScreen *gone) {
        if (gone == m_screen)
            close();
    });

    // The display stays awake while it shows.
    connect(this, &QWindow::visibleChanged, this,
            [this](bool shown) { KeepAwake::instance()->setHeld(this, this, shown); });

    setScreen(screen);
    setGeometry(screen->geometry());
    // Neither showFullScreen(), which asks for the keyboard as well, nor
    // show(), which brings back the normal state.
    setWindowStates(Qt::WindowFullScreen);
    setVisible(true);
}

HallView::~HallView()
{
    // Hidden by QWindow's destructor, when this is no longer a hall view:
    // the hold ends with the object instead (KeepAwake watches it go).
    disconnect(this, &QWindow::visibleChanged, this, nullptr);
    if (m_game)
        m_game->unwatch();
}

QScreen *HallView::screenFor(const QScreen *current)
{
    QScreen *best = nullptr;
    for (QScreen *s : QGuiApplication::screens()) {
        if (s == current)
            continue;
        const QSize size = s->geometry().size();
        if (!best || qint64(size.width()) * size.height() > qint64(best->geometry().width()) * best->geometry().height())
            best = s;
    }
    return best;
}

void HallView::schedule(const QRegion &device)
{
    for (const QRect &r : device)
        update(toLogical(r));
    // update() alone paints at the platform's next frame, some 5 ms later
    // (QT_QPA_UPDATE_IDLE_TIME), which paces a window that animates: this
    // one paints only at a step of the game, as soon as the step is done,
    // with the game window's own paint. The frame that the platform asks
    // for then finds nothing left to paint.
    if (!device.isEmpty() && !m_paintPosted && isExposed()) {
        m_paintPosted = true;
        QCoreApplication::postEvent(this, new QEvent(QEvent::UpdateRequest));
    }
}

bool HallView::event(QEvent *event)
{
    if (event->type() == QEvent::UpdateRequest)
        m_paintPosted = false;
    return QRasterWindow::event(event);
}

void HallView::focusInEvent(QFocusEvent *)
{
    // Where the platform activates it all the same, the keyboard goes back.
    if (m_game)
        m_game->giveKeyboardBack();
}

void HallView::closeEvent(QCloseEvent *)
{
    // Its pixels go with it: the next F5 makes another.
    deleteLater();
}

void HallView::resizeEvent(QResizeEvent *)
{
    m_dpr = devicePixelRatio();
    m_scene.layOut(QSize(qRound(width() * m_dpr), qRound(height() * m_dpr)));
    schedule(m_scene.whole()); // now, not at the next step
}

QRect HallView::toLogical(const QRect &device) const
{
    const QRectF r(device.x() / m_dpr, device.y() / m_dpr, device.width() / m_dpr, device.height() / m_dpr);
    return r.toAlignedRect();
}

void HallView::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    // Drawn in device pixels, each picture at the size it shows.
    p.scale(1 / m_dpr, 1 / m_dpr);
    m_scene.paint(p, QTransform::fromScale(m_dpr, m_dpr).map(event->region()));
    emit painted(event->region());
}
