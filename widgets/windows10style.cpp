// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows10style.h"

#include <QAbstractButton>
#include <QApplication>
#include <QColor>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFont>
#include <QPainter>
#include <QPalette>
#include <QStyleFactory>
#include <QStyleOption>
#include <QVariant>
#include <QWidget>

#include "opacitypanel.h"
#include "toolbar.h"

namespace {

// These values leave the alpha byte at zero. QColor's QRgb constructor ignores alpha and gives an
// opaque colour, so wrap them in QColor; QColor::fromRgba would make them fully transparent.
constexpr QRgb buttonFace = 0xE1E1E1, buttonEdge = 0xADADAD;
constexpr QRgb hoverFace = 0xE5F1FB, hoverEdge = 0x0078D7;
constexpr QRgb pressedFace = 0xCCE4F7, pressedEdge = 0x005499;
constexpr QRgb disabledFace = 0xCCCCCC, disabledEdge = 0xBFBFBF, disabledText = 0x838383;
constexpr QRgb focusEdge = 0x0078D7;
constexpr QRgb panelFace = 0xF0F0F0, panelEdge = 0xD9D9D9;

// Windows' smallest dialog button, in device-independent pixels.
constexpr int dialogButtonWidth = 75, dialogButtonHeight = 23;

bool showsFocusFrame(const QStyleOption *option)
{
    // Both flags must be set: a button focused in a window where no key has been used yet has
    // State_HasFocus alone and keeps the thin frame.
    const QStyle::State focused = QStyle::State_HasFocus | QStyle::State_KeyboardFocusChange;
    return (option->state & focused) == focused;
}

int frameWidth(const QStyleOption *option) { return showsFocusFrame(option) ? 2 : 1; }

// A face with a frame of `width` along its edges. The frame is drawn
// smoothed over the face, edge by edge, so that at a fractional scale its
// inner side blends into the face, and at reduced opacity the corners,
// where two edges overlap, come out darker.
void drawFramedFace(QPainter *painter, const QRect &rect, QRgb face, QRgb edge, int width,
                    bool top = true, bool sides = true)
{
    painter->fillRect(rect, QColor(face));
    // The painter belongs to the caller and is used again for the caption, so the hint, pen and
    // brush set here are undone by restore().
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(QColor(edge));
    // In QRectF, right() and bottom() are x + width and y + height, one more than in QRect. For a
    // rect 23 high at y 0 with width 1, the bottom strip starts at 22 and ends exactly at 23.
    const QRectF r(rect);
    painter->drawRect(QRectF(r.x(), r.bottom() - width, r.width(), width));
    if (sides) {
        painter->drawRect(QRectF(r.right() - width, r.y(), width, r.height()));
        painter->drawRect(QRectF(r.x(), r.y(), width, r.height()));
    }
    if (top)
        painter->drawRect(QRectF(r.x(), r.y(), r.width(), width));
    painter->restore();
}

bool inDialogButtonBox(const QWidget *widget)
{
    // Only the direct parent counts; a button nested deeper in the box is sized as an ordinary
    // one. A null widget or parent gives false.
    return widget && qobject_cast<const QDialogButtonBox *>(widget->parentWidget());
}

} // namespace

// Whatever is not overridden here is drawn and measured by Fusion. QProxyStyle takes ownership of
// the style passed to it.
Windows10Style::Windows10Style()
    : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion")))
{
}

QPalette Windows10Style::standardPalette() const
{
    QPalette palette = QProxyStyle::standardPalette();
    palette.setColor(QPalette::Window, QColor(panelFace));
    palette.setColor(QPalette::Highlight, QColor(focusEdge));
    // Only the Disabled group changes; the two calls above name no group and so set the colour for
    // all of them.
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(disabledText));
    return palette;
}

void Windows10Style::polish(QWidget *widget)
{
    QProxyStyle::polish(widget);
    // The property is read only while polishing, so it has to be set before the widget is
    // polished; a later change waits for the next polish. A value that does not convert to a
    // number gives 0 and leaves the font alone.
    const QVariant size = widget->property("fontPixelSize");
    if (size.isValid() && size.toInt() > 0) {
        QFont font = widget->font();
        font.setPixelSize(size.toInt());
        widget->setFont(font);
    }
}

void Windows10Style::polish(QApplication *app)
{
    QProxyStyle::polish(app);
    // A filter on the application sees the events of other objects too, so eventFilter() has to
    // narrow them down itself.
    app->installEventFilter(this);
}

