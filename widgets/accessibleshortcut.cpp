// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/accessibleshortcut.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QList>
#include <QMenu>
#include <QMetaObject>
#include <QObject>
#include <QPushButton>
#include <QString>
#include <QVariant>
#include <QWidget>

#include "widgets/accessiblehidden.h"
#include "widgets/propertynames.h"

namespace {

// The keys in `control`'s property (a list in Qt's portable text, "; "
// between two keys); none when it is unset (Qt reads an empty text as one
// empty key).
QList<QKeySequence> keysOf(const QObject *control)
{
    QList<QKeySequence> keys = QKeySequence::listFromString(
        control->property(PropertyNames::accessibleShortcut).toString(), QKeySequence::PortableText);
    keys.removeAll(QKeySequence());
    return keys;
}

// `caption` as it reads: an "&" marks the next character as the mnemonic and
// goes, so that "&&" reads as one "&"; an "&" with nothing after it stays.
// The same reading as Qt gives its own buttons.
QString withoutMnemonicMarks(const QString &caption)
{
    QString text;
    text.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption.at(i) == QLatin1Char('&') && i + 1 < caption.size())
            ++i;
        text += caption.at(i);
    }
    return text;
}

// The accelerator that `caption` gives its control, as Qt tells of its own
// buttons': Alt and the character after the first "&" that is not "&&", as
// written.
QString mnemonicOf(const QString &caption)
{
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption.at(i) != QLatin1Char('&'))
            continue;
        if (caption.at(i + 1) != QLatin1Char('&'))
            return QKeySequence(Qt::ALT).toString(QKeySequence::NativeText) + caption.at(i + 1);
        ++i;
    }
    return QString();
}

// A top-level form: a window whose class is QWidget itself or made straight
// on it, for which Qt has no interface of its own but a plain client.
bool isForm(const QObject *object)
{
    if (!object || !object->isWidgetType() || !static_cast<const QWidget *>(object)->isWindow())
        return false;
    const QMetaObject *meta = object->metaObject();
    return meta == &QWidget::staticMetaObject || meta->superClass() == &QWidget::staticMetaObject;
}

// A plain push button as assistive technology sees it, with the window's
// key for it.
class ShortcutButtonAccessible : public AccessibleShortcut::PressableInterface
{
public:
    explicit ShortcutButtonAccessible(QPushButton *button)
        : PressableInterface(button, QAccessible::Button)
    {
        addControllingSignal(QStringLiteral("clicked()"));
    }

    QString text(QAccessible::Text t) const override
    {
        switch (t) {
        case QAccessible::Name:
            if (!button()->accessibleName().isEmpty())
                return button()->accessibleName();
            return withoutMnemonicMarks(button()->text());
        case QAccessible::Accelerator:
            if (const QStringList keys = AccessibleShortcut::keyBindings(button()); !keys.isEmpty())
                return keys.first();
            if (button()->isDefault())
                return QKeySequence(Qt::Key_Enter).toString(QKeySequence::NativeText);
            return mnemonicOf(button()->text());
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

private:
    bool pressable() const override { return button()->isEnabled(); }
    void press() override { button()->animateClick(); }
    QPushButton *button() const { return static_cast<QPushButton *>(object()); }
};

// A form as assistive technology sees it: a window (a frame on the desktop's
// bus). A form that handles keys of its own, for no control (full screen, the
// hall view), also has its toggle action, with those keys as its bindings,
// the first one the action's own. The property is read when asked: Qt may
// ask for the window's interface before the form has its properties (its
// title already does), and the interface it gets stays the window's.
// The window lists its children but those kept out of the tree (see
// AccessibleHidden).
class ShortcutWindowAccessible : public AccessibleHidden::ParentInterface
{
public:
    explicit ShortcutWindowAccessible(QWidget *window)
        : ParentInterface(window, QAccessible::Window)
    {
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Accelerator && hasKeys())
            return QKeySequence::listToString(keysOf(widget()), QKeySequence::NativeText);
        return QAccessibleWidget::text(t);
    }

    QStringList actionNames() const override
    {
        QStringList names = QAccessibleWidget::actionNames();
        if (hasKeys())
            names << toggleAction();
        return names;
    }

    void doAction(const QString &actionName) override
    {
        if (actionName != toggleAction()) {
            QAccessibleWidget::doAction(actionName);
            return;
        }
        // The key itself, so that the window handles it as it handles the key.
        const QList<QKeySequence> keys = keysOf(widget());
        if (keys.isEmpty() || keys.first().isEmpty())
            return;
        const QKeyCombination combination = keys.first()[0];
        QKeyEvent press(QEvent::KeyPress, combination.key(), combination.keyboardModifiers());
        QCoreApplication::sendEvent(widget(), &press);
    }

    QStringList keyBindingsForAction(const QString &actionName) const override
    {
        if (actionName == toggleAction())
            return AccessibleShortcut::keyBindings(widget());
        return QAccessibleWidget::keyBindingsForAction(actionName);
    }

private:
    bool hasKeys() const { return !keysOf(widget()).isEmpty(); }
};

QAccessibleInterface *factory(const QString &, QObject *object)
{
    // Every form, whatever it holds when first asked for.
    if (isForm(object))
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

QStringList keyBindings(const QObject *control)
{
    QStringList keys;
    for (const QKeySequence &key : keysOf(control))
        keys << key.toString(QKeySequence::NativeText);
    return keys;
}

QStringList PressableInterface::actionNames() const
{
    QStringList names;
    if (pressable())
        names << pressAction();
    return names + QAccessibleWidget::actionNames();
}

void PressableInterface::doAction(const QString &actionName)
{
    if (actionName != pressAction())
        QAccessibleWidget::doAction(actionName);
    else if (pressable())
        press();
}

QStringList PressableInterface::keyBindingsForAction(const QString &actionName) const
{
    if (actionName == pressAction())
        return keyBindings(object());
    return QAccessibleWidget::keyBindingsForAction(actionName);
}

} // namespace AccessibleShortcut
