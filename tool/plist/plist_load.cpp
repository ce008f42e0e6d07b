#include "plist/plist_load.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <vector>

#include "plist/plist_binary_reader.h"
#include "plist/plist_xml_reader.h"

namespace {

bool IsBinary(const char* data, int64_t size)
{
    return size >= 8 && std::memcmp(data, "bplist00", 8) == 0;
}

void TakeRootDict(PlistValue root, PlistDict& dict)
{
    PlistDict* rootDict = boost::any_cast<PlistDict>(&root);
    if (rootDict == nullptr)
        throw boost::bad_any_cast();
    dict.swap(*rootDict);
}

}  // namespace

void LoadPlistFile(const std::string& path, PlistDict& dict)
{
    std::ifstream file(path, std::ios::binary);
    // A folder opens like a file but has no bytes to read.
    std::error_code error;
    if (!file.is_open() || std::filesystem::is_directory(path, error))
        throw std::runtime_error("Can't open file: " + path);
    LoadPlistStream(file, dict);
}

void LoadPlistStream(std::istream& stream, PlistDict& dict)
{
    const std::streamoff start = stream.tellg();
    stream.seekg(0, std::ios::end);
    const std::streamoff size = stream.tellg() - start;
    if (size <= 0)
        throw std::runtime_error("Can't read zero length data");
    stream.seekg(0, std::ios::beg);
    std::vector<char> buffer(static_cast<size_t>(size));
    stream.read(buffer.data(), size);
    // The buffer is ours to lose: an XML document is parsed where it lies.
    TakeRootDict(IsBinary(buffer.data(), size) ? ParseBinaryPlist(buffer.data(), size)
                                               : ParseXmlPlist(buffer.data(), size),
                 dict);
}

void LoadPlistBytes(const char* data, int64_t size, PlistDict& dict)
{
    if (data == nullptr || size <= 0)
        throw std::runtime_error("Plist: Empty plist data");
    if (IsBinary(data, size))
        return TakeRootDict(ParseBinaryPlist(data, size), dict);
    // The XML reader changes the bytes it parses.
    std::vector<char> copy(data, data + size);
    TakeRootDict(ParseXmlPlist(copy.data(), size), dict);
}
