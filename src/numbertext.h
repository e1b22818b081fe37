// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef NUMBERTEXT_H
#define NUMBERTEXT_H

#include <QString>

#include <array>

// The texts of the numbers 1 to 90, as the plate and the draw's list hold them.
const std::array<QString, 90> &numberTexts();

// The number whose text `text` is exactly ("7", not "07" nor " 7"), or 0
// when none is: the plate's text when a number is drawn, or any other.
int numberOf(const QString &text);

#endif
