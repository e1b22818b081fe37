// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef SHRINK_H
#define SHRINK_H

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

#endif
