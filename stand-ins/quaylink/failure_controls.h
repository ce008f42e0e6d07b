// Control files in the device root that make chosen operations fail or end the process, so that
// tests can stop bookferry at any step, as root and as any user alike.
#pragma once

#include "device_root.h"

namespace quaylink {

// Whether `.delete-fails` lists the device path: FsDeleteFile and FsRemoveDir of it fail.
bool DeleteRefused(const DeviceRoot& root, const char* devicePath);

// Whether `.rename-fails` lists the device path: FsRenMovFile of it, copy or move, fails.
bool RenameRefused(const DeviceRoot& root, const char* devicePath);

// Ends the process at once, as a kill -9 would, when `.kill-at` holds the line
// "<entry point> <device path>" (for instance "FsPutFile /Books/Books.plist"; FsRenMovFile by
// its old name); a line is a shell pattern, in which "*" stands for any text.
void KillIfAsked(const DeviceRoot& root, const char* entryPoint, const char* devicePath);

}  // namespace quaylink
