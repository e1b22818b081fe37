// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef ACCESSIBLESHORTCUT_H
#define ACCESSIBLESHORTCUT_H

#include <QAccessibleWidget>
#include <QString>
#include <QStringList>

class QObject;
class QWidget;

// A control whose window handles a key for it (dynamic property
// "accessibleShortcut", for example "Ctrl+N") tells assistive technology of
// that key as the key binding of its press action, without the control
// itself taking the key from the window. A window given the property tells
// of its own keys ("F11; F5": full screen, the hall view) as the key
// bindings of its toggle action, which presses the first, and as its
// accelerator text.
namespace AccessibleShortcut {

// Installs the accessibility factory for plain push buttons and for forms
// (top-level windows made on QWidget), which read the property when asked;
// once is enough.
void install();

// The keys in `control`'s property, in the platform's text form: the key
// bindings of the control's action.
QStringList keyBindings(const QObject *control);

// A control that a screen reader can press while it is pressable, its press
// action listed first, with the keys of its property as the action's key
// bindings.
class PressableInterface : public QAccessibleWidget
{
public:
    using QAccessibleWidget::QAccessibleWidget;

    QStringList actionNames() const override;
    void doAction(const QString &actionName) override;
    QStringList keyBindingsForAction(const QString &actionName) const override;

protected:
    virtual bool pressable() const = 0;
    virtual void press() = 0;
};

} // namespace AccessibleShortcut

#endif
