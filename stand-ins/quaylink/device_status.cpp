/*
 * Works out one status number for the device and reports it. A missing root settles the answer at
 * once; otherwise the override file is asked first, then the marker file, then the folder's access
 * rights, and the first that applies wins. The result is logged.
 */
#include "device_status.h"

#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "device_root.h"
#include "fs_plugin.h"
#include "plugin_state.h"
#include "root_files.h"

namespace quaylink {
namespace {

constexpr size_t kStatusFileLimit = 64;

// The number a .device-status file holds (blanks and a line end around it allowed).
std::optional<int> StatusOverride(const DeviceRoot& root)
{
    auto text = ReadRootFile(root, ".device-status", kStatusFileLimit);
    if (!text)
        return std::nullopt;
    const char* start = text->c_str();
    char* end = nullptr;
    errno = 0;
    long value = std::strtol(start, &end, 10);
    // No digits, or a number outside int, counts as no override, so the other checks decide.
    if (end == start || errno != 0 || value < INT_MIN || value > INT_MAX)
        return std::nullopt;
    while (*end == ' ' || *end == '\t' || *end == '\r' || *end == '\n')
        ++end;
    // "3" followed by a line end gives 3, while "3x" is refused as a whole.
    if (*end != '\0')
        return std::nullopt;
    return static_cast<int>(value);
}

int StatusOfRoot(const DeviceRoot& root)
{
    // The number is passed on as it stands, even one outside DeviceStatusCode.
    if (auto value = StatusOverride(root))
        return *value;
    if (root.Holds(".no-device-support"))
        return IPOD_ERR_DLL_NOT_FOUND;
    if (access(root.path().c_str(), R_OK | W_OK | X_OK) != 0)
        return IPOD_COULD_NOT_CONNECT;
    return IPOD_ERR_OK;
}

}  // namespace

int DeviceStatus()
{
    auto root = DeviceRoot::Find();
    int status = root ? StatusOfRoot(*root) : IPOD_IPOD_NOT_FOUND;
    if (status == IPOD_ERR_DLL_NOT_FOUND) {
        // The caller's window looks for this file name in the output of a status check.
        std::fputs("Cannot find iTunesMobileDevice.dll: Apple's device support is not installed.\n", stdout);
        // Flushed at once, since output to a pipe is buffered and the line could otherwise arrive
        // after the status.
        std::fflush(stdout);
    }
    Log(FS_MSGTYPE_CONNECT, "Device status %d (root '%s')", status, root ? root->path().c_str() : "");
    return status;
}

}  // namespace quaylink
