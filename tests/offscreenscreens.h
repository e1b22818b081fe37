// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef OFFSCREENSCREENS_H
#define OFFSCREENSCREENS_H

#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <qpa/qplatformnativeinterface.h>

// The offscreen platform's screens, changed while the program runs as when
// a projector is plugged in or out.
inline QJsonObject screenEntry(const QString &name, int x, int width, int height)
{
    // Every screen has its top edge at y = 0 and a scale of 1: the logical DPI equals its base and
    // the pixel ratio is 1, so a size given here is the same in logical and device pixels.
    return QJsonObject{{QStringLiteral("name"), name},          {QStringLiteral("x"), x},
                       {QStringLiteral("y"), 0},                {QStringLiteral("width"), width},
                       {QStringLiteral("height"), height},      {QStringLiteral("logicalDpi"), 96},
                       {QStringLiteral("logicalBaseDpi"), 96},  {QStringLiteral("dpr"), 1}};
}

inline QJsonObject laptopScreen()
{
    return screenEntry(QStringLiteral("laptop"), 0, 1366, 768);
}

inline QJsonObject projectorScreen()
{
    // Starts at x = 1366, the laptop's width, so the two screens lie side by side with neither gap
    // nor overlap.
    return screenEntry(QStringLiteral("projector"), 1366, 1920, 1080);
}

// True once the platform has exactly `screens`.
inline bool setScreens(const QJsonArray &screens)
{
    using Configuration = QJsonObject (*)(QPlatformNativeInterface *);
    using SetConfiguration = void (*)(const QJsonObject &, QPlatformNativeInterface *);
    QPlatformNativeInterface *native = QGuiApplication::platformNativeInterface();
    // The functions are looked up by name and come back untyped, so the aliases above must match
    // their real signatures; a null for either ends in false with no screen changed.
    auto get = reinterpret_cast<Configuration>(native->nativeResourceForIntegration("configuration"));
    auto set = reinterpret_cast<SetConfiguration>(native->nativeResourceForIntegration("setConfiguration"));
    if (!get || !set)
        return false;
    // Edits the current configuration, so its entries other than the screens go back as they were.
    QJsonObject configuration = get(native);
    configuration[QStringLiteral("screens")] = screens;
    set(configuration, native);
    return QGuiApplication::screens().size() == screens.size();
}

#endif
