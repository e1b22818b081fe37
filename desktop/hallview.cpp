// SPDX-License-Identifier: GPL-3.0-or-later
#include "hallview.h"

#include <QCloseEvent>
#include <QEvent>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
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

#include "Bingo.h"
#include "Unit2.h"
#include "ballart.h"
#include "imagecontrol.h"
#include "rectangleshape.h"

namespace {

ImageControl *cellOf(const TForm1 *game, int n)
{
    return game->Panel1->findChild<ImageControl *>(QStringLiteral("Image%1").arg(n), Qt::FindDirectChildrenOnly);
}

// The design's plate is 193 x 41 and its text 36 px high.
constexpr qreal kPlateText = 36.0 / 41.0;

} // namespace

HallView::HallView(TForm1 *game, QScreen *screen)
    : m_game(game)
{
    // Owned by the game window, so that it never outlives the controls it reads.
    QObject::setParent(game);
    setTitle(game->windowTitle());
    setFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
    // Shown, it must not take the keyboard from the game window.
    setProperty("_q_showWithoutActivating", true);

    m_artwork.insert(Form2->picture(91)->pixmap().cacheKey(), 0);
    for (int n = 1; n <= 90; ++n)
        m_artwork.insert(Form2->picture(n)->pixmap().cacheKey(), n);

    m_ground = game->palette().color(game->backgroundRole());
    m_band = game->Rectangle3->fillColor();
    m_plateFill = game->RoundRect1->fillColor();
    m_plateStroke = game->RoundRect1->strokeColor();
    m_numberColour = game->Label1->palette().color(QPalette::WindowText);
    m_numberFont = game->Label1->font();

    game->installEventFilter(this);
    game->Panel1->installEventFilter(this);
    game->Image91->installEventFilter(this);
    connect(game->Image91, &ImageControl::changed, this, &HallView::follow);
    for (int n = 1; n <= 90; ++n)
        connect(cellOf(game, n), &ImageControl::changed, this, &HallView::follow);
    connect(qApp, &QGuiApplication::screenRemoved, this, [this](QScreen *gone) {
        if (gone == this->screen())
            close();
    });
    follow();

    setScreen(screen);
    // Its screen gone, the platform may first move it to the one left, the
    // caller's: it must not cover the game there either.
    connect(this, &QWindow::screenChanged, this, [this](QScreen *now) {
        if (m_game && now == m_game->screen())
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

int HallView::pictureNumber(const QWidget *image) const
{
    return m_artwork.value(static_cast<const ImageControl *>(image)->pixmap().cacheKey(), -1);
}

// Reads the game from the controls, and repaints what changed.
void HallView::follow()
{
    if (!m_game)
        return;
    const bool board = m_game->Panel1->isVisible();
    if (board != m_board) {
        m_board = board;
        update(toLogical(m_boardRect));
    }
    for (int n = 1; n <= 90; ++n) {
        const int content = pictureNumber(cellOf(m_game, n));
        if (content != m_cells[n - 1]) {
            m_cells[n - 1] = content;
            if (m_board)
                update(cellRect(n));
        }
    }
    const QString number = m_game->Label1->text();
    if (number != m_number) {
        m_number = number;
        update(numberRect());
    }
    const int ball = m_game->Image91->isVisible() ? std::max(0, pictureNumber(m_game->Image91)) : 0;
    if (ball != m_ball) {
        m_ball = ball;
        update(ballRect());
    }
}

bool HallView::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (watched == m_game) {
        // The game window's leaving ends the program: nothing may keep it open.
        if (type == QEvent::Close || (type == QEvent::Hide && !event->spontaneous()))
            close();
    } else if (type == QEvent::Show || type == QEvent::Hide) {
        follow();
    }
    return QRasterWindow::eventFilter(watched, event);
}

void HallView::focusInEvent(QFocusEvent *)
{
    // Where the platform activates it all the same, the keyboard goes back.
    if (m_game)
        m_game->activateWindow();
}

void HallView::closeEvent(QCloseEvent *)
{
    // Its pixels go with it: the next F5 makes another.
    deleteLater();
}

void HallView::resizeEvent(QResizeEvent *)
{
    layOut();
    update(); // now, rather than with the next step of the game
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

QRect HallView::cellRect(int n) const
{
    const QRect cell(m_boardRect.x() + m_side * ((n - 1) % 10), m_boardRect.y() + m_side * ((n - 1) / 10),
                     m_side, m_side);
    return toLogical(cell);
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
        const QRect cell(m_boardRect.x() + m_side * ((n - 1) % 10), m_boardRect.y() + m_side * ((n - 1) / 10),
                         m_side, m_side);
        if (!dirty.intersects(cell))
            continue;
        const int content = m_cells[n - 1];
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
            pictures[0] = BallArt::ballPicture(m_cells[balls[first] - 1], m_side);
        } else {
            QSemaphore done;
            for (std::size_t i = 0; i < count; ++i) {
                const int content = m_cells[balls[first + i] - 1];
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
            const int n = balls[first + i];
            p.drawImage(QPoint(m_boardRect.x() + m_side * ((n - 1) % 10), m_boardRect.y() + m_side * ((n - 1) / 10)),
                        pictures[i]);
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

    // A new ball is drawn on another core while the board's balls are, in a
    // whole repaint; alone, here (the memory that a core's drawing takes
    // stays with that core's allocator).
    QSemaphore ballDrawn;
    const bool newBall = m_ball > 0 && m_bigBallNumber != m_ball && dirty.intersects(m_ballRect);
    const bool aside = newBall && m_board && dirty.contains(m_boardRect);
    if (newBall) {
        m_bigBall = QImage(); // not two of them at once
        m_bigBallNumber = m_ball;
        const int n = m_ball;
        const int side = m_ballRect.width();
        if (aside) {
            QImage *target = &m_bigBall;
            QThreadPool::globalInstance()->start([target, n, side, &ballDrawn] {
                *target = BallArt::ballPicture(n, side);
                ballDrawn.release();
            });
        } else {
            m_bigBall = BallArt::ballPicture(n, side);
        }
    }

    p.fillRect(QRect(0, 0, m_bandRect.left(), m_bandRect.height()), m_ground);
    p.fillRect(m_bandRect, m_band);
    if (m_board && dirty.intersects(m_boardRect))
        paintCells(p, dirty);

    if (dirty.intersects(m_plateRect)) {
        p.setRenderHint(QPainter::Antialiasing);
        const qreal stroke = std::max(1.0, std::round(m_plateRect.height() / 41.0));
        const QRectF pill = QRectF(m_plateRect).adjusted(stroke / 2, stroke / 2, -stroke / 2, -stroke / 2);
        p.setPen(QPen(m_plateStroke, stroke, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(m_plateFill);
        p.drawRoundedRect(pill, pill.height() / 2, pill.height() / 2);
        if (!m_number.isEmpty()) {
            p.setFont(m_numberFont);
            p.setPen(m_numberColour);
            p.drawText(m_plateRect, Qt::AlignCenter, m_number);
        }
        p.setRenderHint(QPainter::Antialiasing, false);
    }
    if (aside)
        ballDrawn.acquire();
    if (m_ball > 0 && dirty.intersects(m_ballRect))
        p.drawImage(m_ballRect.topLeft(), m_bigBall);
    emit painted(event->region());
}
