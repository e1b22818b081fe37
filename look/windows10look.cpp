// SPDX-License-Identifier: GPL-3.0-or-later
#include "look/windows10look.h"

#include <QApplication>
#include <QBrush>
#include <QColor>
#include <QGuiApplication>
#include <QPalette>
#include <QStyle>
#include <QWidget>
#include <QtGlobal>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <utility>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

#include "look/windows10style.h"
#include "widgets/propertynames.h"

namespace Windows10Look {

namespace {

// The desktop's colours, as they were before the look's replaced them.
QPalette &desktop()
{
    static QPalette palette;
    return palette;
}

// Every role of every group set: a widget given it passes all of it on to
// what it holds, over the colours the desktop gives some kinds of control.
QPalette whole(const QPalette &from)
{
    QPalette to;
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        for (int role = 0; role < QPalette::NColorRoles; ++role)
            if (role != QPalette::NoRole)
                to.setBrush(group, QPalette::ColorRole(role), from.brush(group, QPalette::ColorRole(role)));
    return to;
}

// The kinds of control a platform theme may give colours of their own.
constexpr const char *themedClasses[] = {
    "QToolButton", "QAbstractButton", "QCheckBox", "QRadioButton", "QHeaderView", "QAbstractItemView",
    "QMessageBoxLabel", "QTabBar", "QLabel", "QGroupBox", "QMenu", "QMenuBar", "QTextEdit",
    "QTextControl", "QLineEdit", "QComboBox", "QTipLabel"};

double luminance(const QColor &c)
{
    const auto channel = [](double v) {
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    const QColor rgb = c.toRgb();
    return 0.2126 * channel(rgb.redF()) + 0.7152 * channel(rgb.greenF()) + 0.0722 * channel(rgb.blueF());
}

bool windowsHighContrast()
{
#ifdef Q_OS_WIN
    HIGHCONTRASTW settings{};
    settings.cbSize = sizeof settings;
    if (SystemParametersInfoW(SPI_GETHIGHCONTRAST, settings.cbSize, &settings, 0))
        return settings.dwFlags & HCF_HIGHCONTRASTON;
#endif
    return false;
}

} // namespace

void apply(QApplication &app)
{
    // What the desktop gives, before the look replaces it.
    desktop() = app.palette();
    app.setStyle(new Windows10Style);
    // The look's own colours on every platform, not the desktop's: for the
    // application and for each kind of control the desktop colours itself
    // (setting the style has just handed those out again).
    app.setPalette(palette());
    for (const char *kind : themedClasses)
        app.setPalette(palette(), kind);
}

const QPalette &palette()
{
    struct Role {
        QPalette::ColorRole role;
        QRgb normal, disabled;
    };
    // Button and Dark are a push button's face and edge; Window and Mid, those
    // of the bands and the board's panel; Highlight, the focus frame's.
    static constexpr Role roles[] = {
        {QPalette::WindowText, 0xFF000000, 0xFFBEBEBE},   {QPalette::Button, 0xFFE1E1E1, 0xFFCCCCCC},
        {QPalette::Light, 0xFFFFFFFF, 0xFFFFFFFF},        {QPalette::Midlight, 0xFFCACACA, 0xFFCACACA},
        {QPalette::Dark, 0xFFADADAD, 0xFFBFBFBF},         {QPalette::Mid, 0xFFD9D9D9, 0xFFD9D9D9},
        {QPalette::Text, 0xFF000000, 0xFFBEBEBE},         {QPalette::BrightText, 0xFFFFFFFF, 0xFFFFFFFF},
        {QPalette::ButtonText, 0xFF000000, 0xFF838383},   {QPalette::Base, 0xFFFFFFFF, 0xFFEFEFEF},
        {QPalette::Window, 0xFFF0F0F0, 0xFFF0F0F0},       {QPalette::Shadow, 0xFF767676, 0xFFB1B1B1},
        {QPalette::Highlight, 0xFF0078D7, 0xFF0078D7},    {QPalette::HighlightedText, 0xFFFFFFFF, 0xFFFFFFFF},
        {QPalette::Link, 0xFF0000FF, 0xFF0000FF},         {QPalette::LinkVisited, 0xFFFF00FF, 0xFFFF00FF},
        {QPalette::AlternateBase, 0xFFF7F7F7, 0xFFF7F7F7}, {QPalette::NoRole, 0xFF000000, 0xFF000000},
        {QPalette::ToolTipBase, 0xFFFFFFDC, 0xFFFFFFDC},  {QPalette::ToolTipText, 0xFF000000, 0xFF000000},
        {QPalette::PlaceholderText, 0x80000000, 0x80000000},
    };
    static const QPalette look = [] {
        QPalette p;
        for (const Role &r : roles) {
            p.setColor(QPalette::Active, r.role, QColor::fromRgba(r.normal));
            p.setColor(QPalette::Inactive, r.role, QColor::fromRgba(r.normal));
            p.setColor(QPalette::Disabled, r.role, QColor::fromRgba(r.disabled));
        }
        return p;
    }();
    return look;
}

ButtonColours buttonColours(const QPalette &palette, QStyle::State state)
{
    const bool enabled = state & QStyle::State_Enabled;
    const QPalette::ColorGroup group = enabled ? palette.currentColorGroup() : QPalette::Disabled;
    ButtonColours colours{palette.color(group, QPalette::Button), palette.color(group, QPalette::Dark),
                          palette.color(group, QPalette::ButtonText)};
    if (enabled && (state & QStyle::State_Sunken)) {
        colours.face = QColor(0xCC, 0xE4, 0xF7);
        colours.edge = QColor(0x00, 0x54, 0x99);
    } else if (enabled && (state & QStyle::State_MouseOver)) {
        colours.face = QColor(0xE5, 0xF1, 0xFB);
        colours.edge = palette.color(group, QPalette::Highlight);
    }
    return colours;
}

void colourDialog(QWidget *dialog)
{
    const bool desktops = desktopHighContrast();
    dialog->setProperty(PropertyNames::desktopColours, desktops);
    const QPalette colours = whole(desktops ? desktop() : palette());
    dialog->setPalette(colours);
    // Its buttons would still take the colours the desktop gives buttons.
    for (QWidget *part : dialog->findChildren<QWidget *>())
        part->setPalette(colours);
}

bool desktopHighContrast()
{
    return windowsHighContrast() || highContrast(desktop());
}

bool highContrast(const QPalette &p)
{
    const std::pair<QPalette::ColorRole, QPalette::ColorRole> texts[] = {
        {QPalette::Window, QPalette::WindowText}, {QPalette::Base, QPalette::Text},
        {QPalette::Button, QPalette::ButtonText}, {QPalette::Highlight, QPalette::HighlightedText}};
    return std::all_of(std::begin(texts), std::end(texts), [&p](const auto &pair) {
        return contrast(p.color(QPalette::Active, pair.first), p.color(QPalette::Active, pair.second)) >= 7.0;
    });
}

double contrast(const QColor &a, const QColor &b)
{
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

} // namespace Windows10Look
