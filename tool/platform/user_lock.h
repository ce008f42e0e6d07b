// One advisory lock shared by every run of this user on this computer.
#pragma once

#include <string>

class UserLock {
public:
    // Waits until the lock is held: flock on $XDG_RUNTIME_DIR/bookferry.lock, or without that
    // folder on the user's own bookferry-<uid>.lock in the temporary folder. Check held().
    UserLock();
    ~UserLock();
    UserLock(const UserLock&) = delete;
    UserLock& operator=(const UserLock&) = delete;

    bool held() const { return fd_ >= 0; }
    const std::string& path() const { return path_; }

private:
    std::string path_;
    int fd_ = -1;
};
