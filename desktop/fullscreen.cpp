// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/fullscreen.h"

#include <QAbstractScrollArea>
#include <QCursor>
#include <QEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLayout>
#include <QPainter>
#include <QScreen>
#include <QSpacerItem>
#include <QVariant>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <utility>

#include "desktop/keepawake.h"
#include "desktop/windowplacement.h"
#include "widgets/designscale.h"
#include "widgets/imagecontrol.h"
#include "widgets/propertynames.h"
#include "widgets/rectangleshape.h"

namespace {

// Whether a scroll area places `widget` (its viewport, its scroll bars, what
// it scrolls): not the form.
bool placedByScrollArea(const QWidget *widget)
{
    const QWidget *parent = widget->parentWidget();
    if (!parent)
        return false;
    if (qobject_cast<const QAbstractScrollArea *>(parent))
        return true;
    // The parent may be the viewport itself, which makes this widget the scrolled content. Widgets
    // deeper inside that content are not recognised here.
    const auto *area = qobject_cast<const QAbstractScrollArea *>(parent->parentWidget());
    return area && area->viewport() == parent;
}

// Sets both bounds of `widget` without passing through a minimum larger than
// the maximum.
void setBounds(QWidget *widget, QSize minimum, QSize maximum)
{
    // Growing a fixed 40 x 40 to 80 x 80, the new minimum exceeds the old maximum, so the maximum
    // goes first. Shrinking back, the minimum goes first, or the maximum would drop below it.
    if (minimum.width() > widget->maximumWidth() || minimum.height() > widget->maximumHeight()) {
        widget->setMaximumSize(maximum);
        widget->setMinimumSize(minimum);
    } else {
        widget->setMinimumSize(minimum);
        widget->setMaximumSize(maximum);
    }
}

int scaledBy(qreal k, int v)
{
    // Zero, negative values (a spacing of -1 leaves the choice to the style) and QWIDGETSIZE_MAX
    // (no maximum) are settings rather than lengths, and pass unscaled.
    return v <= 0 || v >= QWIDGETSIZE_MAX ? v : qRound(v * k);
}

QSize scaledSize(qreal k, QSize s)
{
    return QSize(scaledBy(k, s.width()), scaledBy(k, s.height()));
}

// A control placed by hand, from its edges, so that controls that touch in
// the design touch at any factor.
QRect scaledPlace(const QRect &g, qreal k)
{
    // At 1.5, controls 5 wide at x 0 and 5 become 0 to 8 and 8 to 15, widths 8 and 7. Widths
    // rounded by themselves would both be 8, and the second would end at 16.
    const int x = qRound(g.x() * k), y = qRound(g.y() * k);
    return QRect(x, y, qRound((g.x() + g.width()) * k) - x, qRound((g.y() + g.height()) * k) - y);
}

} // namespace

FullScreen::FullScreen(QWidget *window, WindowPlacement *placement)
    : QObject(window)
    , m_window(window)
    , m_placement(placement)
    , m_design(placement ? placement->designSize() : window->size())
{
    m_pointerTimer.setSingleShot(true);
    m_pointerTimer.setInterval(pointerDelay);
    connect(&m_pointerTimer, &QTimer::timeout, this, &FullScreen::hidePointer);
}

FullScreen::~FullScreen()
{
    // The window closed full screen: the pointer shows as before.
    showPointer();
}

qreal FullScreen::factorFor(QSize area, QSize design)
{
    // An empty size would give a zero factor or a division by zero.
    if (design.isEmpty() || area.isEmpty())
        return 1.0;
    // A design of 800 x 640 on 1920 x 1080 could grow 2.4 times in width but 1.6875 in height; the
    // smaller is taken.
    return std::min(qreal(area.width()) / design.width(), qreal(area.height()) / design.height());
}

QRect FullScreen::safeArea(QSize screen)
{
    // A pixel that the 5 % line crosses is outside: the margins, a
    // twentieth, round up.
    const int x = (std::max(0, screen.width()) + 19) / 20, y = (std::max(0, screen.height()) + 19) / 20;
    return QRect(x, y, std::max(0, screen.width() - 2 * x), std::max(0, screen.height() - 2 * y));
}

FullScreen::Place FullScreen::placeOn(QSize screen, QSize design)
{
    const QRect safe = safeArea(screen);
    Place place;
    place.factor = factorFor(safe.size(), design);
    // Rounded, a size is never more than the safe area's, whose own sides
    // are whole: the factor that fits one side makes that side exactly.
    const QSize size(std::min(safe.width(), qRound(design.width() * place.factor)),
                     std::min(safe.height(), qRound(design.height() * place.factor)));
    place.rect = QRect(QPoint((screen.width() - size.width()) / 2, (screen.height() - size.height()) / 2), size);
    return place;
}

void FullScreen::toggle()
{
    if (m_active)
        leave();
    else
        enter();
}

