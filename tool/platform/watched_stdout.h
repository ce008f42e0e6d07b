// Standard output through a stream that shows every byte to an observer before it leaves.
#pragma once

#include <cstddef>

typedef void (*OutputObserver)(const char* bytes, size_t size);

// Replaces stdout, buffered as it would be, by a stream that passes every byte to the observer
// and then to the standard output descriptor; false, leaving stdout alone, when it cannot.
// Call before anything is printed.
bool WatchStandardOutput(OutputObserver observer);
