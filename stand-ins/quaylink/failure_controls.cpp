#include "failure_controls.h"

#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <string_view>
#include <unordered_map>

#include "root_files.h"

namespace quaylink {
namespace {

// FsPutFile calls by device path since FsInit.
std::unordered_map<std::string, unsigned long> putCounts;

// The n of a `.nth-put-fails` line that names the device path; 0 for a line that names another.
unsigned long NthOfLine(std::string_view line, std::string_view devicePath)
{
    const size_t blank = line.find(' ');
    if (blank == std::string_view::npos || line.substr(blank + 1) != devicePath)
        return 0;
    return std::strtoul(std::string(line.substr(0, blank)).c_str(), nullptr, 10);
}

}  // namespace

// A device seldom has the files: a look at the root costs far less than trying to open them.
bool DeleteRefused(const DeviceRoot& root, const char* devicePath)
{
    return root.Holds(".delete-fails") && RootFileHasLine(root, ".delete-fails", devicePath);
}

bool RenameRefused(const DeviceRoot& root, const char* devicePath)
{
    return devicePath != nullptr && root.Holds(".rename-fails") &&
           RootFileHasLineMatching(root, ".rename-fails", devicePath);
}

bool NthPutRefused(const DeviceRoot& root, const char* devicePath)
{
    if (devicePath == nullptr)
        return false;
    const unsigned long call = ++putCounts[devicePath];
    return root.Holds(".nth-put-fails") && RootFileHasLineWhere(root, ".nth-put-fails", [&](std::string_view line) {
               return NthOfLine(line, devicePath) == call;
           });
}

void ForgetPutCounts()
{
    putCounts.clear();
}

void KillIfAsked(const DeviceRoot& root, const char* entryPoint, const char* devicePath)
{
    if (devicePath == nullptr || !root.Holds(".kill-at"))
        return;
    if (RootFileHasLineMatching(root, ".kill-at", std::string(entryPoint) + " " + devicePath))
        kill(getpid(), SIGKILL);
}

}  // namespace quaylink
