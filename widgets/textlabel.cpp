// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/textlabel.h"

// Signals after the text is stored, so listeners read the new one.
void TextLabel::setText(const QString &text)
{
    QLabel::setText(text);
    emit textAssigned();
}
