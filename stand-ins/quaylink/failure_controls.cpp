#include "failure_controls.h"

#include <fnmatch.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <string_view>
#include <unordered_map>

#include "root_files.h"

namespace quaylink {
namespace {

constexpr size_t kControlFileLimit = 1 << 20;

// What the control files held when the run first asked, "" for a missing one.
struct Controls {
    std::string rootPath;
    std::string readErrors;
    std::string putFails;
    std::string nthPutFails;
    std::string deleteFails;
    std::string renameFails;
    std::string killAt;
    std::optional<unsigned long long> capacity;
};

std::optional<Controls> controls;

// FsPutFile calls by device path since FsInit, counted only while `.nth-put-fails` asks for them.
std::unordered_map<std::string, unsigned long> putCounts;

// A device seldom has the files: a look at the root costs far less than trying to open them.
std::string ControlText(const DeviceRoot& root, const char* name)
{
    if (!root.Holds(name))
        return "";
    return ReadRootFile(root, name, kControlFileLimit).value_or("");
}

std::optional<unsigned long long> CapacityOf(const DeviceRoot& root)
{
    if (!root.Holds(".capacity"))
        return std::nullopt;
    const std::optional<std::string> text = ReadRootFile(root, ".capacity", 64);
    if (!text)
        return std::nullopt;
    return std::strtoull(text->c_str(), nullptr, 10);
}

// Read again for another root: the run went on to another device.
const Controls& ControlsOf(const DeviceRoot& root)
{
    if (!controls || controls->rootPath != root.path()) {
        controls = Controls{root.path(),
                            ControlText(root, ".read-errors"),
                            ControlText(root, ".put-fails"),
                            ControlText(root, ".nth-put-fails"),
                            ControlText(root, ".delete-fails"),
                            ControlText(root, ".rename-fails"),
                            ControlText(root, ".kill-at"),
                            CapacityOf(root)};
        putCounts.clear();
    }
    return *controls;
}

// Whether a line of the text passes the test. Split by hand: a string stream would bring the C++
// locale machinery into the plug-in, which every `bookferry -ping` then maps and relocates.
template <typename Test> bool HasLineWhere(std::string_view text, Test test)
{
    while (!text.empty()) {
        const size_t end = text.find('\n');
        if (test(text.substr(0, end)))
            return true;
        if (end == std::string_view::npos)
            return false;
        text.remove_prefix(end + 1);
    }
    return false;
}

bool HasLine(std::string_view text, const char* line)
{
    return line != nullptr && HasLineWhere(text, [line](std::string_view candidate) { return candidate == line; });
}

// A line taken as a shell pattern (fnmatch: "*" stands for any text, "/" included).
bool HasLineMatching(std::string_view text, const std::string& subject)
{
    return HasLineWhere(text, [&subject](std::string_view pattern) {
        return fnmatch(std::string(pattern).c_str(), subject.c_str(), 0) == 0;
    });
}

// The n of a `.nth-put-fails` line that names the device path; 0 for a line that names another.
unsigned long NthOfLine(std::string_view line, std::string_view devicePath)
{
    const size_t blank = line.find(' ');
    if (blank == std::string_view::npos || line.substr(blank + 1) != devicePath)
        return 0;
    return std::strtoul(std::string(line.substr(0, blank)).c_str(), nullptr, 10);
}

}  // namespace

void StartRun()
{
    controls.reset();
    putCounts.clear();
}

bool ReadRefused(const DeviceRoot& root, const char* devicePath)
{
    return HasLine(ControlsOf(root).readErrors, devicePath);
}

bool PutRefused(const DeviceRoot& root, const char* devicePath)
{
    if (devicePath == nullptr)
        return false;
    const Controls& run = ControlsOf(root);
    // Every call counts, whatever else refuses it.
    const unsigned long call = run.nthPutFails.empty() ? 0 : ++putCounts[devicePath];
    const auto failsThisCall = [&](std::string_view line) { return NthOfLine(line, devicePath) == call; };
    return HasLine(run.putFails, devicePath) || (call > 0 && HasLineWhere(run.nthPutFails, failsThisCall));
}

bool DeleteRefused(const DeviceRoot& root, const char* devicePath)
{
    return HasLine(ControlsOf(root).deleteFails, devicePath);
}

bool RenameRefused(const DeviceRoot& root, const char* devicePath)
{
    const std::string& patterns = ControlsOf(root).renameFails;
    return devicePath != nullptr && !patterns.empty() && HasLineMatching(patterns, devicePath);
}

void KillIfAsked(const DeviceRoot& root, const char* entryPoint, const char* devicePath)
{
    const std::string& patterns = ControlsOf(root).killAt;
    if (devicePath == nullptr || patterns.empty())
        return;
    if (HasLineMatching(patterns, std::string(entryPoint) + " " + devicePath))
        kill(getpid(), SIGKILL);
}

std::optional<unsigned long long> Capacity(const DeviceRoot& root)
{
    return ControlsOf(root).capacity;
}

}  // namespace quaylink
