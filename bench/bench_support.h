// What the benchmarks share: medians of timed runs and their own temporary folders.
#pragma once

#include <string>
#include <vector>

// The middle value (the mean of the two middle ones for an even count); 0 for none.
double Median(std::vector<double> values);
// The value below which the share q (0 to 1) of the values lie, by nearest rank; 0 for none.
double Quantile(std::vector<double> values, double q);

// A new owner-only folder under $TMPDIR (else /tmp) whose name starts with the stem; "" on failure.
std::string BenchTempFolder(const std::string& stem);
