// Opening the files a conversion reads: only regular files, each read with a size limit, so that a
// device, a FIFO or a huge file named as a document, picture or cover can neither block the run
// nor exhaust memory.
#pragma once

#include <cstddef>
#include <string>

namespace foliomake {

constexpr size_t kMegabyte = 1024 * 1024;
// Plain text and RTF, which become about as much book as they hold.
constexpr size_t kLargestDocument = 256 * kMegabyte;
// HTML, whose parse tree takes many times the size of its markup.
constexpr size_t kLargestHtml = 64 * kMegabyte;
// A picture or cover; more than any picture in a book needs.
constexpr size_t kLargestPicture = 64 * kMegabyte;

// A regular file opened for reading; closed with the object. Throws ConversionError naming the
// path when it is missing, unreadable or no regular file.
class InputFile {
public:
    explicit InputFile(const std::string& path);
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    int fd() const { return fd_; }
    size_t size() const { return size_; }
    // Hands the descriptor over to a caller that closes it.
    int Release();
    // The whole file; throws ConversionError when it holds more than limit bytes.
    std::string ReadAll(size_t limit);

private:
    std::string path_;
    int fd_ = -1;
    size_t size_ = 0;
};

// The bytes of the regular file at path, at most limit of them; throws ConversionError.
std::string ReadInputFile(const std::string& path, size_t limit);

}  // namespace foliomake
