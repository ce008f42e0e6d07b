#include "device_size.h"

#include <cstdio>
#include <vector>

#include "device_listing.h"
#include "output.h"
#include "tool_settings.h"

int SumIOSDirSize(const std::string& deviceFolder, int& count, uint64_t& highSum, uint64_t& lowSum)
{
    // Sub-folders are walked once this listing is closed, so that the plug-in never holds two.
    std::vector<std::string> folders;
    const bool listed = VisitDeviceDir(deviceFolder, [&](const FsFindData& entry) {
        // A link is no part of the folder: it may lead to another one, or round in a loop.
        if (IsLinkEntry(entry))
            return;
        if (IsFolderEntry(entry)) {
            folders.emplace_back(entry.cFileName);
        } else {
            highSum += entry.nFileSizeHigh;
            lowSum += entry.nFileSizeLow;
        }
        ++count;
    });
    if (!listed)
        return 0;
    for (const std::string& folder : folders)
        SumIOSDirSize(deviceFolder + "/" + folder, count, highSum, lowSum);
    return 1;
}

uint64_t GetIOSDirSize(const std::string& deviceFolder)
{
    int count = 0;
    uint64_t highSum = 0;
    uint64_t lowSum = 0;
    SumIOSDirSize(deviceFolder, count, highSum, lowSum);
    return (highSum << 32) + lowSum;
}

void ShowBookFolderSize(const std::string& deviceFolder)
{
    const float megabytes =
        static_cast<float>(static_cast<double>(GetIOSDirSize(deviceFolder)) * (1.0 / 1024) * (1.0 / 1024));
    PrintLine("BookFolderSize=%.2fMB\n", megabytes);
    if (!AppendLog("BookFolderSize=%.2fMB\n", megabytes))
        PrintError("Failed to write '%s' file.\n", gSettings.logfile);
}
