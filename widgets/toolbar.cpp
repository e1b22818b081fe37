// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/toolbar.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOption>

// Paints a toolbar panel through the current style, from an option filled with the widget's own
// state and palette.
ToolBar::ToolBar(QWidget *parent)
    : QWidget(parent)
{
}

void ToolBar::paintEvent(QPaintEvent *)
{
    QStyleOptionToolBar option;
    option.initFrom(this);
    QPainter p(this);
    style()->drawPrimitive(QStyle::PE_PanelToolBar, &option, &p, this);
}
