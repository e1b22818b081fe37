// SPDX-License-Identifier: GPL-3.0-or-later
#include "hallview.h"

#include <QCloseEvent>
#include <QFocusEvent>
#include <QFuture>
#include <QGuiApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QPromise>
#include <QRegion>
#include <QResizeEvent>
#include <QScreen>
#include <QThreadPool>
#include <QTransform>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "ballart.h"
#include "gamedisplay.h"

namespace {

// An empty cell's number: the frame's colour over the ground, this much of it.
constexpr qreal kQuietTone = 0.45;

QColor mix(const QColor &ground, const QColor &ink, qreal share)
{
    return QColor::fromRgbF(ground.redF() + (ink.redF() - ground.redF()) * share,
                            ground.greenF() + (ink.greenF() - ground.greenF()) * share,
                            ground.blueF() + (ink.blueF() - ground.blueF()) * share);
}

// `draw` run on the pool's threads; its picture, once drawn, in the future.
QFuture<QImage> drawnAside(std::function<QImage()> draw)
{
    auto promise = std::make_shared<QPromise<QImage>>();
    promise->start();
    QFuture<QImage> future = promise->future();
    QThreadPool::globalInstance()->start([promise, draw = std::move(draw)] {
        promise->addResult(draw());
        promise->finish();
    });
    return future;
}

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
    m_shown.cells.fill(-1);
    m_quiet = mix(m_look.ground, QColor(BallArt::cellFrame), kQuietTone);

    connect(game, &GameDisplay::changed, this, &HallView::gameChanged);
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

HallView::~HallView() = default;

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
        repaint(m_layout.number);
        break;
    case GameDisplay::Part::Ball:
        repaint(m_layout.ball);
        break;
    case GameDisplay::Part::Cell:
        repaint(m_layout.cell(n));
        break;
    case GameDisplay::Part::Board:
        repaint(QRect(0, 0, m_layout.band.left(), m_layout.screen.height()));
        break;
    case GameDisplay::Part::LastCalls:
        if (m_game && m_game->lastCalls(HallLayout::lastCallCount) != lastCalls())
            repaint(m_layout.lastCallsArea());
        break;
    case GameDisplay::Part::Question:
        break;
    }
}

QString HallView::number() const
{
    return m_game && m_pending.intersects(m_layout.number) ? m_game->number() : m_shown.number;
}

int HallView::ball() const
{
    return m_game && m_pending.intersects(m_layout.ball) ? m_game->ball() : m_shown.ball;
}

bool HallView::board() const
{
    return m_game && m_pending.intersects(m_layout.board) ? m_game->board() : m_shown.board;
}

QList<int> HallView::lastCalls() const
{
    return m_game && m_pending.intersects(m_layout.lastCallsArea()) ? m_game->lastCalls(HallLayout::lastCallCount)
                                                                     : m_shown.lastCalls;
}

