// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/hallscene.h"

#include <QFontMetrics>
#include <QFuture>
#include <QPainter>
#include <QPen>
#include <QRectF>
#include <QThreadPool>

#include <algorithm>
#include <deque>

#include "art/ballart.h"
#include "widgets/drawnaside.h"

namespace {

// An empty cell's number: the frame's colour over the ground, this much of it.
constexpr qreal kQuietTone = 0.45;

} // namespace

// Paints the hall view from a copy of what the game shows, and tells which area each change makes
// stale. layOut() must come first, since the areas and the ready-made pictures take their sizes
// from the layout. changed() and whole() then add areas to m_pending and hand them back for
// repainting; paint() takes its region out of m_pending, reads the game anew for the parts it
// touches into m_shown, and draws the contents from there. The reading methods answer for the
// frame to come: from the game where a part is pending, from m_shown elsewhere.
HallScene::HallScene(GameDisplay *game)
    : m_game(game)
    , m_look(game->look())
    , m_quiet(BallArt::mix(m_look.ground, QColor(BallArt::cellFrame), kQuietTone))
{
    // -1 is neither an empty cell (0) nor a ball (1 to 90), so that nothing but the ground is
    // painted in a cell not yet read.
    m_shown.cells.fill(-1);
}

void HallScene::layOut(QSize pixels)
{
    // Nothing becomes pending here: after a new layout the whole scene has to be asked for with
    // whole().
    m_layout = HallLayout::of(pixels, m_look.numberFont);
    m_blank = BallArt::blankCell(m_layout.side);
    const QFontMetrics metrics(m_layout.cellFont);
    // One picture per digit, as wide as the digit's advance and all of one height, so that
    // paintEmptyCell() can set any number from them side by side.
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
    // These are found again by their number alone, so balls of the old size would be taken for the
    // new places.
    m_lastCallBalls.clear();
}

QRegion HallScene::pending(const QRect &area)
{
    // The area stays pending until a paint covers it, so what is returned here has to reach
    // paint() sooner or later.
    m_pending += area;
    return area;
}

QRegion HallScene::whole()
{
    return pending(QRect(QPoint(0, 0), m_layout.screen));
}

QRegion HallScene::changed(GameDisplay::Part part, int n)
{
    switch (part) {
    case GameDisplay::Part::Number:
        return pending(m_layout.number);
    case GameDisplay::Part::Ball:
        return pending(m_layout.ball);
    case GameDisplay::Part::Cell:
        return pending(m_layout.cell(n));
    case GameDisplay::Part::Board:
        return pending(m_layout.boardStrip());
    case GameDisplay::Part::LastCalls:
        // lastCalls() itself reads the game while its area is pending, so a second change before
        // the paint compares equal and asks for nothing more: the paint already due will read the
        // newest calls.
        if (m_game && m_game->lastCalls(HallLayout::lastCallCount) != lastCalls())
            return pending(m_layout.lastCallsArea());
        break;
    case GameDisplay::Part::Draws:
        // The same holds for the count: with 12 painted and 13 drawn, the first call returns the
        // count's area; the next, before the paint, finds 13 on both sides and returns an empty
        // region.
        if (m_game && m_game->draws() != draws())
            return pending(m_layout.count);
        break;
    }
    return {};
}

QString HallScene::number() const
{
    return m_game && m_pending.intersects(m_layout.number) ? m_game->number() : m_shown.number;
}

int HallScene::ball() const
{
    return m_game && m_pending.intersects(m_layout.ball) ? m_game->ball() : m_shown.ball;
}

bool HallScene::showsBoard() const
{
    return m_game && m_pending.intersects(m_layout.board) ? m_game->showsBoard() : m_shown.board;
}

QList<int> HallScene::lastCalls() const
{
    return m_game && m_pending.intersects(m_layout.lastCallsArea()) ? m_game->lastCalls(HallLayout::lastCallCount)
                                                                     : m_shown.lastCalls;
}

int HallScene::draws() const
{
    return m_game && m_pending.intersects(m_layout.count) ? m_game->draws() : m_shown.draws;
}

std::array<int, 90> HallScene::cells() const
{
    std::array<int, 90> cells = m_shown.cells;
    const bool board = showsBoard();
    for (int n = 1; n <= 90; ++n) {
        // As in readGame(), no cell has a content while the board is hidden, whatever the copy
        // still holds.
        if (!board)
            cells[n - 1] = -1;
        else if (m_game && m_pending.intersects(m_layout.cell(n)))
            cells[n - 1] = m_game->cell(n);
    }
    return cells;
}

