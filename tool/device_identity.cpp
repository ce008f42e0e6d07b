#include "device_identity.h"

#include <cstdio>
#include <cstring>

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
    const char key[] = "SerialNumber=";
    for (size_t line = 0; line < info.size(); line = info.find('\n', line) + 1) {
        if (info.compare(line, strlen(key), key) == 0) {
            const size_t start = line + strlen(key);
            return info.substr(start, info.find_first_of("\r\n", start) - start);
        }
        if (info.find('\n', line) == std::string::npos)
            break;
    }
    return "";
}
