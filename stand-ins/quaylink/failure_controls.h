// Control files in the device root that make chosen operations fail or end the process, so that
// tests can stop bookferry at any step, as root and as any user alike. They are read once a run, at
// the first call after FsInit that asks after one: a copy of thousands of files looks at the root
// once, not once a file.
#pragma once

#include <optional>

#include "device_root.h"

namespace quaylink {

// Forgets the controls read and the copies counted: each FsInit starts a run.
void StartRun();

// Whether `.read-errors` lists the device path: FsGetFile and FsFindFirst of it fail.
bool ReadRefused(const DeviceRoot& root, const char* devicePath);

// Counts an FsPutFile to the device path, and tells whether it fails: `.put-fails` lists the path,
// or `.nth-put-fails` holds the line "<n> <device path>" for this call (the n-th to that path
// since FsInit fails, the others go on).
bool PutRefused(const DeviceRoot& root, const char* devicePath);

// Whether `.delete-fails` lists the device path: FsDeleteFile and FsRemoveDir of it fail.
bool DeleteRefused(const DeviceRoot& root, const char* devicePath);

// Whether a line of `.rename-fails`, a shell pattern as in `.kill-at`, matches the device path:
// FsRenMovFile of it, copy or move, fails.
bool RenameRefused(const DeviceRoot& root, const char* devicePath);

// Ends the process at once, as a kill -9 would, when `.kill-at` holds the line
// "<entry point> <device path>" (for instance "FsPutFile /Books/Books.plist"; FsRenMovFile by
// its old name); a line is a shell pattern, in which "*" stands for any text.
void KillIfAsked(const DeviceRoot& root, const char* entryPoint, const char* devicePath);

// The bytes the device holds at most, from `.capacity`; nothing without the file.
std::optional<unsigned long long> Capacity(const DeviceRoot& root);

}  // namespace quaylink
