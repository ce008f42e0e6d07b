// Small control files in the device root (.device-status, .device-info, .read-errors), read with a
// size limit.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "device_root.h"

namespace quaylink {

// The contents of a regular file in the root, at most maxBytes of it; nothing when it is missing,
// unreadable, or leads out of the root.
std::optional<std::string> ReadRootFile(const DeviceRoot& root, const char* name, size_t maxBytes);

// Whether the root file of that name has a line that is exactly `line`.
bool RootFileHasLine(const DeviceRoot& root, const char* name, const char* line);

// Whether a line of the root file of that name passes the test.
bool RootFileHasLineWhere(const DeviceRoot& root, const char* name, const std::function<bool(std::string_view)>& test);

// Whether a line of the root file of that name, taken as a shell pattern (fnmatch: "*" stands for
// any text, "/" included), matches the text.
bool RootFileHasLineMatching(const DeviceRoot& root, const char* name, const std::string& text);

}  // namespace quaylink
