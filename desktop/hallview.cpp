// SPDX-License-Identifier: GPL-3.0-or-later
#include "hallview.h"

#include <QCloseEvent>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QResizeEvent>
#include <QScreen>
#include <QSemaphore>
#include <QThreadPool>
#include <QTransform>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <vector>

#include "ballart.h"
#include "gamedisplay.h"

namespace {

// The design's plate is 193 x 41 and its text 36 px high.
constexpr qreal kPlateText = 36.0 / 41.0;

} // namespace

HallView::HallView(GameDisplay *game, QScreen *screen)
    : m_game(game)
    , m_look(game->look())
{
    // Owned by the game window's display, so that it never outlives the
    // controls it reads.
    QObject::setParent(game);
    QWidget *window = game->window();
    setTitle(window->windowTitle());
    setFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
    // Shown, it must not take the keyboard from the game window.
    setProperty("_q_showWithoutActivating", true);
    m_numberFont = m_look.numberFont;
    m_shown.cells.fill(-1);

    connect(game, &GameDisplay::changed, this, &HallView::gameChanged);
    game->watch();
    // The game window's leaving ends the program: nothing may keep it open.
    connect(game, &GameDisplay::leaving, this, &QWindow::close);
    connect(qApp, &QGuiApplication::screenRemoved, this, [this](QScreen *gone) {
        if (gone == this->screen())
            close();
    });

    setScreen(screen);
    // Its screen gone, the platform may first move it to the one left, the
    // caller's: it must not cover the game there either.
    connect(this, &QWindow::screenChanged, this, [this](QScreen *now) {
        if (m_game && now == m_game->window()->screen())
            close();
    });
    setGeometry(screen->geometry());
    // Neither showFullScreen(), which asks for the keyboard as well, nor
    // show(), which brings back the normal state.
    setWindowStates(Qt::WindowFullScreen);
    setVisible(true);
}

HallView::~HallView()
{
    if (m_game)
        m_game->unwatch();
}

