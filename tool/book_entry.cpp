#include "book_entry.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "platform/random_bytes.h"
#include "text_encoding.h"

namespace {

enum { GUID_SIZE = 16 };

// The first three fields of a GUID as its registry text writes them ("{XXXXXXXX-XXXX-XXXX-..."),
// without braces and dashes.
std::string GuidFirstGroups(const unsigned char (&guid)[GUID_SIZE])
{
    const uint32_t data1 = guid[0] | guid[1] << 8 | guid[2] << 16 | static_cast<uint32_t>(guid[3]) << 24;
    const unsigned data2 = guid[4] | guid[5] << 8;
    const unsigned data3 = guid[6] | guid[7] << 8;
    char text[17];
    snprintf(text, sizeof text, "%08X%04X%04X", static_cast<unsigned>(data1), data2, data3);
    return text;
}

// XML 1.0 cannot carry control characters other than tab, line feed and carriage return, and
// the catalogue is XML: a name made from a file name simply leaves them out.
void DropControlCharacters(std::string& name)
{
    name.erase(std::remove_if(
                   name.begin(), name.end(),
                   [](char c) { return static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r'; }),
               name.end());
}

}  // namespace

std::u16string MakeBookId()
{
    unsigned char guid[GUID_SIZE];
    if (!RandomBytes(guid, sizeof guid))
        return u"";
    const std::string digits = GuidFirstGroups(guid);
    return std::u16string(digits.begin(), digits.end());
}

std::string MakeBookName(const std::string& fileName)
{
    std::string name;
    if (!AnsiToUtf8(fileName.c_str(), name))
        return "No name";
    DropControlCharacters(name);
    return name.empty() ? "No name" : name;
}

BookEntry MakeBookEntry(const std::string& name, const std::string& path, const std::string& identifier)
{
    BookEntry entry;
    entry["Name"] = name;
    entry["Path"] = path;
    entry["Persistent ID"] = identifier;
    entry["PlaylistID"] = int32_t{0};
    entry["isSample"] = false;
    return entry;
}
