// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows10style.h"

#include <QApplication>
#include <QColor>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFont>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QPixmapCache>
#include <QPushButton>
#include <QString>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTransform>
#include <QVariant>
#include <QWidget>

#include "devicepixels.h"
#include "opacitypanel.h"
#include "propertynames.h"
#include "toolbar.h"

namespace {

constexpr QRgb buttonFace = 0xE1E1E1, buttonEdge = 0xADADAD;
constexpr QRgb hoverFace = 0xE5F1FB, hoverEdge = 0x0078D7;
constexpr QRgb pressedFace = 0xCCE4F7, pressedEdge = 0x005499;
constexpr QRgb disabledFace = 0xCCCCCC, disabledEdge = 0xBFBFBF, disabledText = 0x838383;
constexpr QRgb focusEdge = 0x0078D7;
constexpr QRgb panelFace = 0xF0F0F0, panelEdge = 0xD9D9D9;

// Windows' smallest dialog button, in device-independent pixels.
constexpr int dialogButtonWidth = 75, dialogButtonHeight = 23;

bool showsFocusFrame(const QStyleOption *option, const QWidget *widget)
{
    if (!(option->state & QStyle::State_HasFocus))
        return false;
    for (const QWidget *w = widget ? widget->window() : nullptr; w; w = w->parentWidget())
        if (w->isWindow() && w->property(PropertyNames::keyboardCues).toBool())
            return true;
    return false;
}

int frameWidth(const QStyleOption *option, const QWidget *widget) { return showsFocusFrame(option, widget) ? 2 : 1; }

// Whether what `painter` draws lands on whole device pixels: no fractional
// scale and no fractional offset.
bool onWholePixels(const QPainter *painter)
{
    const qreal dpr = painter->device() ? painter->device()->devicePixelRatio() : 1.0;
    const QTransform &transform = painter->worldTransform();
    return DevicePixels::whole(dpr) && transform.type() <= QTransform::TxTranslate
           && DevicePixels::whole(transform.dx()) && DevicePixels::whole(transform.dy());
}

// A face with a frame of `width` along its edges. The frame is drawn
// smoothed over the face, edge by edge, so that at a fractional scale its
// inner side blends into the face, and at reduced opacity the corners,
// where two edges overlap, come out darker.
void drawFramedFace(QPainter *painter, const QRect &rect, QRgb face, QRgb edge, int width,
                    bool top = true, bool sides = true)
{
    painter->fillRect(rect, QColor(face));
    const QRectF r(rect);
    const QRectF edges[] = {QRectF(r.x(), r.bottom() - width, r.width(), width),
                            sides ? QRectF(r.right() - width, r.y(), width, r.height()) : QRectF(),
                            sides ? QRectF(r.x(), r.y(), width, r.height()) : QRectF(),
                            top ? QRectF(r.x(), r.y(), r.width(), width) : QRectF()};
    // On whole device pixels smoothing changes nothing, and costs.
    if (onWholePixels(painter)) {
        for (const QRectF &e : edges)
            if (!e.isEmpty())
                painter->fillRect(e.toRect(), QColor(edge));
        return;
    }
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(QColor(edge));
    for (const QRectF &e : edges)
        if (!e.isEmpty())
            painter->drawRect(e);
    painter->restore();
}

bool inDesktopColours(const QWidget *widget)
{
    return widget && widget->window()->property(PropertyNames::desktopColours).toBool();
}

// A push button that this look draws: not one in the desktop's colours.
bool isOwnPushButton(const QStyleOption *option, const QWidget *widget)
{
    return qstyleoption_cast<const QStyleOptionButton *>(option) && qobject_cast<const QPushButton *>(widget)
           && !inDesktopColours(widget);
}

bool inDialogButtonBox(const QWidget *widget)
{
    return widget && qobject_cast<const QDialogButtonBox *>(widget->parentWidget());
}

} // namespace

Windows10Style::Windows10Style()
    : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion")))
{
}

