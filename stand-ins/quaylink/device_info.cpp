/*
 * Builds the text that describes the device and writes it to a local file. Values gather in one
 * map in layers: the demo defaults, then a serial number derived from the root folder, then what
 * the root's .device-info holds, so a later layer replaces an earlier one. The two space figures
 * come from that map when it has usable byte counts, and from the root's file system otherwise.
 * The finished text goes through a pending file, which is committed only after the whole text has
 * been written.
 */
#include "device_info.h"

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <map>
#include <string>

#include "device_root.h"
#include "fs_plugin.h"
#include "local_files.h"
#include "pending_file.h"
#include "plugin_state.h"
#include "root_files.h"

namespace quaylink {
namespace {

constexpr size_t kInfoFileLimit = 64 * 1024;

using DeviceInfo = std::map<std::string, std::string>;

const DeviceInfo kDemoIPhone = {
    {"UniqueDeviceID", "5f3c9a1e7b2d48c6a0e4f91b3d7c2a8e6b1f0d94"},
    {"ProductType", "iPhone14,5"},
    {"ProductVersion", "16.5"},
    {"DeviceClass", "iPhone"},
    {"DeviceName", "Demo iPhone"},
    {"CPUArchitecture", "arm64e"},
};

// A serial number of the root folder's own, the same for every run on it: two device folders are
// two devices. Twelve letters and digits, as a handheld's.
std::string RootSerialNumber(const DeviceRoot& root)
{
    // Zeroed first, so a failed stat hashes two zeros and still yields a well-formed serial.
    struct stat status = {};
    stat(root.path().c_str(), &status);
    uint64_t hash = 14695981039346656037ull;
    for (const uint64_t part : {static_cast<uint64_t>(status.st_dev), static_cast<uint64_t>(status.st_ino)}) {
        for (int byte = 0; byte < 8; ++byte) {
            // Lowest byte first, xor before multiply, as 64-bit FNV-1a does; another order would
            // change the serial of existing roots.
            hash ^= (part >> (8 * byte)) & 0xFF;
            hash *= 1099511628211ull;
        }
    }
    static const char kDigits[] = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    std::string serial = "F2L";
    // Nine digits of five bits take the lowest 45 bits of the hash. The alphabet has exactly 32
    // characters, so the mask cannot index past it: a hash of 33 gives "B" (33 & 31 = 1), then "B"
    // again (33 >> 5 = 1), then "A" seven times.
    for (int i = 0; i < 9; ++i, hash >>= 5)
        serial += kDigits[hash & 31];
    return serial;
}

// key=value lines; blank lines, lines starting with "#" and lines without "=" are passed over.
DeviceInfo ParseKeyValues(const std::string& text)
{
    DeviceInfo values;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        size_t equals = line.find('=');
        if (line.empty() || line[0] == '#' || equals == std::string::npos)
            continue;
        // Only the first "=" splits, so "A=b=c" stores "b=c" under "A". Blanks are kept, and a
        // repeated key keeps its last value.
        values[line.substr(0, equals)] = line.substr(equals + 1);
    }
    return values;
}

std::optional<unsigned long long> ByteCount(const DeviceInfo& values, const char* key)
{
    auto found = values.find(key);
    if (found == values.end() || found->second.empty())
        return std::nullopt;
    const std::string& text = found->second;
    // strtoull would skip leading blanks and accept a sign, turning "-1" into a huge count, so
    // anything but digits is refused beforehand.
    if (text.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    // strtoull sets errno on overflow but does not clear it on success, so an old error would look
    // like one of this call.
    errno = 0;
    unsigned long long value = std::strtoull(text.c_str(), nullptr, 10);
    if (errno != 0)
        return std::nullopt;
    return value;
}

std::string Gigabytes(unsigned long long bytes)
{
    char text[64];
    // Units of 1024 cubed: 1610612736 bytes become "1.50GB".
    std::snprintf(text, sizeof text, "%.2fGB", static_cast<double>(bytes) / (1024.0 * 1024.0 * 1024.0));
    return text;
}

std::string ComposeInfo(const DeviceRoot& root)
{
    DeviceInfo values = kDemoIPhone;
    values["SerialNumber"] = RootSerialNumber(root);
    if (auto text = ReadRootFile(root, ".device-info", kInfoFileLimit)) {
        for (auto& [key, value] : ParseKeyValues(*text))
            values[key] = value;
    }
    struct statvfs fileSystem = {};
    statvfs(root.path().c_str(), &fileSystem);
    // statvfs counts blocks in units of f_frsize. If the call fails, the zeroed struct makes both
    // fallback figures 0.
    const unsigned long long blockSize = fileSystem.f_frsize;
    const unsigned long long capacity = ByteCount(values, "TotalCapacity").value_or(fileSystem.f_blocks * blockSize);
    const unsigned long long freeSpace = ByteCount(values, "FreeSpace").value_or(fileSystem.f_bavail * blockSize);

    // The home window reads these by position and prefix length: keep the order and prefixes.
    std::string info;
    for (const char* key : {"UniqueDeviceID", "ProductType", "ProductVersion", "DeviceClass", "DeviceName",
                            "SerialNumber", "CPUArchitecture"})
        info += std::string(key) + "=" + values[key] + "\n";
    info += "Available space: " + Gigabytes(freeSpace) + "\n";
    info += "Total capacity: " + Gigabytes(capacity) + "\n";
    return info;
}

bool WriteAll(int fd, const std::string& text)
{
    size_t written = 0;
    while (written < text.size()) {
        ssize_t count = write(fd, text.data() + written, text.size() - written);
        if (count < 0 && errno == EINTR)
            continue;
        // A count of 0 is a failure too; going on would repeat the same write without progress.
        if (count <= 0)
            return false;
        written += static_cast<size_t>(count);
    }
    return true;
}

}  // namespace

bool WriteDeviceInfo(const char* path)
{
    auto root = DeviceRoot::Find();
    auto target = OpenLocalTarget(path);
    if (!root || !target)
        return false;
    PendingFile file(target->folder.get(), target->name);
    // The order matters: Commit runs only when the file is valid and the text was written in full.
    bool written = file.valid() && WriteAll(file.fd(), ComposeInfo(*root)) && file.Commit(true) == FS_FILE_OK;
    Log(FS_MSGTYPE_DETAILS, "ShowInfo '%s': %s", path, written ? "written" : "failed");
    return written;
}

}  // namespace quaylink
