/*
 * Cuts the path behind /proc/self/exe after its last slash.
 */
#include "platform/program_dir.h"

#include <unistd.h>

#include <climits>

std::string ProgramDir()
{
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0)
        return "";
    // readlink writes no terminating null, so length marks the end.
    std::string dir(path, static_cast<size_t>(length));
    return dir.substr(0, dir.rfind('/') + 1);
}
