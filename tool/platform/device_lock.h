// One lock per device, shared by every run on this computer whatever its environment and whoever
// runs it: the file "bookferry-<device>.lock" in the system's folder for locks, /run/lock (or /tmp
// on a system without one), which every user may write but only root owns.
#pragma once

#include <string>

// The folder's descriptor (O_PATH), opened from "/" one element at a time without following a link,
// when no other user can change it: each element root's or this user's, and writable by others
// only with the sticky bit, which keeps each user's files their own. -1 otherwise, with errno
// ENOENT only when it is missing.
int OpenSafeFolder(const std::string& path);

class DeviceLock {
public:
    enum class Wait { UntilFree, Not };

    // Waits until the device's lock is held, or until the run is cancelled, or takes it only when
    // it is free at once (Wait::Not); check held(). The
    // file's name: bytes of the device name other than letters, digits, ".", "-" and "_" written
    // as "%XX"; "bookferry.lock" for a device without a name. The folder is opened with
    // OpenSafeFolder, so that no other user can move it or put another file in its place. The
    // file itself may be any user's: a run of another user made it, readable by all, and it is
    // locked, never written.
    DeviceLock(const std::string& deviceName, Wait wait);
    // Removes the file while still holding it, so that the folder does not fill up with the
    // locks of devices long gone, then releases it.
    ~DeviceLock();
    DeviceLock(const DeviceLock&) = delete;
    DeviceLock& operator=(const DeviceLock&) = delete;

    bool held() const { return fd_ >= 0; }
    const std::string& path() const { return path_; }

    // Whether the lock this run holds is still the file of its name: a run whose file another user
    // removed, or put another in its place, cannot be sure that no other run is at work. False
    // when the run holds none.
    static bool HeldIntact();

private:
    std::string path_;
    std::string name_;
    int folderFd_ = -1;
    int fd_ = -1;
};
