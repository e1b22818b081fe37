// SPDX-License-Identifier: GPL-3.0-or-later
#include "accessibleshortcut.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeySequence>
#include <QMenu>
#include <QPushButton>
#include <QString>
#include <QVariant>

#include "propertynames.h"

namespace {

// A plain push button as assistive technology sees it, with the window's
// key for it.
class ShortcutButtonAccessible : public QAccessibleWidget
{
public:
    explicit ShortcutButtonAccessible(QPushButton *button)
        : QAccessibleWidget(button, QAccessible::Button)
    {
        addControllingSignal(QStringLiteral("clicked()"));
    }

    QString text(QAccessible::Text t) const override
    {
        switch (t) {
        case QAccessible::Name:
            if (!button()->accessibleName().isEmpty())
                return button()->accessibleName();
            return QString(button()->text()).remove(QLatin1Char('&'));
        case QAccessible::Accelerator:
            if (const QStringList keys = AccessibleShortcut::of(button()); !keys.isEmpty())
                return keys.first();
            if (button()->isDefault())
                return QKeySequence(Qt::Key_Enter).toString(QKeySequence::NativeText);
            return QKeySequence::mnemonic(button()->text()).toString(QKeySequence::NativeText);
        default:
            return QAccessibleWidget::text(t);
        }
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        if (button()->isDown())
            s.pressed = true;
        if (button()->isDefault())
            s.defaultButton = true;
        return s;
    }

    QStringList actionNames() const override
    {
        QStringList names;
        if (button()->isEnabled())
            names << pressAction();
        return names + QAccessibleWidget::actionNames();
    }

    void doAction(const QString &actionName) override
    {
        if (actionName == pressAction()) {
            if (button()->isEnabled())
                button()->animateClick();
        } else {
            QAccessibleWidget::doAction(actionName);
        }
    }

    QStringList keyBindingsForAction(const QString &actionName) const override
    {
        if (actionName == pressAction())
            return AccessibleShortcut::of(button());
        return QAccessibleWidget::keyBindingsForAction(actionName);
    }

private:
    QPushButton *button() const { return static_cast<QPushButton *>(object()); }
};

QAccessibleInterface *factory(const QString &, QObject *object)
{
    // Every plain push button: its interface may be asked for before the
    // property is set, and it reads the property when asked.
    auto *button = qobject_cast<QPushButton *>(object);
    if (button && !button->isCheckable() && !button->menu())
        return new ShortcutButtonAccessible(button);
    return nullptr;
}

} // namespace

namespace AccessibleShortcut {

void install()
{
    static const bool installed = (QAccessible::installFactory(factory), true);
    Q_UNUSED(installed);
}

QStringList of(const QObject *control)
{
    const QString keys = control->property(PropertyNames::accessibleShortcut).toString();
    if (keys.isEmpty())
        return {};
    return {QKeySequence(keys, QKeySequence::PortableText).toString(QKeySequence::NativeText)};
}

} // namespace AccessibleShortcut
