// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef SHRINK_H
#define SHRINK_H

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <cstddef>
#include <utility>
#include <vector>

// Drops steps while `fails` still holds, halving the chunks dropped, to a
// short sequence that still fails.
template<typename Step, typename Fails>
std::vector<Step> shrink(std::vector<Step> steps, Fails fails)
{
    for (std::size_t chunk = steps.size() / 2; chunk >= 1; chunk /= 2) {
        for (std::size_t start = 0; start + chunk <= steps.size();) {
            std::vector<Step> shorter = steps;
            shorter.erase(shorter.begin() + qsizetype(start), shorter.begin() + qsizetype(start + chunk));
            if (fails(shorter))
                steps = std::move(shorter);
            else
                start += chunk;
        }
    }
    return steps;
}

// A sequence of steps as a failure's message spells it, by their names
// (UTF-8), in order.
template<typename Step, std::size_t N>
QString spell(const std::vector<Step> &steps, const char *const (&names)[N])
{
    QStringList spelled;
    for (Step s : steps)
        spelled << QString::fromUtf8(names[std::size_t(s)]);
    return spelled.join(QStringLiteral(", "));
}

#endif
