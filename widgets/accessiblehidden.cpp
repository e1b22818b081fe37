// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/accessiblehidden.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QList>
#include <QString>
#include <QWidget>

#include "widgets/propertynames.h"

namespace {

// Decides, through a factory registered with Qt, which accessibility interface a widget gets. A
// widget marked hidden gets an empty, invisible one; a parent with a marked direct child gets one
// that filters its list. The parent's count, lookup and index all go through the same filtered
// list, so they agree with each other.
bool isHidden(const QObject *object)
{
    return object && object->property(PropertyNames::accessibleHidden).toBool();
}

// The hidden control itself, for events that still name it: no role, never
// showing, nothing inside.
class HiddenAccessible : public QAccessibleWidget
{
public:
    explicit HiddenAccessible(QWidget *widget)
        : QAccessibleWidget(widget, QAccessible::NoRole)
    {
    }
    int childCount() const override { return 0; }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    // Built from a blank state, not the base's, so no flag such as focusable carries over.
    QAccessible::State state() const override
    {
        QAccessible::State s;
        s.invisible = true;
        s.offscreen = true;
        return s;
    }
};

QAccessibleInterface *factory(const QString &, QObject *object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    auto *widget = static_cast<QWidget *>(object);
    if (isHidden(widget))
        return new HiddenAccessible(widget);
    // Only plain widgets: a control with an interface of its own keeps it.
    if (QString::fromLatin1(widget->metaObject()->superClass()->className()) != QLatin1String("QWidget"))
        return nullptr;
    for (const QObject *child : widget->children())
        if (isHidden(child))
            return new AccessibleHidden::ParentInterface(widget);
    return nullptr;
}

} // namespace

namespace AccessibleHidden {

void install()
{
    // The static's initialiser runs once, so repeated calls register one factory; the comma
    // supplies a value because installFactory() returns void.
    static const bool installed = (QAccessible::installFactory(factory), true);
    Q_UNUSED(installed);
}

ParentInterface::ParentInterface(QWidget *widget, QAccessible::Role role)
    : QAccessibleWidget(widget, role)
{
}

int ParentInterface::childCount() const
{
    return int(listed().size());
}

QAccessibleInterface *ParentInterface::child(int index) const
{
    // value() gives nullptr for an index out of range.
    return listed().value(index);
}

int ParentInterface::indexOfChild(const QAccessibleInterface *child) const
{
    return int(listed().indexOf(const_cast<QAccessibleInterface *>(child)));
}

// Rebuilt on each call, so a changed property shows at once. Indices close up: with A, hidden B
// and C, child(1) is C.
QList<QAccessibleInterface *> ParentInterface::listed() const
{
    QList<QAccessibleInterface *> children;
    // The base class is named explicitly: the overrides call listed() and would recurse without
    // end.
    for (int i = 0, n = QAccessibleWidget::childCount(); i < n; ++i) {
        QAccessibleInterface *c = QAccessibleWidget::child(i);
        if (c && !isHidden(c->object()))
            children.append(c);
    }
    return children;
}

} // namespace AccessibleHidden