void FullScreen::enter()
{
    if (m_active)
        return;
    keepDesign();
    prepareScreen();
    m_active = true;
    m_normal = m_window->geometry();
    m_devicePlace = m_placement ? m_placement->devicePlace() : std::nullopt;
    if (m_placement)
        m_placement->standAside(true);
    m_window->installEventFilter(this);
    // The moves over the window, its controls and the dialogs it opens,
    // which go to their own windows.
    qApp->installEventFilter(this);
    m_pointerTimer.start();
    // The window manager gives a window of fixed size no other.
    m_window->setMinimumSize(0, 0);
    m_window->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    m_window->setBaseSize(0, 0); // nor sizes counted from its own in increments
    m_window->showFullScreen();
    // The room watches: the display stays awake until leave() (or the end).
    KeepAwake::instance()->hold(this, m_window->windowHandle());
    // Where the platform makes it full screen at once, the size is there
    // already; elsewhere it comes with a resize.
    if (m_window->isFullScreen() && m_window->size() != m_normal.size())
        scaleTo(m_window->size());
}

void FullScreen::leave()
{
    if (!m_active)
        return;
    m_active = false;
    KeepAwake::instance()->release(this);
    m_window->removeEventFilter(this);
    qApp->removeEventFilter(this);
    m_pointerTimer.stop();
    showPointer();
    ImageControl::dropPrepared();
    // The design at its own size first: the window manager puts the window
    // back within the size hints it has then, and those of the scaled
    // design ask for a minimum wider than the window (2580 device pixels at
    // a scale of 2 on 3840 x 2160).
    apply(1.0, 0, 0);
    m_window->showNormal();
    // Place and size in one request, before the size is fixed: a resize
    // alone would go out with the place Qt has until the window manager's
    // answer comes, the screen's corner.
    m_window->setGeometry(m_normal);
    m_window->setFixedSize(m_normal.size());
    // The window manager takes its client's requests in turn, so this one
    // stands: the place in device pixels, where the window's own pixels
    // reach only every other device row and column at a scale of 2 (and Qt
    // rounds a half towards the next).
    if (m_placement && m_devicePlace)
        m_placement->moveToDevicePlace(*m_devicePlace);
    if (m_placement)
        m_placement->standAside(false);
}

bool FullScreen::eventFilter(QObject *watched, QEvent *event)
{
    // A move reaches the window first, then the control under the pointer:
    // it is taken once, from the window. (A move that goes nowhere, which
    // some pointers send, Qt drops before it gets here.)
    if (event->type() == QEvent::MouseMove && m_active && event->spontaneous() && watched->isWindowType())
        pointerMoved();
    if (watched == m_window && m_active) {
        if (event->type() == QEvent::Resize && m_window->isFullScreen())
            scaleTo(m_window->size());
        else if (event->type() == QEvent::Paint && m_top > 0)
            paintMargins();
    }
    return QObject::eventFilter(watched, event);
}

void FullScreen::keepDesign()
{
    if (m_kept)
        return;
    m_kept = true;
    for (QWidget *widget : m_window->findChildren<QWidget *>()) {
        if (widget->isWindow() || widget->window() != m_window || placedByScrollArea(widget))
            continue;
        WidgetDesign d;
        d.widget = widget;
        d.minimum = widget->minimumSize();
        d.maximum = widget->maximumSize();
        const QWidget *parent = widget->parentWidget();
        d.placed = parent && !parent->layout();
        d.geometry = widget->geometry();
        m_widgets.append(d);
    }
    for (QLayout *layout : m_window->findChildren<QLayout *>()) {
        const QWidget *owner = layout->parentWidget();
        if (!owner || owner->window() != m_window || placedByScrollArea(owner))
            continue;
        LayoutDesign d;
        d.layout = layout;
        d.margins = layout->contentsMargins();
        if (const auto *grid = qobject_cast<const QGridLayout *>(layout)) {
            d.horizontalSpacing = grid->horizontalSpacing();
            d.verticalSpacing = grid->verticalSpacing();
        } else {
            d.horizontalSpacing = d.verticalSpacing = layout->spacing();
        }
        d.row = qobject_cast<const QHBoxLayout *>(layout) != nullptr;
        m_layouts.append(d);
        for (int i = 0; i < layout->count(); ++i) {
            if (QSpacerItem *spacer = layout->itemAt(i)->spacerItem())
                m_spacers.append({spacer, spacer->sizeHint(), spacer->sizePolicy()});
        }
    }
}

// The pictures that the first frame on the screen shows, drawn at its
// pixels on other threads while the window manager makes the window full
// screen: the window's own work then is only to lay them out.
void FullScreen::prepareScreen()
{
    const QScreen *screen = m_window->screen();
    if (!screen)
        return;
    const qreal k = placeOn(screen->geometry().size(), m_design).factor;
    if (k == 1.0)
        return;
    // The largest first, so that the last to be done is a small one.
    QList<std::pair<ImageControl *, QSize>> pictures;
    for (const WidgetDesign &d : std::as_const(m_widgets)) {
        auto *image = qobject_cast<ImageControl *>(d.widget.data());
        if (!image || !image->isVisibleTo(m_window))
            continue;
        if (d.placed)
            pictures.append({image, scaledPlace(d.geometry, k).size()});
        else if (d.minimum == d.maximum)
            pictures.append({image, scaledSize(k, d.minimum)});
    }
    std::stable_sort(pictures.begin(), pictures.end(), [](const auto &a, const auto &b) {
        return qint64(a.second.width()) * a.second.height() > qint64(b.second.width()) * b.second.height();
    });
    for (const auto &[image, size] : std::as_const(pictures))
        image->prepareAt(size, screen->devicePixelRatio());
}

