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
    // it is free at once (Wait::Not); check held(). The device's name must not be empty. The
    // file's name: bytes of the device name other than letters, digits, ".", "-" and "_" written
    // as "%XX". The folder is opened with OpenSafeFolder, so that no other user can move it. The
    // file, readable by all and locked, never written, is taken only when root or this user owns
    // it: no other user can then remove it while the run holds it. While another user's entry
    // stands under its name, the run waits; a root run makes another user's file its own once it
    // holds it.
    DeviceLock(const std::string& deviceName, Wait wait);
    // Removes the file while still holding it, so that the folder does not fill up with the
    // locks of devices long gone, then releases it. Root's file stays in another user's run.
    ~DeviceLock();
    DeviceLock(const DeviceLock&) = delete;
    DeviceLock& operator=(const DeviceLock&) = delete;

    bool held() const { return fd_ >= 0; }
    const std::string& path() const { return path_; }

    // Whether the lock this run holds is still the file of its name: a run whose file was removed,
    // or another put in its place (by root, or by its own user: no other can), cannot be sure that
    // no other run is at work. False when the run holds none.
    static bool HeldIntact();

private:
    void Release();

    std::string path_;
    std::string name_;
    int folderFd_ = -1;
    int fd_ = -1;
};