QScreen *HallView::screenFor(const QWidget *window)
{
    const QScreen *current = window->screen();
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

void HallView::repaint(const QRect &device)
{
    m_pending += device;
    update(toLogical(device));
}

// The part of the window that shows `part`.
void HallView::gameChanged(GameDisplay::Part part, int n)
{
    switch (part) {
    case GameDisplay::Part::Number:
        repaint(m_numberRect);
        break;
    case GameDisplay::Part::Ball:
        repaint(m_ballRect);
        break;
    case GameDisplay::Part::Cell:
        repaint(cellArea(n));
        break;
    case GameDisplay::Part::Board:
        repaint(m_boardRect);
        break;
    case GameDisplay::Part::Question:
        break;
    }
}

QString HallView::number() const
{
    return m_game && m_pending.intersects(m_numberRect) ? m_game->number() : m_shown.number;
}

int HallView::ball() const
{
    return m_game && m_pending.intersects(m_ballRect) ? m_game->ball() : m_shown.ball;
}

bool HallView::board() const
{
    return m_game && m_pending.intersects(m_boardRect) ? m_game->board() : m_shown.board;
}

std::array<int, 90> HallView::cells() const
{
    std::array<int, 90> cells = m_shown.cells;
    const bool board = this->board();
    for (int n = 1; n <= 90; ++n) {
        if (!board)
            cells[n - 1] = -1;
        else if (m_game && m_pending.intersects(cellArea(n)))
            cells[n - 1] = m_game->cell(n);
    }
    return cells;
}

void HallView::focusInEvent(QFocusEvent *)
{
    // Where the platform activates it all the same, the keyboard goes back.
    if (m_game)
        m_game->window()->activateWindow();
}

void HallView::closeEvent(QCloseEvent *)
{
    // Its pixels go with it: the next F5 makes another.
    deleteLater();
}

void HallView::resizeEvent(QResizeEvent *)
{
    layOut();
    repaint(QRect(0, 0, qRound(width() * m_dpr), qRound(height() * m_dpr))); // now, not at the next step
}

// The board fills the height on the left; beside it, on the band's colour,
// the plate with the number and under it the ball.
void HallView::layOut()
{
    m_dpr = devicePixelRatio();
    const int w = qRound(width() * m_dpr);
    const int h = qRound(height() * m_dpr);
    const int m = qRound(h * 0.025);
    m_side = std::max(1, std::min((h - 2 * m) / 9, int((w - 3 * m) * 0.6 / 10)));
    m_boardRect = QRect(m, (h - 9 * m_side) / 2, 10 * m_side, 9 * m_side);
    m_bandRect = QRect(m_boardRect.right() + 1 + m, 0, 0, h);
    m_bandRect.setRight(w - 1);
    const int pw = std::max(1, m_bandRect.width() - 2 * m);
    const int ph = std::max(1, std::min(int(pw * 0.55), (h - 3 * m) / 2));
    const int b = std::max(1, std::min({pw, h - ph - 3 * m, 3 * m_side}));
    const int top = (h - ph - m - b) / 2;
    m_plateRect = QRect(m_bandRect.left() + m, top, pw, ph);
    m_ballRect = QRect(m_bandRect.left() + (m_bandRect.width() - b) / 2, top + ph + m, b, b);

    m_blank = BallArt::blankCell(m_side);
    m_bigBall = QImage();
    m_bigBallNumber = 0;
    m_numberFont.setPixelSize(std::max(1, qRound(ph * kPlateText)));

    // Where any number's ink can fall in the plate, as drawText centres it.
    const QFontMetrics metrics(m_numberFont);
    QRect ink;
    for (int n = 1; n <= 90; ++n) {
        const QString text = QString::number(n);
        const QRect tight = metrics.tightBoundingRect(text);
        const int x = m_plateRect.x() + (m_plateRect.width() - metrics.horizontalAdvance(text)) / 2;
        const int baseline = m_plateRect.y() + (m_plateRect.height() - metrics.height()) / 2 + metrics.ascent();
        ink |= tight.translated(x, baseline);
    }
    const int spread = 2 + qRound(ph / 41.0); // antialiasing, and the rounding of the centring
    m_numberRect = ink.adjusted(-spread, -spread, spread, spread) & m_plateRect;
}

QRect HallView::toLogical(const QRect &device) const
{
    const QRectF r(device.x() / m_dpr, device.y() / m_dpr, device.width() / m_dpr, device.height() / m_dpr);
    return r.toAlignedRect();
}

QRect HallView::cellArea(int n) const
{
    return QRect(m_boardRect.x() + m_side * ((n - 1) % 10), m_boardRect.y() + m_side * ((n - 1) / 10), m_side,
                 m_side);
}

QRect HallView::cellRect(int n) const
{
    return toLogical(cellArea(n));
}

QRect HallView::plateRect() const
{
    return toLogical(m_plateRect);
}

QRect HallView::numberRect() const
{
    return toLogical(m_numberRect);
}

QRect HallView::ballRect() const
{
    return toLogical(m_ballRect);
}

// The balls are slow to draw at this size: those of a whole repaint (the
// first frame of a game half played) are drawn on every core, a few at a time.
void HallView::paintCells(QPainter &p, const QRegion &dirty)
{
    std::vector<int> balls;
    for (int n = 1; n <= 90; ++n) {
        const QRect cell = cellArea(n);
        if (!dirty.intersects(cell))
            continue;
        const int content = m_game->cell(n);
        m_shown.cells[n - 1] = content;
        if (content == 0)
            p.drawImage(cell.topLeft(), m_blank);
        else if (content > 0)
            balls.push_back(n);
    }
    QThreadPool *pool = QThreadPool::globalInstance();
    const std::size_t batch = balls.size() > 2 ? std::size_t(std::max(1, pool->maxThreadCount())) : 1;
    std::vector<QImage> pictures(batch);
    for (std::size_t first = 0; first < balls.size(); first += batch) {
        const std::size_t count = std::min(batch, balls.size() - first);
        if (count == 1) {
            pictures[0] = BallArt::ballPicture(m_shown.cells[balls[first] - 1], m_side);
        } else {
            QSemaphore done;
            for (std::size_t i = 0; i < count; ++i) {
                const int content = m_shown.cells[balls[first + i] - 1];
                const int side = m_side;
                QImage *target = &pictures[i];
                pool->start([target, content, side, &done] {
                    *target = BallArt::ballPicture(content, side);
                    done.release();
                });
            }
            done.acquire(int(count));
        }
        for (std::size_t i = 0; i < count; ++i) {
            p.drawImage(cellArea(balls[first + i]).topLeft(), pictures[i]);
            pictures[i] = QImage();
        }
    }
}

void HallView::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    // Drawn in device pixels, each picture at the size it shows.
    p.scale(1 / m_dpr, 1 / m_dpr);
    const QRegion dirty = QTransform::fromScale(m_dpr, m_dpr).map(event->region());
    p.setClipRegion(dirty);
    m_pending -= dirty;
    if (!m_game)
        return;

    // What the game shows now, in the parts painted.
    const bool board = dirty.intersects(m_boardRect) ? m_game->board() : m_shown.board;
    const bool plate = dirty.intersects(m_plateRect);
    const bool ballPart = dirty.intersects(m_ballRect);
    if (plate)
        m_shown.number = m_game->number();
    if (ballPart)
        m_shown.ball = m_game->ball();
    if (dirty.intersects(m_boardRect))
        m_shown.board = board;
    const int ball = m_shown.ball;

    // A new ball is drawn on another core while the board's balls are, in a
    // whole repaint; alone, here (the memory that a core's drawing takes
    // stays with that core's allocator).
    QSemaphore ballDrawn;
    const bool newBall = ballPart && ball > 0 && m_bigBallNumber != ball;
    const bool aside = newBall && board && dirty.contains(m_boardRect);
    if (newBall) {
        m_bigBall = QImage(); // not two of them at once
        m_bigBallNumber = ball;
        const int side = m_ballRect.width();
        if (aside) {
            QImage *target = &m_bigBall;
            QThreadPool::globalInstance()->start([target, ball, side, &ballDrawn] {
                *target = BallArt::ballPicture(ball, side);
                ballDrawn.release();
            });
        } else {
            m_bigBall = BallArt::ballPicture(ball, side);
        }
    }

    p.fillRect(QRect(0, 0, m_bandRect.left(), m_bandRect.height()), m_look.ground);
    p.fillRect(m_bandRect, m_look.band);
    if (board && dirty.intersects(m_boardRect))
        paintCells(p, dirty);
    else if (!board)
        m_shown.cells.fill(-1);

    if (plate) {
        p.setRenderHint(QPainter::Antialiasing);
        const qreal stroke = std::max(1.0, std::round(m_plateRect.height() / 41.0));
        const QRectF pill = QRectF(m_plateRect).adjusted(stroke / 2, stroke / 2, -stroke / 2, -stroke / 2);
        p.setPen(QPen(m_look.plateStroke, stroke, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(m_look.plateFill);
        p.drawRoundedRect(pill, pill.height() / 2, pill.height() / 2);
        if (!m_shown.number.isEmpty()) {
            p.setFont(m_numberFont);
            p.setPen(m_look.number);
            p.drawText(m_plateRect, Qt::AlignCenter, m_shown.number);
        }
        p.setRenderHint(QPainter::Antialiasing, false);
    }
    if (aside)
        ballDrawn.acquire();
    if (ball > 0 && ballPart)
        p.drawImage(m_ballRect.topLeft(), m_bigBall);
    emit painted(event->region());
}
