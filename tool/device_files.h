// Folder work on the device: copying folders to and from it, and removing them.
#pragma once

#include <string>

// 1 only when every file and sub-folder was copied; links are passed over, neither copied nor
// counted. A cancelled run stops at once, with 0.
int GetIOSDir(const std::string& deviceFolder, const std::string& localFolder, int& count);
// Links are removed as links, never walked into.
int RemoveIOSDirContents(const std::string& deviceFolder, int& count);
// A folder that is itself a link is removed as a link.
int RemoveIOSDir(const std::string& deviceFolder, int& count);
// Removes a device file, link or folder tree without a line, links as links: what a run takes
// back, or what a stopped run left. True when the path itself is gone.
bool RemoveQuietly(const std::string& devicePath, bool isFolder);
// 1 only when the device folder was made and every file and sub-folder was copied. A link stands
// for the file inside the local folder it names; any other link refuses the copy before it begins.
// A cancelled run stops at once, with 0.
int PutIOSDir(const std::string& localFolder, const std::string& deviceFolder);
