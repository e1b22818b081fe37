// SPDX-License-Identifier: GPL-3.0-or-later
#include "accessibleshortcut.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QList>
#include <QMenu>
#include <QPushButton>
#include <QString>
#include <QVariant>
#include <QWidget>

#include "propertynames.h"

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

// A window that handles a key of its own, for no control (full screen), as
// assistive technology sees it: its toggle action, with that key.
class ShortcutWindowAccessible : public QAccessibleWidget
{
public:
    explicit ShortcutWindowAccessible(QWidget *window)
        : QAccessibleWidget(window, QAccessible::Window)
    {
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Accelerator)
            return AccessibleShortcut::of(widget()).value(0);
        return QAccessibleWidget::text(t);
    }

    QStringList actionNames() const override
    {
        return QAccessibleWidget::actionNames() << toggleAction();
    }

    void doAction(const QString &actionName) override
    {
        if (actionName != toggleAction()) {
            QAccessibleWidget::doAction(actionName);
            return;
        }
        // The key itself, so that the window handles it as it handles the key.
        const QKeySequence key(widget()->property(PropertyNames::accessibleShortcut).toString(), QKeySequence::PortableText);
        if (key.isEmpty())
            return;
        const QKeyCombination combination = key[0];
        QKeyEvent press(QEvent::KeyPress, combination.key(), combination.keyboardModifiers());
        QCoreApplication::sendEvent(widget(), &press);
    }

    QStringList keyBindingsForAction(const QString &actionName) const override
    {
        if (actionName == toggleAction())
            return AccessibleShortcut::of(widget());
        return QAccessibleWidget::keyBindingsForAction(actionName);
    }

    // Its children but those kept out of the tree (see AccessibleHidden).
    int childCount() const override { return int(listed().size()); }
    QAccessibleInterface *child(int index) const override { return listed().value(index); }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        return int(listed().indexOf(const_cast<QAccessibleInterface *>(child)));
    }

private:
    QList<QAccessibleInterface *> listed() const
    {
        QList<QAccessibleInterface *> children;
        for (int i = 0, n = QAccessibleWidget::childCount(); i < n; ++i) {
            QAccessibleInterface *c = QAccessibleWidget::child(i);
            if (c && !(c->object() && c->object()->property(PropertyNames::accessibleHidden).toBool()))
                children.append(c);
        }
        return children;
    }
};

QAccessibleInterface *factory(const QString &, QObject *object)
{
    if (object && object->isWidgetType() && static_cast<QWidget *>(object)->isWindow()
        && !object->property(PropertyNames::accessibleShortcut).toString().isEmpty())
        return new ShortcutWindowAccessible(static_cast<QWidget *>(object));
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
