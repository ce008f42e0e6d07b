// Files and folders for the stand-in's tests, each test in a temporary folder of its own.
#pragma once

#include <map>
#include <string>
#include <vector>

// A fresh folder under the system's temporary folder, removed with everything in it (whatever
// permissions a test left on it).
class TempTree {
public:
    TempTree();
    ~TempTree();
    TempTree(const TempTree&) = delete;
    TempTree& operator=(const TempTree&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

void WriteFile(const std::string& path, const std::string& bytes);
std::string ReadFile(const std::string& path);
bool Exists(const std::string& path);  // the entry itself; a dangling link exists
void MakeFolder(const std::string& path);
void MakeLink(const std::string& target, const std::string& link);
// Every name in a folder, hidden ones included, sorted, without "." and "..".
std::vector<std::string> Names(const std::string& folder);
// Every entry below a folder: relative path -> file contents, "<folder>" or "<link> target".
std::map<std::string, std::string> Snapshot(const std::string& folder);
// Bytes that differ from block to block, so a misplaced block shows.
std::string PatternBytes(size_t size);
