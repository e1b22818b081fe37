// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows10look.h"

#include <QApplication>
#include <QColor>
#include <QEvent>
#include <QFile>
#include <QObject>
#include <QPushButton>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>

namespace {

// As on Windows, focus frames show in a window only once the keyboard has
// been used there: a mouse user never sees them.
class KeyboardCues : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress && watched->isWidgetType()) {
            QWidget *window = static_cast<QWidget *>(watched)->window();
            if (!window->property("keyboardCues").toBool()) {
                window->setProperty("keyboardCues", true);
                // Style sheet rules that test the property are matched at polish time.
                for (QPushButton *button : window->findChildren<QPushButton *>()) {
                    button->style()->unpolish(button);
                    button->style()->polish(button);
                    button->update();
                }
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

namespace Windows10Look {

void apply(QApplication &app)
{
    if (QStyle *fusion = QStyleFactory::create(QStringLiteral("Fusion")))
        app.setStyle(fusion);

    QPalette palette = app.style()->standardPalette();
    palette.setColor(QPalette::Window, QColor(0xF0, 0xF0, 0xF0));
    palette.setColor(QPalette::Highlight, QColor(0x00, 0x78, 0xD7));
    app.setPalette(palette);

    QFile sheet(QStringLiteral(":/widgets/windows10.qss"));
    if (sheet.open(QIODevice::ReadOnly))
        app.setStyleSheet(QString::fromUtf8(sheet.readAll()));
    app.installEventFilter(new KeyboardCues(&app));
}

} // namespace Windows10Look
