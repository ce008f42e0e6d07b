// Control files in the device root that make chosen operations fail or end the process, so that
// tests can stop bookferry at any step, as root and as any user alike.
#pragma once

#include "device_root.h"

namespace quaylink {

// Whether `.delete-fails` lists the device path: FsDeleteFile and FsRemoveDir of it fail.
bool DeleteRefused(const DeviceRoot& root, const char* devicePath);

// Whether a line of `.rename-fails`, a shell pattern as in `.kill-at`, matches the device path:
// FsRenMovFile of it, copy or move, fails.
bool RenameRefused(const DeviceRoot& root, const char* devicePath);

// Counts an FsPutFile to the device path, and tells whether `.nth-put-fails` holds the line
// "<n> <device path>" for this call: the n-th to that path since FsInit fails, the others go on.
bool NthPutRefused(const DeviceRoot& root, const char* devicePath);

// Counts the copies of NthPutRefused from nought again, as each run does from its FsInit.
void ForgetPutCounts();

// Ends the process at once, as a kill -9 would, when `.kill-at` holds the line
// "<entry point> <device path>" (for instance "FsPutFile /Books/Books.plist"; FsRenMovFile by
// its old name); a line is a shell pattern, in which "*" stands for any text.
void KillIfAsked(const DeviceRoot& root, const char* entryPoint, const char* devicePath);

}  // namespace quaylink
