// SPDX-License-Identifier: GPL-3.0-or-later
#include "look/windows10style.h"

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
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTransform>
#include <QVariant>
#include <QWidget>

#include "look/windows10look.h"
#include "widgets/designscale.h"
#include "widgets/devicepixels.h"
#include "widgets/opacitypanel.h"
#include "widgets/propertynames.h"
#include "widgets/toolbar.h"

#include <array>
#include <bit>
#include <utility>

namespace {

// The look's sizes, in the design's pixels: the style gives them multiplied
// by the factor the window draws its whole design at (see scaled()).
struct Metrics
{
    int frame;              // the edge of a push button, a band and the board's panel
    int focusFrame;         // a push button's edge while its focus frame shows
    int dialogButtonMargin; // Windows' room beside a dialog button's caption, each side
    QSize dialogButton;     // Windows' smallest dialog button
    int messageBoxIcon;     // Windows' icon of a message box, a system icon (SM_CXICON)
};
constexpr Metrics metrics{1, 2, 6, QSize(75, 23), 32};

// A size of the look at the design's `factor`, in whole pixels, so that an
// edge stays sharp at any factor.
int scaled(int designPixels, qreal factor)
{
    return qRound(designPixels * factor);
}

QSize scaled(QSize designPixels, qreal factor)
{
    return QSize(scaled(designPixels.width(), factor), scaled(designPixels.height(), factor));
}

// The key under which QPixmapCache keeps a push button's caption as drawn
// over its face, with all that the picture depends on. The figures go in as
// their bits, which is quicker than writing them out, and a caption is drawn
// on every paint of a button. The font goes in by its hash, with what its
// hash leaves out.
QString captionKey(const QStyleOptionButton &label, const QFont &font, qreal dpr, QRgb face, uint options)
{
    const quint64 ratio = std::bit_cast<quint64>(double(dpr));
    const size_t fontHash = qHash(font);
    const std::array<quint32, 12> bits{
        quint32(label.rect.width()),
        quint32(label.rect.height()),
        quint32(ratio),
        quint32(ratio >> 32),
        face,
        label.palette.color(QPalette::ButtonText).rgba(),
        options,
        quint32(fontHash),
        quint32(quint64(fontHash) >> 32),
        uint(font.underline()) | uint(font.overline()) << 1 | uint(font.strikeOut()) << 2 | uint(font.kerning()) << 3
            | uint(font.capitalization()) << 4 | uint(font.letterSpacingType()) << 8,
        std::bit_cast<quint32>(float(font.letterSpacing())),
        std::bit_cast<quint32>(float(font.wordSpacing())),
    };
    const QLatin1StringView prefix("Windows10Style:caption:");
    QString key;
    key.reserve(prefix.size() + qsizetype(bits.size() * 2) + label.text.size());
    key += prefix;
    key += QStringView(reinterpret_cast<const char16_t *>(bits.data()), qsizetype(bits.size() * 2));
    key += label.text;
    return key;
}

// Whether a key has been pressed in `widget`'s window, or in a window that
// owns it: focus frames show there.
bool keyboardCues(const QWidget *widget)
{
    for (const QWidget *w = widget ? widget->window() : nullptr; w; w = w->parentWidget())
        if (w->isWindow() && w->property(PropertyNames::keyboardCues).toBool())
            return true;
    return false;
}

// Whether what `painter` draws lands on whole device pixels: no fractional
// scale and no fractional offset.
bool onWholePixels(const QPainter *painter)
{
    const qreal dpr = painter->device() ? painter->device()->devicePixelRatio() : 1.0;
    const QTransform &transform = painter->worldTransform();
    return DevicePixels::whole(dpr) && transform.type() <= QTransform::TxTranslate
           && DevicePixels::whole(transform.dx()) && DevicePixels::whole(transform.dy());
}

// A frame of `width` along the edges of `rect`. It is drawn smoothed, edge
// by edge, so that at a fractional scale its inner side blends into what lies
// beneath, and at reduced opacity the corners, where two edges overlap, come
// out darker.
void drawEdges(QPainter *painter, const QRect &rect, const QColor &edge, int width, bool top = true,
               bool sides = true)
{
    const QRectF r(rect);
    const QRectF edges[] = {QRectF(r.x(), r.bottom() - width, r.width(), width),
                            sides ? QRectF(r.right() - width, r.y(), width, r.height()) : QRectF(),
                            sides ? QRectF(r.x(), r.y(), width, r.height()) : QRectF(),
                            top ? QRectF(r.x(), r.y(), r.width(), width) : QRectF()};
    // On whole device pixels smoothing changes nothing, and costs.
    if (onWholePixels(painter)) {
        for (const QRectF &e : edges)
            if (!e.isEmpty())
                painter->fillRect(e.toRect(), edge);
        return;
    }
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(edge);
    for (const QRectF &e : edges)
        if (!e.isEmpty())
            painter->drawRect(e);
    painter->restore();
}

void drawFramedFace(QPainter *painter, const QRect &rect, const QColor &face, const QColor &edge, int width,
                    bool top = true, bool sides = true)
{
    painter->fillRect(rect, face);
    drawEdges(painter, rect, edge, width, top, sides);
}

bool inDesktopColours(const QWidget *widget)
{
    return widget && widget->window()->property(PropertyNames::desktopColours).toBool();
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

bool Windows10Style::ButtonWindow::showsFocusFrame(const QStyleOption *option) const
{
    return cues && (option->state & State_HasFocus);
}

int Windows10Style::ButtonWindow::frameWidth(const QStyleOption *option) const
{
    return scaled(showsFocusFrame(option) ? metrics.focusFrame : metrics.frame, scale);
}

Windows10Style::ButtonWindow Windows10Style::buttonWindow(const QWidget *widget) const
{
    if (widget && widget == m_drawing.button)
        return m_drawing;
    // A push button that this look draws: not one in the desktop's colours.
    if (!qobject_cast<const QPushButton *>(widget) || inDesktopColours(widget))
        return {};
    return {widget, true, keyboardCues(widget), DesignScale::of(widget)};
}

Windows10Style::ButtonWindow Windows10Style::buttonWindow(const QStyleOption *option, const QWidget *widget) const
{
    return qstyleoption_cast<const QStyleOptionButton *>(option) ? buttonWindow(widget) : ButtonWindow();
}

QPalette Windows10Style::standardPalette() const
{
    return Windows10Look::palette();
}

void Windows10Style::polish(QWidget *widget)
{
    QProxyStyle::polish(widget);
    // A push button covers all of its rectangle: what lies beneath it is
    // not painted.
    if (qobject_cast<QPushButton *>(widget))
        widget->setAttribute(Qt::WA_OpaquePaintEvent);
    DesignScale::applyFontSize(widget);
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
            const QPalette &look = Windows10Look::palette();
            drawFramedFace(painter, option->rect, look.color(QPalette::Window), look.color(QPalette::Mid),
                           scaled(metrics.frame, DesignScale::of(widget)), false, false);
            return;
        }
        break;
    case PE_Widget:
        if (qobject_cast<const OpacityPanel *>(widget)) {
            const QPalette &look = Windows10Look::palette();
            drawFramedFace(painter, option->rect, look.color(QPalette::Window), look.color(QPalette::Mid),
                           scaled(metrics.frame, DesignScale::of(widget)));
            return;
        }
        break;
    case PE_PanelButtonCommand:
        if (const ButtonWindow button = buttonWindow(option, widget); button.lookDraws) {
            const Windows10Look::ButtonColours colours = Windows10Look::buttonColours(option->palette, option->state);
            // The focus frame, when it shows, takes the edge's place.
            if (button.showsFocusFrame(option))
                painter->fillRect(option->rect, colours.face);
            else
                drawFramedFace(painter, option->rect, colours.face, colours.edge, scaled(metrics.frame, button.scale));
            return;
        }
        break;
    case PE_FrameFocusRect:
        if (const ButtonWindow button = buttonWindow(widget); button.lookDraws) {
            // Along the button's edge, once the keyboard has been used in its
            // window; inside it, Fusion's light shading of the caption.
            const int width = button.frameWidth(option);
            if (button.showsFocusFrame(option))
                drawEdges(painter, option->rect, option->palette.color(QPalette::Highlight), width);
            QStyleOptionFocusRect inside;
            inside.QStyleOption::operator=(*option);
            inside.rect = option->rect.adjusted(width, width, -width, -width);
            QProxyStyle::drawPrimitive(element, &inside, painter, widget);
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
    if (element == CE_PushButtonLabel && buttonWindow(option, widget).lookDraws) {
        drawCaption(option, painter, widget);
        return;
    }
    const ButtonWindow button = element == CE_PushButton ? buttonWindow(option, widget) : ButtonWindow();
    if (!button.lookDraws) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    // Its parts ask what its window says several times: it is read once.
    const ButtonWindow outer = std::exchange(m_drawing, button);
    QProxyStyle::drawControl(element, option, painter, widget);
    // Fusion composes a push button as Qt's common style does, bevel then
    // label, but leaves out the focus frame that the common style draws last.
    if (option->state & State_HasFocus) {
        QStyleOptionFocusRect focus;
        focus.QStyleOption::operator=(*option);
        focus.rect = proxy()->subElementRect(SE_PushButtonFocusRect, option, widget);
        proxy()->drawPrimitive(PE_FrameFocusRect, &focus, painter, widget);
    }
    m_drawing = outer;
}

// The caption in the look's colour for the button's state, as the base style
// draws it. On whole device pixels, drawn once into a picture filled with the
// face it lies on, which it does not leave, it is, pixel for pixel, what
// drawing it on the button gives: it is copied from then on.
void Windows10Style::drawCaption(const QStyleOption *option, QPainter *painter, const QWidget *widget) const
{
    QStyleOptionButton label(*qstyleoption_cast<const QStyleOptionButton *>(option));
    const Windows10Look::ButtonColours colours = Windows10Look::buttonColours(label.palette, label.state);
    if (label.palette.color(QPalette::ButtonText) != colours.text)
        label.palette.setColor(QPalette::ButtonText, colours.text);
    // Beneath the caption lies the plain face, unless the button is flat or
    // has a menu, whose arrow lies there too.
    const auto notOnFace =
        QStyleOptionButton::Flat | QStyleOptionButton::HasMenu | QStyleOptionButton::CommandLinkButton;
    if ((label.features & notOnFace) || !label.icon.isNull() || !onWholePixels(painter) || painter->opacity() < 1.0
        || painter->compositionMode() != QPainter::CompositionMode_SourceOver) {
        QProxyStyle::drawControl(CE_PushButtonLabel, &label, painter, widget);
        return;
    }
    const State shown = State_Enabled | State_Sunken | State_On; // what the base's caption depends on
    const bool mnemonic = proxy()->styleHint(SH_UnderlineShortcut, &label, widget);
    const uint options = uint(label.features) | uint(label.direction) << 8 | uint(mnemonic) << 10
                         | uint(label.state & shown) << 11;
    const qreal dpr = painter->device()->devicePixelRatio();
    const QString key = captionKey(label, painter->font(), dpr, colours.face.rgba(), options);
    QPixmap caption;
    if (!QPixmapCache::find(key, &caption)) {
        caption = QPixmap((QSizeF(label.rect.size()) * dpr).toSize());
        caption.setDevicePixelRatio(dpr);
        caption.fill(colours.face);
        QPainter p(&caption);
        p.setFont(painter->font());
        label.rect.moveTo(0, 0);
        QProxyStyle::drawControl(CE_PushButtonLabel, &label, &p, widget);
        p.end();
        QPixmapCache::insert(key, caption);
    }
    painter->drawPixmap(option->rect.topLeft(), caption);
}

int Windows10Style::pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const
{
    switch (metric) {
    case PM_DefaultFrameWidth: // which the caption lies inside
        if (const ButtonWindow button = buttonWindow(option, widget); button.lookDraws)
            return button.frameWidth(option);
        break;
    case PM_ButtonMargin:
        if (inDialogButtonBox(widget))
            return 2 * scaled(metrics.dialogButtonMargin, DesignScale::of(widget));
        break;
    case PM_MessageBoxIconSize: // Fusion's is 48; QMessageBox asks it with the box as the widget
        return scaled(metrics.messageBoxIcon, DesignScale::of(widget));
    default:
        break;
    }
    return QProxyStyle::pixelMetric(metric, option, widget);
}

QRect Windows10Style::subElementRect(SubElement element, const QStyleOption *option, const QWidget *widget) const
{
    // The focus frame lies along the button's edge.
    if (element == SE_PushButtonFocusRect && buttonWindow(option, widget).lookDraws)
        return option->rect;
    return QProxyStyle::subElementRect(element, option, widget);
}

QSize Windows10Style::sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &contentsSize,
                                       const QWidget *widget) const
{
    if (type != CT_PushButton)
        return QProxyStyle::sizeFromContents(type, option, contentsSize, widget);
    const qreal factor = DesignScale::of(widget);
    const int frame = scaled(metrics.frame, factor);
    QSize size = contentsSize + QSize(2 * frame, 2 * frame);
    if (inDialogButtonBox(widget)) {
        size.rwidth() += proxy()->pixelMetric(PM_ButtonMargin, option, widget);
        size = size.expandedTo(scaled(metrics.dialogButton, factor));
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
