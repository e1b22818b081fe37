// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef TOOLBAR_H
#define TOOLBAR_H

#include <QWidget>

// A band that holds controls, drawn in the look's plain toolbar colours.
class ToolBar : public QWidget
{
    Q_OBJECT

public:
    explicit ToolBar(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

#endif
