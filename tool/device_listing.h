// Reading device folders through the plug-in.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "plugin/fs_plugin.h"

// Hands every entry of a device folder to visit, in the plug-in's order and without "." and "..",
// while the listing is open, so that a caller copies only what it keeps; false when the folder
// cannot be listed.
bool VisitDeviceDir(const std::string& folder, const std::function<void(const FsFindData&)>& visit);

// Every entry of a device folder in the plug-in's order, without "." and "..";
// false when the folder cannot be listed.
bool ListDeviceDir(const std::string& folder, std::vector<FsFindData>& entries);

bool IsFolderEntry(const FsFindData& entry);

// A link is never walked into, whatever else its attributes say.
bool IsLinkEntry(const FsFindData& entry);

// The entry a device path names, by the listing of its folder; false when there is none, or the
// folder cannot be listed.
bool FindDeviceEntry(const std::string& path, FsFindData& found);

// Whether the last element of a device path is a link, by the listing of its folder.
bool IsDeviceLink(const std::string& path);

// The entry's whole size, high and low halves joined.
uint64_t EntrySize(const FsFindData& entry);
