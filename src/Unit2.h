// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef UNIT2_H
#define UNIT2_H

#include <QWidget>

// uic writes it in the same build step in which moc reads this header,
// sometimes after: moc is kept from reading it, so that what it generates
// does not depend on that order.
#ifndef Q_MOC_RUN
#include "ui_Unit2.h"
#endif

// Holds the ball and cell pictures that the game window borrows. Never shown.
class TForm2 : public QWidget, public Ui::TForm2
{
    Q_OBJECT

public:
    explicit TForm2(QWidget *parent = nullptr);
};

extern TForm2 *Form2;

#endif
