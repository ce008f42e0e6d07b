#include "plist/plist_load.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <vector>

#include "plist/plist_binary_reader.h"
#include "plist/plist_limits.h"
#include "plist/plist_mapped_file.h"
#include "plist/plist_xml_plain_reader.h"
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

// size is at least 1.
void LoadPlistData(const char* data, int64_t size, PlistDict& dict)
{
    TakeRootDict(IsBinary(data, size) ? ParseBinaryPlist(data, size) : ParseXmlPlist(data, size), dict);
}

// A file's XML is read where it lies, mapped. One that only its element tree reads is copied, and
// the mapping let go, so that its bytes are not held twice beside the tree.
PlistValue ParseXmlFile(MappedFile& mapped)
{
    PlistValue root;
    if (ReadPlainXmlPlist(mapped.data(), mapped.size(), root))
        return root;
    std::vector<char> document(mapped.data(), mapped.data() + mapped.size());
    mapped.Release();
    return ParseXmlTree(document);
}

}  // namespace

void LoadPlistFile(const std::string& path, PlistDict& dict)
{
    // Catalogues are files of the run's own temporary folder, which nothing else cuts short, and
    // copying one out of the system's cache costs more than reading it.
    MappedFile mapped(path, kMaxPlistBytes);
    if (mapped.size() > kMaxPlistBytes)
        ThrowTooManyBytes();
    if (mapped.data() != nullptr && IsBinary(mapped.data(), mapped.size()))
        return TakeRootDict(ParseBinaryPlist(mapped.data(), mapped.size()), dict);
    if (mapped.data() != nullptr)
        return TakeRootDict(ParseXmlFile(mapped), dict);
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
    if (size > kMaxPlistBytes)
        ThrowTooManyBytes();
    stream.seekg(0, std::ios::beg);
    std::vector<char> buffer(static_cast<size_t>(size));
    stream.read(buffer.data(), size);
    LoadPlistData(buffer.data(), size, dict);
}

void LoadPlistBytes(const char* data, int64_t size, PlistDict& dict)
{
    if (data == nullptr || size <= 0)
        throw std::runtime_error("Plist: Empty plist data");
    if (size > kMaxPlistBytes)
        ThrowTooManyBytes();
    LoadPlistData(data, size, dict);
}