QPalette Windows10Style::standardPalette() const
{
    // Light whatever the desktop's scheme, dark or not: every role is the
    // look's own.
    struct Role {
        QPalette::ColorRole role;
        QRgb normal, disabled;
    };
    static constexpr Role roles[] = {
        {QPalette::WindowText, 0xFF000000, 0xFFBEBEBE},   {QPalette::Button, 0xFFEFEFEF, 0xFFEFEFEF},
        {QPalette::Light, 0xFFFFFFFF, 0xFFFFFFFF},        {QPalette::Midlight, 0xFFCACACA, 0xFFCACACA},
        {QPalette::Dark, 0xFF9F9F9F, 0xFFBEBEBE},         {QPalette::Mid, 0xFFB8B8B8, 0xFFB8B8B8},
        {QPalette::Text, 0xFF000000, 0xFFBEBEBE},         {QPalette::BrightText, 0xFFFFFFFF, 0xFFFFFFFF},
        {QPalette::ButtonText, 0xFF000000, 0xFF000000 | disabledText},
        {QPalette::Base, 0xFFFFFFFF, 0xFFEFEFEF},         {QPalette::Window, 0xFF000000 | panelFace, 0xFF000000 | panelFace},
        {QPalette::Shadow, 0xFF767676, 0xFFB1B1B1},
        {QPalette::Highlight, 0xFF000000 | focusEdge, 0xFF000000 | focusEdge},
        {QPalette::HighlightedText, 0xFFFFFFFF, 0xFFFFFFFF},
        {QPalette::Link, 0xFF0000FF, 0xFF0000FF},         {QPalette::LinkVisited, 0xFFFF00FF, 0xFFFF00FF},
        {QPalette::AlternateBase, 0xFFF7F7F7, 0xFFF7F7F7}, {QPalette::NoRole, 0xFF000000, 0xFF000000},
        {QPalette::ToolTipBase, 0xFFFFFFDC, 0xFFFFFFDC},  {QPalette::ToolTipText, 0xFF000000, 0xFF000000},
        {QPalette::PlaceholderText, 0x80000000, 0x80000000},
    };
    QPalette palette;
    for (const Role &r : roles) {
        palette.setColor(QPalette::Active, r.role, QColor::fromRgba(r.normal));
        palette.setColor(QPalette::Inactive, r.role, QColor::fromRgba(r.normal));
        palette.setColor(QPalette::Disabled, r.role, QColor::fromRgba(r.disabled));
    }
    return palette;
}

void Windows10Style::polish(QWidget *widget)
{
    QProxyStyle::polish(widget);
    // A push button covers all of its rectangle: what lies beneath it is
    // not painted.
    if (qobject_cast<QPushButton *>(widget))
        widget->setAttribute(Qt::WA_OpaquePaintEvent);
    const QVariant size = widget->property(PropertyNames::fontPixelSize);
    if (size.isValid() && size.toInt() > 0) {
        QFont font = widget->font();
        font.setPixelSize(size.toInt());
        widget->setFont(font);
    }
}

void Windows10Style::unpolish(QWidget *widget)
{
    if (qobject_cast<QPushButton *>(widget))
        widget->setAttribute(Qt::WA_OpaquePaintEvent, false);
    QProxyStyle::unpolish(widget);
}

void Windows10Style::polish(QApplication *app)
{
    QProxyStyle::polish(app);
    app->installEventFilter(this);
}

void Windows10Style::unpolish(QApplication *app)
{
    app->removeEventFilter(this);
    QProxyStyle::unpolish(app);
}

