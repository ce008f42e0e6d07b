// Folder work on the device: copying folders to and from it, and removing them.
#pragma once

#include <string>

// 1 only when every file and sub-folder was copied; links are passed over, neither copied nor counted.
int GetIOSDir(const std::string& deviceFolder, const std::string& localFolder, int& count);
// Links are removed as links, never walked into.
int RemoveIOSDirContents(const std::string& deviceFolder, int& count);
// A folder that is itself a link is removed as a link.
int RemoveIOSDir(const std::string& deviceFolder, int& count);
// 1 only when the device folder was made and every file and sub-folder was copied. A link stands
// for the file inside the local folder it names; any other link refuses the copy before it begins.
int PutIOSDir(const std::string& localFolder, const std::string& deviceFolder);
