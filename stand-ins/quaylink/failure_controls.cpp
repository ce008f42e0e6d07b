#include "failure_controls.h"

#include <signal.h>
#include <unistd.h>

#include <string>

#include "root_files.h"

namespace quaylink {

// A device seldom has the files: a look at the root costs far less than trying to open them.
bool DeleteRefused(const DeviceRoot& root, const char* devicePath)
{
    return root.Holds(".delete-fails") && RootFileHasLine(root, ".delete-fails", devicePath);
}

bool RenameRefused(const DeviceRoot& root, const char* devicePath)
{
    return root.Holds(".rename-fails") && RootFileHasLine(root, ".rename-fails", devicePath);
}

void KillIfAsked(const DeviceRoot& root, const char* entryPoint, const char* devicePath)
{
    if (devicePath == nullptr || !root.Holds(".kill-at"))
        return;
    if (RootFileHasLineMatching(root, ".kill-at", std::string(entryPoint) + " " + devicePath))
        kill(getpid(), SIGKILL);
}

}  // namespace quaylink
