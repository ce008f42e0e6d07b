#include "platform/device_lock.h"

#include <fcntl.h>
#include <pwd.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace {

// The longest device name kept whole in a file name; two devices whose names agree that far share
// a lock, which only makes them take turns.
const size_t kNameBytes = 64;

std::string LockFileName(const std::string& deviceName)
{
    if (deviceName.empty())
        return "bookferry.lock";
    std::string name = "bookferry-";
    for (size_t i = 0; i < deviceName.size() && i < kNameBytes; ++i) {
        const unsigned char byte = static_cast<unsigned char>(deviceName[i]);
        const bool plain = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
                           (byte >= '0' && byte <= '9') || byte == '.' || byte == '-' || byte == '_';
        if (plain) {
            name += static_cast<char>(byte);
        } else {
            char escaped[4];
            snprintf(escaped, sizeof escaped, "%%%02X", byte);
            name += escaped;
        }
    }
    return name + ".lock";
}

// The folder's descriptor when it is a real folder (not a link) of this user's that no one else
// may enter; -1 otherwise.
int OpenPrivateFolder(const std::string& path)
{
    const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat status;
    if (fstat(fd, &status) != 0 || status.st_uid != geteuid() || (status.st_mode & 077) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

std::string HomeFolder()
{
    const char* home = getenv("HOME");
    if (home && home[0] == '/')
        return home;
    const passwd* user = getpwuid(geteuid());
    return user && user->pw_dir && user->pw_dir[0] == '/' ? user->pw_dir : "";
}

std::string CacheFolder()
{
    const char* cache = getenv("XDG_CACHE_HOME");
    if (cache && cache[0] == '/')
        return std::string(cache) + "/bookferry";
    const std::string home = HomeFolder();
    return home.empty() ? "" : home + "/.cache/bookferry";
}

// Makes the cache folder and the folder of the locks in it when they are missing, each for this
// user alone; never a home folder that is not there.
void MakeLockFolders(const std::string& path)
{
    mkdir(path.substr(0, path.rfind('/')).c_str(), 0700);
    mkdir(path.c_str(), 0700);
}

// The folder of the locks and its descriptor in fd; fd is -1 when no folder will do.
std::string LockFolder(int& fd)
{
    const char* runtime = getenv("XDG_RUNTIME_DIR");
    if (runtime && runtime[0] == '/') {
        fd = OpenPrivateFolder(runtime);
        if (fd >= 0)
            return runtime;
    }
    const std::string cache = CacheFolder();
    fd = -1;
    if (!cache.empty()) {
        MakeLockFolders(cache);
        fd = OpenPrivateFolder(cache);
    }
    return cache;
}

// A lock file that is this user's own and has no other name: nothing another program holds.
bool IsOwnLockFile(int fd)
{
    struct stat status;
    return fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_uid == geteuid() && status.st_nlink == 1;
}

}  // namespace

DeviceLock::DeviceLock(const std::string& deviceName)
{
    int folderFd = -1;
    const std::string folder = LockFolder(folderFd);
    const std::string fileName = LockFileName(deviceName);
    path_ = folder.empty() ? fileName : folder + "/" + fileName;
    if (folderFd < 0)
        return;
    const int fd = openat(folderFd, fileName.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    close(folderFd);
    if (fd < 0)
        return;
    int locked = -1;
    if (IsOwnLockFile(fd)) {
        while ((locked = flock(fd, LOCK_EX)) != 0 && errno == EINTR) { }
    }
    if (locked != 0) {
        close(fd);
        return;
    }
    fd_ = fd;
}

DeviceLock::~DeviceLock()
{
    if (fd_ >= 0)
        close(fd_);
}
