// Work folders of a run's own, named "<prefix>XXXXXX", entered by this user alone and locked while
// the run lives: a run that finds such a folder of its user's whose lock it can take knows that
// run was killed, and removes what it left.
#pragma once

#include <string>

// Removes the work folders in base whose lock no living run holds; those of other users, and
// anything that only looks like one, stay. Walks them through descriptors alone, links as links.
void RemoveStaleWorkFolders(const std::string& base, const std::string& prefix);

// Makes a work folder in base and takes its lock, held through lockFd; "" when none can be had.
std::string MakeLockedWorkFolder(const std::string& base, const std::string& prefix, int& lockFd);

// A work folder that lives as long as this object: made in base after the stale ones there are
// removed, and removed with everything in it at the end.
class LockedWorkFolder {
public:
    LockedWorkFolder(const std::string& base, const std::string& prefix);
    ~LockedWorkFolder();
    LockedWorkFolder(const LockedWorkFolder&) = delete;
    LockedWorkFolder& operator=(const LockedWorkFolder&) = delete;

    // "" when no folder could be made.
    const std::string& path() const { return path_; }

private:
    std::string path_;
    int lockFd_ = -1;
};
