// `.capacity` in the device root: the bytes the device holds at most, so that tests can fill it.
#pragma once

#include <optional>

#include "device_root.h"

namespace quaylink {

// The bytes a copy to the device may write: the capacity less the sizes of the regular files under
// the root, its own control files left out; nothing when the root holds no `.capacity`.
std::optional<unsigned long long> RoomLeft(const DeviceRoot& root);

}  // namespace quaylink
