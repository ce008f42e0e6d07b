/*
 * Maps a regular file until Release or destruction; failure shows as null data(), not as an
 * exception.
 */
#include "plist/plist_mapped_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

MappedFile::MappedFile(const std::string& path, int64_t maxSize)
{
    const int file = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (file < 0)
        return;
    struct stat status;
    if (fstat(file, &status) == 0 && S_ISREG(status.st_mode)) {
        // Set even when the file is too large to map: LoadPlistFile refuses it by this size.
        size_ = status.st_size;
        // Populated at once: the file is read whole, and one call costs less than a fault a page.
        void* mapped = size_ > 0 && size_ <= maxSize
                           ? mmap(nullptr, static_cast<size_t>(size_), PROT_READ, MAP_PRIVATE | MAP_POPULATE, file, 0)
                           : MAP_FAILED;
        if (mapped != MAP_FAILED)
            data_ = static_cast<const char*>(mapped);
    }
    // The mapping outlives its descriptor.
    close(file);
}

MappedFile::~MappedFile()
{
    Release();
}

// The destructor's call after an earlier one finds null and does nothing.
void MappedFile::Release()
{
    if (data_ != nullptr)
        munmap(const_cast<char*>(data_), static_cast<size_t>(size_));
    data_ = nullptr;
}
