// One advisory lock per device, shared by every run of this user on this computer, in a folder
// that only this user can enter.
#pragma once

#include <string>

class DeviceLock {
public:
    // Waits until the device's lock is held: flock on "bookferry-<device>.lock" (bytes of the
    // name other than letters, digits, ".", "-" and "_" written as "%XX"; "bookferry.lock" for a
    // device without a name) in $XDG_RUNTIME_DIR when that is a folder of this user's that no one
    // else may enter, else in $XDG_CACHE_HOME/bookferry or ~/.cache/bookferry, made so and checked
    // likewise. Never in a folder that others may write, whatever $TMPDIR says. Check held().
    explicit DeviceLock(const std::string& deviceName);
    ~DeviceLock();
    DeviceLock(const DeviceLock&) = delete;
    DeviceLock& operator=(const DeviceLock&) = delete;

    bool held() const { return fd_ >= 0; }
    const std::string& path() const { return path_; }

private:
    std::string path_;
    int fd_ = -1;
};