// What a paint of `dirty` draws on the pool's threads: the balls of the
// board, slow to draw at a room's size in a whole repaint (the first frame
// of a game half played).
std::vector<HallScene::Picture> HallScene::picturesOf(const QRegion &dirty) const
{
    std::vector<Picture> pictures;
    if (m_shown.board) {
        const int side = m_layout.side;
        for (int n = 1; n <= 90; ++n) {
            const QRect cell = m_layout.cell(n);
            // The content and the side are captured by value, since the drawing may run on another
            // thread and must not look at the scene. The contents come from m_shown, so readGame()
            // has to run before this.
            if (const int content = m_shown.cells[n - 1]; content > 0 && dirty.intersects(cell))
                pictures.push_back({cell.topLeft(), [content, side] { return BallArt::ballPicture(content, side); }});
        }
    }
    return pictures;
}

// The grounds, the empty cells or the waiting room's picture: what is drawn
// straight on the scene's device.
void HallScene::paintGround(QPainter &p, const QRegion &dirty)
{
    const QRect strip = m_layout.boardStrip();
    if (dirty.intersects(strip)) {
        // The ground goes first: the background, the empty cells and later the balls lie on it.
        p.fillRect(strip, m_look.ground);
        const QRect background = m_layout.background();
        if (!m_shown.board && dirty.intersects(background))
            BallArt::paintBackground(p, background);
        for (int n = 1; n <= 90 && m_shown.board; ++n) {
            if (m_shown.cells[n - 1] == 0 && dirty.intersects(m_layout.cell(n)))
                paintEmptyCell(p, n);
        }
    }
    // The whole band is filled each time; the clip set in paint() keeps this to the dirty part.
    p.fillRect(m_layout.band, m_look.band);
}

void HallScene::paintLastCalls(QPainter &p, const QRegion &dirty)
{
    if (!dirty.intersects(m_layout.lastCallsArea()))
        return;
    QList<std::pair<int, QImage>> balls;
    for (qsizetype i = 0; i < m_shown.lastCalls.size(); ++i) {
        const int n = m_shown.lastCalls[i];
        const QRect place = m_layout.lastCalls[std::size_t(i)];
        // A new call moves the others one place on, and the places are all of one size, so their
        // pictures serve again: when 12, 45, 7 become 33, 12, 45, only 33 is drawn.
        const auto kept = std::find_if(m_lastCallBalls.cbegin(), m_lastCallBalls.cend(),
                                       [n](const std::pair<int, QImage> &b) { return b.first == n; });
        if (kept != m_lastCallBalls.cend()) {
            balls.append(*kept);
        } else {
            QImage ball(place.size(), QImage::Format_ARGB32_Premultiplied);
            ball.fill(Qt::transparent);
            QPainter painter(&ball);
            // In a place 100 pixels wide, this gives 100 / 2 * 0.96 = 48 from the centre, which
            // leaves 2 pixels free on each side.
            BallArt::drawBall(painter, QRectF(ball.rect()).center(),
                              place.width() / 2.0 * HallLayout::proportions.lastCallBall, BallArt::rowColour(n),
                              QString::number(n), HallLayout::proportions.lastCallDisc);
            balls.append({n, ball});
        }
        p.drawImage(place.topLeft(), balls.constLast().second);
    }
    // Replacing the list, not adding to it, drops the balls that are no longer among the last
    // calls.
    m_lastCallBalls = balls;
}

// The frame, and the number centred as drawText would centre it.
void HallScene::paintEmptyCell(QPainter &p, int n)
{
    const QRect cell = m_layout.cell(n);
    p.drawImage(cell.topLeft(), m_blank);
    const QString text = QString::number(n);
    int width = 0;
    // The total width comes first, as the number is centred as a whole: 47 is as wide as the
    // pictures of 4 and 7 together.
    for (const QChar digit : text)
        width += m_digits[std::size_t(digit.digitValue())].width();
    QPoint at(cell.x() + (cell.width() - width) / 2, cell.y() + (cell.height() - m_digits[0].height()) / 2);
    for (const QChar digit : text) {
        const QImage &picture = m_digits[std::size_t(digit.digitValue())];
        p.drawImage(at, picture);
        at.rx() += picture.width();
    }
}

