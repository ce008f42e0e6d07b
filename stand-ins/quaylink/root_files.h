// Small control files in the device root (.device-status, .device-info, the failure controls),
// read with a size limit.
#pragma once

#include <optional>
#include <string>

#include "device_root.h"

namespace quaylink {

// The contents of a regular file in the root, at most maxBytes of it; nothing when it is missing,
// unreadable, or leads out of the root.
std::optional<std::string> ReadRootFile(const DeviceRoot& root, const char* name, size_t maxBytes);

}  // namespace quaylink
