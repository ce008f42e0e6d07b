/*
 * Hands out unused names inside one private folder, which the first request makes after clearing
 * stale ones. privateDir keeps its path for later requests and for the final removal, which never
 * makes a folder itself.
 */
#include "platform/private_temp_dir.h"

#include <stdlib.h>
#include <unistd.h>

#include <cerrno>

#include "platform/work_folders.h"

namespace {

const char kRunFolderPrefix[] = "bookferry-";

std::string privateDir;

std::string TempBase()
{
    const char* base = getenv("TMPDIR");
    return base && *base ? base : "/tmp";
}

const std::string& PrivateDir()
{
    // A failed attempt leaves this empty, so the next request tries again.
    if (privateDir.empty()) {
        const std::string base = TempBase();
        RemoveStaleWorkFolders(base, kRunFolderPrefix);
        // Its lock is held to the end of the run.
        int lockFd = -1;
        privateDir = MakeLockedWorkFolder(base, kRunFolderPrefix, lockFd);
    }
    return privateDir;
}

}  // namespace

std::string ReserveTempName(const char* prefix, TempNameFailure& failure)
{
    if (PrivateDir().empty()) {
        failure = {TempBase(), errno};
        return "";
    }
    std::string name = privateDir + "/" + prefix + "XXXXXX";
    const int fd = mkstemp(name.data());
    if (fd < 0) {
        failure = {privateDir, errno};
        return "";
    }
    close(fd);
    // mkstemp made the file only to find a free name.
    unlink(name.c_str());
    return name;
}

void RemovePrivateTempDirIfEmpty()
{
    if (!privateDir.empty())
        rmdir(privateDir.c_str());
}
