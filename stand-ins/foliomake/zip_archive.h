// Zip archives through libzip: reading entries of a file, and building a new archive in memory.
#pragma once

#include <memory>
#include <string>
#include <vector>

struct zip;

namespace foliomake {

class ZipReader {
public:
    // Opens the archive; throws ConversionError.
    explicit ZipReader(const std::string& path);
    ~ZipReader();
    ZipReader(const ZipReader&) = delete;
    ZipReader& operator=(const ZipReader&) = delete;

    bool Has(const std::string& name) const;
    // The entry's bytes; throws ConversionError when it is missing or unreadable.
    std::string Read(const std::string& name) const;

private:
    std::string path_;
    zip* archive_ = nullptr;
};

struct ZipItem {
    std::string name;
    const std::string* bytes;  // kept by the caller until the archive is built
    bool stored = false;       // not compressed
};

// The bytes of a new archive holding the items in their order; throws ConversionError.
std::string BuildZip(const std::vector<ZipItem>& items);

}  // namespace foliomake
