// A regular file's bytes mapped read-only, for reading a large file without copying it.
#pragma once

#include <cstdint>
#include <string>

class MappedFile {
public:
    // Maps the file at path when it is a regular file of 1 to maxSize bytes; else data() is null.
    // size() is the size of any regular file. The file must not be cut short while mapped: reading
    // past its new end stops the process.
    MappedFile(const std::string& path, int64_t maxSize);
    ~MappedFile();
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    // Unmaps the file before its end of life; data() is null from then on.
    void Release();

    const char* data() const { return data_; }
    int64_t size() const { return size_; }

private:
    const char* data_ = nullptr;
    int64_t size_ = 0;
};
