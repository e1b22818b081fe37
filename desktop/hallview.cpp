// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/hallview.h"

#include <QCloseEvent>
#include <QFocusEvent>
#include <QFontMetrics>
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
#include <deque>
#include <cmath>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "art/ballart.h"
#include "desktop/gamedisplay.h"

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
    , m_screen(screen)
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

    setScreen(screen);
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
    const QFontMetrics metrics(m_layout.cellFont);
    for (int d = 0; d <= 9; ++d) {
        const QString digit = QString::number(d);
        QImage &picture = m_digits[std::size_t(d)];
        picture = QImage(std::max(1, metrics.horizontalAdvance(digit)), std::max(1, metrics.height()),
                         QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::transparent);
        QPainter p(&picture);
        p.setFont(m_layout.cellFont);
        p.setPen(m_quiet);
        p.drawText(0, metrics.ascent(), digit);
    }
    m_lastCallBalls.clear();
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

// What a paint of `dirty` draws on the pool's threads: the balls of the
// board, slow to draw at a room's size in a whole repaint (the first frame
// of a game half played).
std::vector<HallView::Picture> HallView::picturesOf(const QRegion &dirty)
{
    std::vector<Picture> pictures;
    if (m_shown.board) {
        const int side = m_layout.side;
        for (int n = 1; n <= 90; ++n) {
            const QRect cell = m_layout.cell(n);
            if (const int content = m_shown.cells[n - 1]; content > 0 && dirty.intersects(cell))
                pictures.push_back({cell.topLeft(), [content, side] { return BallArt::ballPicture(content, side); }});
        }
    }
    return pictures;
}

// The grounds, the empty cells or the waiting room's picture: what is drawn
// on the window itself.
void HallView::paintGround(QPainter &p, const QRegion &dirty)
{
    const QRect left(0, 0, m_layout.band.left(), m_layout.screen.height());
    if (dirty.intersects(left)) {
        p.fillRect(left, m_look.ground);
        if (!m_shown.board && dirty.intersects(background()))
            BallArt::paintBackground(p, background());
        for (int n = 1; n <= 90 && m_shown.board; ++n) {
            if (m_shown.cells[n - 1] == 0 && dirty.intersects(m_layout.cell(n)))
                paintEmptyCell(p, n);
        }
    }
    p.fillRect(m_layout.band, m_look.band);
}

void HallView::paintLastCalls(QPainter &p, const QRegion &dirty)
{
    if (!dirty.intersects(m_layout.lastCallsArea()))
        return;
    QList<std::pair<int, QImage>> balls;
    for (qsizetype i = 0; i < m_shown.lastCalls.size(); ++i) {
        const int n = m_shown.lastCalls[i];
        const QRect place = m_layout.lastCalls[std::size_t(i)];
        const auto kept = std::find_if(m_lastCallBalls.cbegin(), m_lastCallBalls.cend(),
                                       [n](const std::pair<int, QImage> &b) { return b.first == n; });
        if (kept != m_lastCallBalls.cend()) {
            balls.append(*kept);
        } else {
            QImage ball(place.size(), QImage::Format_ARGB32_Premultiplied);
            ball.fill(Qt::transparent);
            QPainter painter(&ball);
            BallArt::drawBall(painter, QRectF(ball.rect()).center(),
                              place.width() / 2.0 * HallLayout::proportions.lastCallBall, BallArt::rowColour(n),
                              QString::number(n), HallLayout::proportions.lastCallDisc);
            balls.append({n, ball});
        }
        p.drawImage(place.topLeft(), balls.constLast().second);
    }
    m_lastCallBalls = balls;
}

// The frame, and the number centred as drawText would centre it.
void HallView::paintEmptyCell(QPainter &p, int n)
{
    const QRect cell = m_layout.cell(n);
    p.drawImage(cell.topLeft(), m_blank);
    const QString text = QString::number(n);
    int width = 0;
    for (const QChar digit : text)
        width += m_digits[std::size_t(digit.digitValue())].width();
    QPoint at(cell.x() + (cell.width() - width) / 2, cell.y() + (cell.height() - m_digits[0].height()) / 2);
    for (const QChar digit : text) {
        const QImage &picture = m_digits[std::size_t(digit.digitValue())];
        p.drawImage(at, picture);
        at.rx() += picture.width();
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

// What the game shows now, in the parts `dirty` covers.
void HallView::readGame(const QRegion &dirty)
{
    if (dirty.intersects(QRect(0, 0, m_layout.band.left(), m_layout.screen.height()))) {
        m_shown.board = m_game->board();
        for (int n = 1; n <= 90; ++n) {
            if (!m_shown.board)
                m_shown.cells[n - 1] = -1;
            else if (dirty.intersects(m_layout.cell(n)))
                m_shown.cells[n - 1] = m_game->cell(n);
        }
    }
    if (dirty.intersects(m_layout.plate))
        m_shown.number = m_game->number();
    if (dirty.intersects(m_layout.ball))
        m_shown.ball = m_game->ball();
    if (dirty.intersects(m_layout.lastCallsArea()))
        m_shown.lastCalls = m_game->lastCalls(HallLayout::lastCallCount);
}

// The board's balls are drawn on the pool's threads, a few at a time, while
// `meanwhile` paints the rest here; the ball shown large and the last calls
// are drawn here (the memory that a thread's drawing takes stays with that
// thread's allocator, and the large ball goes straight into the window), and
// so is one ball of the board alone.
void HallView::paintPictures(QPainter &p, const std::vector<Picture> &pictures, const std::function<void()> &meanwhile)
{
    const std::size_t inFlight =
        pictures.size() > 1 ? std::size_t(std::max(1, QThreadPool::globalInstance()->maxThreadCount())) : 0;
    std::deque<QFuture<QImage>> drawing;
    std::size_t started = 0;
    const auto startMore = [&] {
        while (started < pictures.size() && drawing.size() < inFlight)
            drawing.push_back(drawnAside(pictures[started++].draw));
    };
    startMore();
    meanwhile();
    for (const Picture &picture : pictures) {
        if (drawing.empty()) {
            p.drawImage(picture.at, picture.draw());
            continue;
        }
        const QImage drawn = drawing.front().result();
        drawing.pop_front();
        startMore();
        p.drawImage(picture.at, drawn);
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
    readGame(dirty);
    paintPictures(p, picturesOf(dirty), [&] {
        paintGround(p, dirty);
        if (dirty.intersects(m_layout.plate))
            paintPlate(p);
        if (m_shown.ball > 0 && dirty.intersects(m_layout.ball))
            BallArt::paintBallPicture(p, m_layout.ball, m_shown.ball);
        paintLastCalls(p, dirty);
    });
    emit painted(event->region());
}
