// Reading device folders through the plug-in.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "plugin/fs_plugin.h"

// Every entry of a device folder in the plug-in's order, without "." and "..";
// false when the folder cannot be listed.
bool ListDeviceDir(const std::string& folder, std::vector<FsFindData>& entries);

bool IsFolderEntry(const FsFindData& entry);

// The entry's whole size, high and low halves joined.
uint64_t EntrySize(const FsFindData& entry);
