// File and folder work on the device, and the -getfile operation.
#pragma once

#include <string>

// 1 only when the plug-in reports the copy done and the local file is there.
int DownloadIOSFile(const std::string& devicePath, const std::string& localPath);
int GetIOSDir(const std::string& deviceFolder, const std::string& localFolder, int& count);
int RemoveIOSDirContents(const std::string& deviceFolder, int& count);
int RemoveIOSDir(const std::string& deviceFolder, int& count);
// 1 only when the device folder was made and every file and sub-folder was copied.
int PutIOSDir(const std::string& localFolder, const std::string& deviceFolder);
// An ePub is packed into a zip archive at localPath, which is never replaced.
int GetFileFromIOS(const std::string& devicePath, const std::string& localPath);
void DeleteLocalDir(const std::string& localFolder);
int RemoveLocalDirTree(const std::string& localFolder);
