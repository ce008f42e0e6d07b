// Local file and folder calls. Paths are byte strings in the locale's encoding.
#pragma once

#include <dirent.h>

#include <string>
#include <vector>

struct LocalEntry {
    std::string name;
    bool isDirectory;  // a real folder, never a link to one
    bool isRegular;    // a real file, never a link to one
    bool isLink;       // a symbolic link, whatever it leads to
};

bool PathExists(const std::string& path);
bool IsDirectory(const std::string& path);
bool IsRegularFile(const std::string& path);  // links followed
// The size of a file, links followed; -1 when it cannot be had.
long long LocalFileSize(const std::string& path);
// Whether two files hold the same bytes; false when either cannot be read.
bool SameBytes(const std::string& a, const std::string& b);

// The absolute path with every link resolved; "" when it leads nowhere.
std::string RealPath(const std::string& path);

// The process's current folder; "" when it cannot be had.
std::string CurrentDir();

// Every entry of a folder except "." and ".."; false when the folder cannot be read.
bool ListLocalDir(const std::string& folder, std::vector<LocalEntry>& entries);

// An open local folder whose entries are reached by name, without walking the folder's path again.
class LocalFolder {
public:
    explicit LocalFolder(const std::string& path);  // links followed
    // A real sub-folder of the parent, never a link to one.
    LocalFolder(const LocalFolder& parent, const std::string& name);
    ~LocalFolder();
    LocalFolder(const LocalFolder&) = delete;
    LocalFolder& operator=(const LocalFolder&) = delete;

    bool isOpen() const { return dir_ != nullptr; }
    // As ListLocalDir; false when the folder is not open.
    bool List(std::vector<LocalEntry>& entries) const;
    bool Holds(const std::string& name) const;  // a link counts as itself
    bool RemoveFile(const std::string& name) const;
    bool RemoveDir(const std::string& name) const;  // empty folders only

private:
    DIR* dir_ = nullptr;
};

bool MakeDir(const std::string& path);  // an existing folder counts as made
bool RemoveFile(const std::string& path);
bool RemoveDir(const std::string& path);  // empty folders only
// Removes a folder and all it holds, links as links; what cannot be removed stays.
void RemoveTree(const std::string& path);

// Moves a file to a name that nothing holds, a link included; fails, leaving both paths as they
// were, when the target exists. Atomic where the file system can rename without replacing or make
// hard links; elsewhere the name is first taken by an empty file of the run's own.
bool RenameNoReplace(const std::string& from, const std::string& to);

// The system's error code of the last failed call above.
int LastErrorCode();
