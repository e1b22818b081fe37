// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows10look.h"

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

#include "propertynames.h"
#include "windows10style.h"

namespace Windows10Look {

namespace {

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

void apply(QApplication &)
{
    // What the desktop gives, before the look replaces it.
    desktop() = QGuiApplication::palette();
    auto *style = new Windows10Style;
    QApplication::setStyle(style);
    // The look's own colours on every platform, not the desktop's: for the
    // application and for each kind of control the desktop colours itself
    // (setting the style has just handed those out again).
    const QPalette look = style->standardPalette();
    QApplication::setPalette(look);
    for (const char *kind : themedClasses)
        QApplication::setPalette(look, kind);
}

void colourDialog(QWidget *dialog)
{
    const bool own = desktopHighContrast();
    dialog->setProperty(PropertyNames::desktopColours, own);
    const QPalette colours = whole(own ? desktopPalette() : QApplication::style()->standardPalette());
    dialog->setPalette(colours);
    // Its buttons would still take the colours the desktop gives buttons.
    for (QWidget *part : dialog->findChildren<QWidget *>())
        part->setPalette(colours);
}

const QPalette &desktopPalette()
{
    return desktop();
}

bool desktopHighContrast()
{
    return windowsHighContrast() || highContrast(desktopPalette());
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