// As on Windows, focus frames show in a window only once the keyboard has
// been used there: a mouse user never sees them. Any key counts; Fusion's
// own shading of the focused caption still waits for Tab, as Qt has it.
bool Windows10Style::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && watched->isWidgetType()) {
        QWidget *window = static_cast<QWidget *>(watched)->window();
        if (!window->property(PropertyNames::keyboardCues).toBool()) {
            window->setProperty(PropertyNames::keyboardCues, true);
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
    case PE_PanelButtonCommand:
        if (isOwnPushButton(option, widget)) {
            QRgb face = buttonFace, edge = buttonEdge;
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
            if (showsFocusFrame(option, widget))
                edge = focusEdge;
            drawFramedFace(painter, option->rect, face, edge, frameWidth(option, widget));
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
    if (element != CE_PushButton || !isOwnPushButton(option, widget)) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    // A button looks the same every time it is in the same state: on whole
    // device pixels it is drawn once per state and then copied.
    if (!onWholePixels(painter) || !button->icon.isNull()) {
        drawPushButton(button, painter, widget);
        return;
    }
    const qreal dpr = painter->device() ? painter->device()->devicePixelRatio() : 1.0;
    const State shown = State_Enabled | State_Sunken | State_On | State_MouseOver | State_HasFocus
                        | State_KeyboardFocusChange;
    const bool frame = showsFocusFrame(button, widget);
    const QPalette::ColorGroup group = button->palette.currentColorGroup();
    const QString key = QStringLiteral("Windows10Style:button:%1x%2@%3:%4:%5:%6:%7:%8:%9")
                            .arg(button->rect.width()).arg(button->rect.height()).arg(dpr)
                            .arg(uint(button->state & shown) | (frame ? 0x80000000u : 0u), 0, 16)
                            .arg(button->palette.color(group, QPalette::ButtonText).rgba(), 0, 16)
                            .arg(button->palette.color(group, QPalette::Highlight).rgba(), 0, 16)
                            .arg(button->fontMetrics.height())
                            .arg(widget ? widget->font().key() : QString(), button->text);
    QPixmap picture;
    if (!QPixmapCache::find(key, &picture)) {
        picture = QPixmap(button->rect.size() * dpr);
        picture.setDevicePixelRatio(dpr);
        picture.fill(QColor(buttonFace)); // opaque, as the button is: text is drawn as on the window
        QPainter p(&picture);
        p.setFont(painter->font());
        QStyleOptionButton at(*button);
        at.rect.moveTo(0, 0);
        drawPushButton(&at, &p, widget);
        p.end();
        QPixmapCache::insert(key, picture);
    }
    painter->drawPixmap(button->rect.topLeft(), picture);
}

// A push button as Qt's common style composes it, bevel, caption, then focus
// frame; but with this look's own rectangles, which Qt's composition would
// take from the base style.
void Windows10Style::drawPushButton(const QStyleOptionButton *button, QPainter *painter, const QWidget *widget) const
{
    proxy()->drawControl(CE_PushButtonBevel, button, painter, widget);
    QStyleOptionButton label(*button);
    label.rect = subElementRect(SE_PushButtonContents, button, widget);
    proxy()->drawControl(CE_PushButtonLabel, &label, painter, widget);
    if (button->state & State_HasFocus) {
        QStyleOptionFocusRect focus;
        focus.QStyleOption::operator=(*button);
        focus.rect = subElementRect(SE_PushButtonFocusRect, button, widget);
        proxy()->drawPrimitive(PE_FrameFocusRect, &focus, painter, widget);
    }
}

QRect Windows10Style::subElementRect(SubElement element, const QStyleOption *option, const QWidget *widget) const
{
    // The caption fills the button inside its frame; Fusion's light focus
    // shading covers the caption.
    if ((element == SE_PushButtonContents || element == SE_PushButtonFocusRect) && isOwnPushButton(option, widget)) {
        const int frame = frameWidth(option, widget);
        return option->rect.adjusted(frame, frame, -frame, -frame);
    }
    return QProxyStyle::subElementRect(element, option, widget);
}

QSize Windows10Style::sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &contentsSize,
                                       const QWidget *widget) const
{
    if (type != CT_PushButton)
        return QProxyStyle::sizeFromContents(type, option, contentsSize, widget);
    QSize size = contentsSize + QSize(2, 2); // the frame
    if (inDialogButtonBox(widget)) {
        size.rwidth() += 12; // Windows' margins beside a dialog button's caption
        size = size.expandedTo(QSize(dialogButtonWidth, dialogButtonHeight));
    }
    return size;
}

int Windows10Style::styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                              QStyleHintReturn *returnData) const
{
    if (hint == SH_DialogButtonBox_ButtonsHaveIcons)
        return 0;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}
