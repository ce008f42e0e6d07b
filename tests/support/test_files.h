// Temporary folders and the files in them, for every test that works on real files.
#pragma once

#include <map>
#include <string>
#include <vector>

// A folder of its own, removed with everything in it: under the system's temporary folder, or
// under parent when one is given (made when missing).
class TempFolder {
public:
    TempFolder();
    explicit TempFolder(const std::string& parent);
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

std::string ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const std::string& bytes);
bool FileExists(const std::string& path);
void MakeFolders(const std::string& path);
// Names in a folder, sorted, without "." and "..".
std::vector<std::string> FolderNames(const std::string& path);
// Every entry below a folder: relative path -> file bytes, "<folder>" or "<link> " + its target.
std::map<std::string, std::string> TreeSnapshot(const std::string& folder);
