// SPDX-License-Identifier: GPL-3.0-or-later
#include "src/numbertext.h"

const std::array<QString, 90> &numberTexts()
{
    static const std::array<QString, 90> texts = [] {
        std::array<QString, 90> t;
        for (int n = 1; n <= 90; ++n)
            t[n - 1] = QString::number(n);
        return t;
    }();
    return texts;
}

int numberOf(const QString &text)
{
    bool ok = false;
    const int n = text.toInt(&ok);
    // The range test comes first, so the index stays within 0 to 89; the comparison then rejects
    // "+7", which toInt() also reads as 7.
    return ok && n >= 1 && n <= 90 && text == numberTexts()[std::size_t(n - 1)] ? n : 0;
}
