// The median of a bench's samples: the middle one, or the mean of the two middle ones of an even count; 0 for
// none. A burst of load elsewhere on the machine that lands on a few samples moves it little.
#pragma once

#include <algorithm>
#include <vector>

namespace bench {

inline double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n == 0 ? 0.0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

} // namespace bench
