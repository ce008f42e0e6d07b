/*
 * Summarises samples by sorting its own copies, so callers keep their run order, and creates
 * temporary folders.
 */
#include "bench_support.h"

#include <stdlib.h>

#include <algorithm>

double Median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

double Quantile(std::vector<double> values, double q)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const double rank = std::clamp(q, 0.0, 1.0) * static_cast<double>(values.size() - 1);
    // Adding 0.5 rounds to the nearest index: four values at q 0.5 give rank 1.5, so index 2.
    return values[static_cast<size_t>(rank + 0.5)];
}

std::string BenchTempFolder(const std::string& stem)
{
    const char* base = getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/" + stem + "-XXXXXX";
    // mkdtemp replaces the X's in place, so pattern becomes the folder's path.
    return mkdtemp(pattern.data()) ? pattern : "";
}