void FullScreen::scaleTo(QSize area)
{
    const Place place = placeOn(area, m_design);
    apply(place.factor, place.rect.left(), place.rect.top());
}

void FullScreen::apply(qreal k, int left, int top)
{
    m_top = top;
    if (k == 1.0)
        m_window->setProperty(PropertyNames::designScale, QVariant());
    else
        m_window->setProperty(PropertyNames::designScale, k);
    scaleWidgets(k);
    scaleLayouts(k, left, top);
    scaleSpacers(k);
    layOut();
}

void FullScreen::scaleWidgets(qreal k)
{
    for (const WidgetDesign &d : std::as_const(m_widgets)) {
        QWidget *widget = d.widget;
        if (!widget)
            continue;
        DesignScale::applyFontSize(widget);
        setBounds(widget, scaledSize(k, d.minimum), scaledSize(k, d.maximum));
        if (d.placed)
            widget->setGeometry(scaledPlace(d.geometry, k));
    }
}

// The bands that run the window's width take the design's offset on the
// screen into their margins, and the form the offset from the top.
void FullScreen::scaleLayouts(qreal k, int left, int top)
{
    const QLayout *form = m_window->layout();
    const int right = m_window->width() - left - qRound(m_design.width() * k);
    for (const LayoutDesign &d : std::as_const(m_layouts)) {
        QLayout *layout = d.layout;
        if (!layout)
            continue;
        QMargins m(scaledBy(k, d.margins.left()), scaledBy(k, d.margins.top()), scaledBy(k, d.margins.right()),
                   scaledBy(k, d.margins.bottom()));
        if (d.row && k != 1.0) {
            m.setLeft(m.left() + left);
            m.setRight(m.right() + std::max(0, right));
        }
        if (layout == form && k != 1.0) {
            m.setTop(m.top() + top);
            m.setBottom(m.bottom() + top);
        }
        layout->setContentsMargins(m);
        if (auto *grid = qobject_cast<QGridLayout *>(layout)) {
            grid->setHorizontalSpacing(scaledBy(k, d.horizontalSpacing));
            grid->setVerticalSpacing(scaledBy(k, d.verticalSpacing));
        } else {
            layout->setSpacing(scaledBy(k, d.horizontalSpacing));
        }
    }
}

void FullScreen::scaleSpacers(qreal k)
{
    for (const SpacerDesign &d : std::as_const(m_spacers)) {
        const QSize s = scaledSize(k, d.size);
        d.spacer->changeSize(s.width(), s.height(), d.policy.horizontalPolicy(), d.policy.verticalPolicy());
    }
}

// Laid out at once, the window first, then each control within: the first
// frame shows the design at its new factor.
void FullScreen::layOut()
{
    if (QLayout *layout = m_window->layout()) {
        layout->invalidate();
        layout->activate();
    }
    for (const WidgetDesign &d : std::as_const(m_widgets)) {
        if (d.widget && d.widget->layout())
            d.widget->layout()->activate();
    }
    m_window->update();
}

// Above and below the design, the colours of the bands there.
void FullScreen::paintMargins()
{
    // The colour at mid-width in row y: the first visible shape covering that point, rounded ones
    // left out, or else the window's background.
    const auto bandAt = [this](int y) -> QColor {
        const QPoint at(m_window->width() / 2, y);
        for (const RectangleShape *shape : m_window->findChildren<RectangleShape *>()) {
            if (qobject_cast<const RoundRectShape *>(shape) || !shape->isVisible())
                continue;
            if (QRect(shape->mapTo(m_window, QPoint()), shape->size()).contains(at))
                return shape->fillColor();
        }
        return m_window->palette().color(m_window->backgroundRole());
    };
    QPainter p(m_window);
    p.fillRect(0, 0, m_window->width(), m_top, bandAt(m_top));
    // In a window 1920 high with m_top 480, the design fills rows 480 to 1439; the lower margin
    // starts at 1440 and takes its colour from row 1439.
    const int bottom = m_window->height() - m_top;
    p.fillRect(0, bottom, m_window->width(), m_top, bandAt(bottom - 1));
}

void FullScreen::pointerMoved()
{
    showPointer();
    m_pointerTimer.start();
}

// Over every window of the program, whatever cursor its controls have: the
// pointer may rest on any of them, and the room sees it anywhere.
void FullScreen::hidePointer()
{
    if (m_pointerHidden || !m_active)
        return;
    m_pointerHidden = true;
    QGuiApplication::setOverrideCursor(QCursor(Qt::BlankCursor));
}

void FullScreen::showPointer()
{
    if (!m_pointerHidden)
        return;
    m_pointerHidden = false;
    if (qGuiApp)
        QGuiApplication::restoreOverrideCursor();
}