std::array<int, 90> HallView::cells() const
{
    std::array<int, 90> cells = m_shown.cells;
    const bool board = this->board();
    for (int n = 1; n <= 90; ++n) {
        if (!board)
            cells[n - 1] = -1;
        else if (m_game && m_pending.intersects(m_layout.cell(n)))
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
    repaint(QRect(QPoint(0, 0), m_layout.screen)); // now, not at the next step
}

void HallView::layOut()
{
    m_dpr = devicePixelRatio();
    m_layout = HallLayout::of(QSize(qRound(width() * m_dpr), qRound(height() * m_dpr)), m_look.numberFont);
    m_blank = BallArt::blankCell(m_layout.side);
    m_bigBall = QImage();
    m_bigBallNumber = 0;
}

QRect HallView::toLogical(const QRect &device) const
{
    const QRectF r(device.x() / m_dpr, device.y() / m_dpr, device.width() / m_dpr, device.height() / m_dpr);
    return r.toAlignedRect();
}

// The background picture in the board's place, as high as the board.
QRect HallView::background() const
{
    const QRect &board = m_layout.board;
    const QSize size = QSize(BallArt::backgroundSize).scaled(board.size(), Qt::KeepAspectRatio);
    return QRect(board.x() + (board.width() - size.width()) / 2, board.y() + (board.height() - size.height()) / 2,
                 size.width(), size.height());
}

QRect HallView::cellRect(int n) const
{
    return toLogical(m_layout.cell(n));
}

QRect HallView::plateRect() const
{
    return toLogical(m_layout.plate);
}

QRect HallView::numberRect() const
{
    return toLogical(m_layout.number);
}

QRect HallView::ballRect() const
{
    return toLogical(m_layout.ball);
}

QRect HallView::lastCallRect(int i) const
{
    return toLogical(m_layout.lastCalls[std::size_t(i)]);
}

QRect HallView::lastCallsRect() const
{
    return toLogical(m_layout.lastCallsArea());
}

QRect HallView::backgroundRect() const
{
    return toLogical(background());
}

void HallView::paintBoard(QPainter &p, const QRegion &dirty)
{
    p.fillRect(QRect(0, 0, m_layout.band.left(), m_layout.screen.height()), m_look.ground);
    if (m_shown.board) {
        paintCells(p, dirty);
        return;
    }
    m_shown.cells.fill(-1);
    // The waiting room: the picture the game window shows before the first
    // game, drawn at the screen's pixels.
    if (dirty.intersects(background()))
        BallArt::paintBackground(p, background());
}

// The balls are slow to draw at this size: those of a whole repaint (the
// first frame of a game half played) are drawn on every core, a few at a time.
void HallView::paintCells(QPainter &p, const QRegion &dirty)
{
    std::vector<int> balls;
    p.setFont(m_layout.cellFont);
    p.setPen(m_quiet);
    for (int n = 1; n <= 90; ++n) {
        const QRect cell = m_layout.cell(n);
        if (!dirty.intersects(cell))
            continue;
        const int content = m_game->cell(n);
        m_shown.cells[n - 1] = content;
        if (content == 0) {
            p.drawImage(cell.topLeft(), m_blank);
            p.drawText(cell, Qt::AlignCenter, QString::number(n));
        } else if (content > 0) {
            balls.push_back(n);
        }
    }
    const int side = m_layout.side;
    const std::size_t batch =
        balls.size() > 2 ? std::size_t(std::max(1, QThreadPool::globalInstance()->maxThreadCount())) : 1;
    for (std::size_t first = 0; first < balls.size(); first += batch) {
        const std::size_t count = std::min(batch, balls.size() - first);
        std::vector<QFuture<QImage>> pictures;
        if (count > 1) {
            for (std::size_t i = 0; i < count; ++i) {
                const int content = m_shown.cells[balls[first + i] - 1];
                pictures.push_back(drawnAside([content, side] { return BallArt::ballPicture(content, side); }));
            }
        }
        for (std::size_t i = 0; i < count; ++i) {
            const int n = balls[first + i];
            p.drawImage(m_layout.cell(n).topLeft(),
                        count > 1 ? pictures[i].result() : BallArt::ballPicture(m_shown.cells[n - 1], side));
        }
    }
}

void HallView::paintPlate(QPainter &p)
{
    p.setRenderHint(QPainter::Antialiasing);
    const qreal stroke = m_layout.plateStroke;
    const QRectF pill = QRectF(m_layout.plate).adjusted(stroke / 2, stroke / 2, -stroke / 2, -stroke / 2);
    p.setPen(QPen(m_look.plateStroke, stroke, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(m_look.plateFill);
    p.drawRoundedRect(pill, pill.height() / 2, pill.height() / 2);
    if (!m_shown.number.isEmpty()) {
        p.setFont(m_layout.numberFont);
        p.setPen(m_look.number);
        p.drawText(m_layout.plate, Qt::AlignCenter, m_shown.number);
    }
    p.setRenderHint(QPainter::Antialiasing, false);
}

// The numbers called before the last, as balls of their rows, newest first.
void HallView::paintLastCalls(QPainter &p, const QRegion &dirty)
{
    for (qsizetype i = 0; i < m_shown.lastCalls.size(); ++i) {
        const QRect place = m_layout.lastCalls[std::size_t(i)];
        if (!dirty.intersects(place))
            continue;
        const int n = m_shown.lastCalls[i];
        BallArt::drawBall(p, QRectF(place).center(), place.width() / 2.0 * HallLayout::proportions.lastCallBall,
                          BallArt::rowColour(n),
                          QString::number(n));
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
    const QRect left(0, 0, m_layout.band.left(), m_layout.screen.height());
    if (dirty.intersects(left))
        m_shown.board = m_game->board();
    if (dirty.intersects(m_layout.plate))
        m_shown.number = m_game->number();
    const bool ballPart = dirty.intersects(m_layout.ball);
    if (ballPart)
        m_shown.ball = m_game->ball();
    if (dirty.intersects(m_layout.lastCallsArea()))
        m_shown.lastCalls = m_game->lastCalls(HallLayout::lastCallCount);
    const int ball = m_shown.ball;

    // A new ball is drawn on another core while the rest is painted here.
    std::optional<QFuture<QImage>> bigBall;
    if (ballPart && ball > 0 && m_bigBallNumber != ball) {
        m_bigBall = QImage(); // not two of them at once
        m_bigBallNumber = ball;
        const int side = m_layout.ball.width();
        bigBall = drawnAside([ball, side] { return BallArt::ballPicture(ball, side); });
    }

    if (dirty.intersects(left))
        paintBoard(p, dirty);
    p.fillRect(m_layout.band, m_look.band);
    if (dirty.intersects(m_layout.plate))
        paintPlate(p);
    paintLastCalls(p, dirty);
    if (bigBall)
        m_bigBall = bigBall->result();
    if (ball > 0 && ballPart)
        p.drawImage(m_layout.ball.topLeft(), m_bigBall);
    emit painted(event->region());
}
