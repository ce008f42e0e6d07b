/*
 * Has the plug-in write the device information to a temporary file, reads that back and picks the
 * serial number out of its lines. A failure at any step ends in an empty string.
 */
#include "device_identity.h"

#include <cstdio>

#include "plugin/plugin_api.h"
#include "temp_files.h"

namespace {

// The device information is nine short lines; anything beyond this is not read.
const size_t kInfoBytes = 64 * 1024;

std::string ReadSmallFile(const std::string& path)
{
    FILE* file = fopen(path.c_str(), "rb");
    if (!file)
        return "";
    std::string text(kInfoBytes, '\0');
    text.resize(fread(text.data(), 1, text.size(), file));
    fclose(file);
    return text;
}

}  // namespace

std::string DeviceSerialNumber()
{
    const std::string infoFile = MakeTempFileName(".txt");
    if (infoFile.empty())
        return "";
    gPlugin.FsSetValue("ShowInfo", infoFile.c_str());
    const std::string info = ReadSmallFile(infoFile);
    const std::string key = "SerialNumber=";
    size_t line = 0;
    // The key counts only at the start of a line; when no line begins with it, the walk ends at
    // info.size().
    while (line < info.size() && info.compare(line, key.size(), key) != 0) {
        const size_t end = info.find('\n', line);
        line = end == std::string::npos ? info.size() : end + 1;
    }
    if (line >= info.size())
        return "";
    const size_t start = line + key.size();
    // Stopping at "\r" as well keeps it out of the value: "SerialNumber=AB12\r\n" gives "AB12".
    const size_t end = info.find_first_of("\r\n", start);
    return info.substr(start, end == std::string::npos ? std::string::npos : end - start);
}
