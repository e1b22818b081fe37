// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef ACCESSIBLEHIDDEN_H
#define ACCESSIBLEHIDDEN_H

#include <QAccessibleWidget>
#include <QList>

class QWidget;

// A control that holds state but is never shown (dynamic property
// "accessibleHidden" set) stays out of the accessibility tree: its parent
// does not list it, and it has nothing to reach inside it. An item view does
// not tell assistive technology that it is hidden, so its items would
// otherwise read as showing.
namespace AccessibleHidden {

// Installs the accessibility factory that does this; once is enough.
void install();

// The interface of a widget that holds hidden controls: its children
// without them. Other interfaces of such widgets build on it.
class ParentInterface : public QAccessibleWidget
{
public:
    explicit ParentInterface(QWidget *widget, QAccessible::Role role = QAccessible::Client);
    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;

private:
    QList<QAccessibleInterface *> listed() const;
};

} // namespace AccessibleHidden

#endif
