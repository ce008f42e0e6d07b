#pragma once

#include <cstddef>

// Fills the buffer from the system's random source; false when it cannot.
bool RandomBytes(unsigned char* buffer, size_t size);
