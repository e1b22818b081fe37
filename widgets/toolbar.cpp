// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolbar.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOption>

ToolBar::ToolBar(QWidget *parent)
    : QWidget(parent)
{
}

void ToolBar::paintEvent(QPaintEvent *)
{
    // The look comes from the application style sheet.
    QStyleOption option;
    option.initFrom(this);
    QPainter p(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &p, this);
}
