// What the benchmarks share: medians of timed runs and their own temporary folders.
#pragma once

#include <string>
#include <vector>

// The middle value (the mean of the two middle ones for an even count); 0 for none.
double Median(std::vector<double> values);

// A new owner-only folder under $TMPDIR (else /tmp) whose name starts with the stem; "" on failure.
std::string BenchTempFolder(const std::string& stem);
