#include "platform/private_temp_dir.h"

#include <stdlib.h>
#include <unistd.h>

namespace {

std::string privateDir;

const std::string& PrivateDir()
{
    if (privateDir.empty()) {
        const char* base = getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/bookferry-XXXXXX";
        if (mkdtemp(pattern.data()))
            privateDir = pattern;
    }
    return privateDir;
}

}  // namespace

std::string ReserveTempName(const char* prefix)
{
    if (PrivateDir().empty())
        return "";
    std::string name = privateDir + "/" + prefix + "XXXXXX";
    const int fd = mkstemp(name.data());
    if (fd < 0)
        return "";
    close(fd);
    unlink(name.c_str());
    return name;
}

void RemovePrivateTempDirIfEmpty()
{
    if (!privateDir.empty())
        rmdir(privateDir.c_str());
}