void HallScene::paintPlate(QPainter &p)
{
    p.setRenderHint(QPainter::Antialiasing);
    const qreal stroke = m_layout.plateStroke;
    // A pen paints half its width on each side of the path. With a stroke of 4 the path runs 2
    // inside the plate, so that the outline's outer edge falls on the plate's edge, and the radius
    // shrinks by the same 2.
    const QRectF pill = QRectF(m_layout.plate).adjusted(stroke / 2, stroke / 2, -stroke / 2, -stroke / 2);
    const qreal radius = std::max<qreal>(0, m_layout.plateRadius - stroke / 2);
    p.setPen(QPen(m_look.plateStroke, stroke, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(m_look.plateFill);
    p.drawRoundedRect(pill, radius, radius);
    if (!m_shown.number.isEmpty()) {
        p.setFont(m_layout.numberFont);
        p.setPen(m_look.number);
        p.drawText(m_layout.plate, Qt::AlignCenter, m_shown.number);
    }
    // The painter is shared with the parts drawn after this one, which get it back without
    // antialiasing.
    p.setRenderHint(QPainter::Antialiasing, false);
}

// The count on the band, in the plate's light fill: it is read as part of it.
void HallScene::paintCount(QPainter &p)
{
    if (m_shown.draws <= 0)
        return;
    p.setRenderHint(QPainter::Antialiasing);
    p.setFont(m_layout.countFont);
    p.setPen(m_look.plateFill);
    p.drawText(m_layout.countBox, Qt::AlignCenter, HallLayout::countText(m_shown.draws));
    p.setRenderHint(QPainter::Antialiasing, false);
}

// What the game shows now, in the parts `dirty` covers.
void HallScene::readGame(const QRegion &dirty)
{
    if (dirty.intersects(m_layout.boardStrip())) {
        m_shown.board = m_game->showsBoard();
        for (int n = 1; n <= 90; ++n) {
            // Hiding the board clears all 90 cells, even those outside the dirty region. When it
            // comes back, the whole strip has to be dirty, as changed() asks for Board, or the
            // cells left out stay at -1.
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
    if (dirty.intersects(m_layout.count))
        m_shown.draws = m_game->draws();
}

// The board's balls are drawn on the pool's threads, a few at a time, while
// `meanwhile` paints the rest here; the ball shown large and the last calls
// are drawn here (the memory that a thread's drawing takes stays with that
// thread's allocator, and the large ball goes straight onto the device), and
// so is one ball of the board alone.
void HallScene::paintPictures(QPainter &p, const std::vector<Picture> &pictures,
                              const std::function<void()> &meanwhile)
{
    // Zero for a lone picture, which leaves the queue empty and has the loop below draw it on this
    // thread.
    const std::size_t inFlight =
        pictures.size() > 1 ? std::size_t(std::max(1, QThreadPool::globalInstance()->maxThreadCount())) : 0;
    std::deque<QFuture<QImage>> drawing;
    std::size_t started = 0;
    const auto startMore = [&] {
        while (started < pictures.size() && drawing.size() < inFlight)
            drawing.push_back(drawnAside(pictures[started++].draw));
    };
    startMore();
    // This has to end before the first ball is put down, since it fills the ground under them.
    meanwhile();
    for (const Picture &picture : pictures) {
        if (drawing.empty()) {
            p.drawImage(picture.at, picture.draw());
            continue;
        }
        // Futures are queued in the order of the pictures and one is taken per picture, so the
        // front one belongs to this picture; result() waits until it is drawn.
        const QImage drawn = drawing.front().result();
        drawing.pop_front();
        // Refilled before the drawing below, so that the pool works on meanwhile. With 4 threads
        // and 30 balls, 4 are started at first, and the fifth once the first is taken.
        startMore();
        p.drawImage(picture.at, drawn);
    }
}

void HallScene::paint(QPainter &p, const QRegion &dirty)
{
    p.setClipRegion(dirty);
    // Taken out even when there is no game to read; the region is then left unpainted.
    m_pending -= dirty;
    if (!m_game)
        return;
    readGame(dirty);
    paintPictures(p, picturesOf(dirty), [&] {
        paintGround(p, dirty);
        if (dirty.intersects(m_layout.plate))
            paintPlate(p);
        if (dirty.intersects(m_layout.count))
            paintCount(p);
        // 0 stands for no ball, and the band's colour just painted is then left as it is.
        if (m_shown.ball > 0 && dirty.intersects(m_layout.ball))
            BallArt::paintBallPicture(p, m_layout.ball, m_shown.ball);
        paintLastCalls(p, dirty);
    });
}

QImage HallScene::picture()
{
    QImage image(m_layout.screen, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter p(&image);
    // This is a paint like any other: it brings m_shown up to the game's present state and leaves
    // nothing of the screen pending. Without a game the picture stays black.
    paint(p, whole());
    return image;
}
