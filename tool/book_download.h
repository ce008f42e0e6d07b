// The -getfile operation: copying a book from the device to the computer.
#pragma once

#include <string>

// 1 only when the plug-in reports the copy done and the local file is there.
int DownloadIOSFile(const std::string& devicePath, const std::string& localPath);
// An ePub is packed into a zip archive at localPath, which is never replaced; a book with a part
// that could not be copied gives no archive.
int GetFileFromIOS(const std::string& devicePath, const std::string& localPath);
