// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef STATISTICS_H
#define STATISTICS_H

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <utility>
#include <vector>

// The benchmarks' one definition of their figures. The p-quantile of n
// samples by linear interpolation between the closest ranks: the sorted
// samples at (n - 1) p and the next, weighed by the fraction. So the median
// of an even number of samples is the mean of the middle two, p = 1 the
// largest, p = 0 the smallest. No sample: NaN, which meets no budget.
namespace Statistics {

inline double percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return std::numeric_limits<double>::quiet_NaN();
    std::sort(v.begin(), v.end());
    const double h = std::clamp(p, 0.0, 1.0) * double(v.size() - 1);
    const std::size_t below = std::size_t(std::floor(h));
    const std::size_t above = std::min(below + 1, v.size() - 1);
    return v[below] + (h - double(below)) * (v[above] - v[below]);
}

inline double median(std::vector<double> v)
{
    return percentile(std::move(v), 0.5);
}

} // namespace Statistics

#endif
