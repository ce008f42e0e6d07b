// Zip archives through libzip: reading entries of a file, and building a new archive in memory.
#pragma once

#include <cstddef>
#include <functional>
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
    // The entry's bytes, read in blocks; throws ConversionError when it is missing, unreadable or
    // larger than limit, whatever size the archive claims for it.
    std::string Read(const std::string& name, size_t limit) const;

private:
    std::string path_;
    zip* archive_ = nullptr;
};

struct ZipItem {
    std::string name;
    const std::string* bytes;  // kept by the caller until the archive is built
    bool stored = false;       // not compressed
    // Told how many of the bytes are in the archive, as they are compressed into it.
    std::function<void(size_t written)> onWritten = {};
};

// The bytes of a new archive holding the items in their order; throws ConversionError.
std::string BuildZip(const std::vector<ZipItem>& items);

}  // namespace foliomake
