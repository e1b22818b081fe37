// SPDX-License-Identifier: GPL-3.0-or-later
#include "Unit2.h"

TForm2 *Form2 = nullptr;

TForm2::TForm2(QWidget *parent)
    : QWidget(parent)
{
    setupUi(this);
}
