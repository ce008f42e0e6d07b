// The failures that end a run, each with the exit code main gives it.
#pragma once

#include <stdexcept>

namespace foliomake {

// A command line that cannot be run: exit code 2, with the usage.
struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// An input, cover or output that cannot be handled: exit code 1, no book.
struct ConversionError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// An Office document this converter cannot read: the Office message, exit code 1, no book.
struct OfficeNeeded : std::runtime_error {
    using std::runtime_error::runtime_error;
};

}  // namespace foliomake