void Windows10Style::unpolish(QApplication *app)
{
    app->removeEventFilter(this);
    QProxyStyle::unpolish(app);
}

// As on Windows, focus frames show in a window only once the keyboard has
// been used there: a mouse user never sees them. Qt marks a window so when
// Tab moves the focus; any key counts here.
bool Windows10Style::eventFilter(QObject *watched, QEvent *event)
{
    // Key events also reach objects that are not widgets, such as the native window; the
    // isWidgetType() test is what makes the static_cast valid.
    if (event->type() == QEvent::KeyPress && watched->isWidgetType()) {
        QWidget *window = static_cast<QWidget *>(watched)->window();
        if (!window->testAttribute(Qt::WA_KeyboardFocusChange)) {
            window->setAttribute(Qt::WA_KeyboardFocusChange);
            // The attribute reaches showsFocusFrame() as State_KeyboardFocusChange at the next
            // paint, so the focused widget is repainted now, or its frame would wait for some
            // other update.
            if (QWidget *focus = window->focusWidget())
                focus->update();
        }
    }
    return QProxyStyle::eventFilter(watched, event);
}

void Windows10Style::drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                                   const QWidget *widget) const
{
    switch (element) {
    case PE_PanelToolBar:
        if (qobject_cast<const ToolBar *>(widget)) {
            // With top and sides off, only the line along the bottom edge is drawn.
            drawFramedFace(painter, option->rect, panelFace, panelEdge, 1, false, false);
            return;
        }
        break;
    case PE_Widget:
        if (qobject_cast<const OpacityPanel *>(widget)) {
            drawFramedFace(painter, option->rect, panelFace, panelEdge, 1);
            return;
        }
        break;
    default:
        break;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

void Windows10Style::drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                                 const QWidget *widget) const
{
    const auto *button = qstyleoption_cast<const QStyleOptionButton *>(option);
    if (element != CE_PushButton || !button) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    QRgb face = buttonFace, edge = buttonEdge;
    // The order matters: a pressed button is usually under the mouse as well, so Sunken is tested
    // before MouseOver, and disabled overrides both.
    if (!(option->state & State_Enabled)) {
        face = disabledFace;
        edge = disabledEdge;
    } else if (option->state & State_Sunken) {
        face = pressedFace;
        edge = pressedEdge;
    } else if (option->state & State_MouseOver) {
        face = hoverFace;
        edge = hoverEdge;
    }
    // Focus replaces only the edge colour; the face still shows hovered or pressed.
    if (showsFocusFrame(option))
        edge = focusEdge;
    drawFramedFace(painter, option->rect, face, edge, frameWidth(option));

    QStyleOptionButton label(*button);
    // The caption is laid out inside the frame: a 75 by 23 button with a focus frame leaves 71 by
    // 19.
    label.rect = subElementRect(SE_PushButtonContents, option, widget);
    QProxyStyle::drawControl(CE_PushButtonLabel, &label, painter, widget);
    if (option->state & State_HasFocus) {
        // Fusion's light focus shading over the caption, inside the frame.
        QStyleOptionFocusRect focus;
        // Assigns only the base part, such as state, palette and direction, since the option is
        // not a focus option; its own type and version stay as constructed.
        focus.QStyleOption::operator=(*option);
        focus.rect = label.rect;
        QProxyStyle::drawPrimitive(PE_FrameFocusRect, &focus, painter, widget);
    }
}

QRect Windows10Style::subElementRect(SubElement element, const QStyleOption *option, const QWidget *widget) const
{
    if (element == SE_PushButtonContents) {
        // Uses the same width as the frame painted in drawControl(), so the two must change
        // together.
        const int frame = frameWidth(option);
        return option->rect.adjusted(frame, frame, -frame, -frame);
    }
    return QProxyStyle::subElementRect(element, option, widget);
}

QSize Windows10Style::sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &contentsSize,
                                       const QWidget *widget) const
{
    if (type != CT_PushButton)
        return QProxyStyle::sizeFromContents(type, option, contentsSize, widget);
    // Allows one pixel on each side. The two-pixel focus frame grows inwards instead, so a button
    // keeps its size when focus arrives.
    QSize size = contentsSize + QSize(2, 2); // the frame
    if (inDialogButtonBox(widget)) {
        size.rwidth() += 12; // Windows' margins beside a dialog button's caption
        // Each dimension is raised separately: contents of 40 by 16 become 54 by 18 and then 75 by
        // 23, while 90 by 16 become 104 by 23.
        size = size.expandedTo(QSize(dialogButtonWidth, dialogButtonHeight));
    }
    return size;
}
