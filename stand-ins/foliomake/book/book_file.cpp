// Writes a book beside its final name and renames it there.
#include "book/book_file.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "errors.h"

namespace foliomake {
namespace {

constexpr size_t kNameStemLimit = 200;  // leaves room for the dot and suffix within NAME_MAX
constexpr int kNumberedNames = 10000;

std::string FolderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string SystemError(const std::string& what)
{
    return what + ": " + std::strerror(errno);
}

// Renames without replacing an existing name; EEXIST when it is taken.
int RenameNoReplace(const char* from, const char* to)
{
    if (renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return -1;
    // A file system without RENAME_NOREPLACE: a hard link fails the same way on a taken name.
    if (link(from, to) != 0)
        return -1;
    unlink(from);
    return 0;
}

// A file created with a unique hidden name in the folder; removed again unless renamed.
class PendingBook {
public:
    PendingBook(const std::string& folder, const std::string& name)
    {
        std::string pattern = folder + "/." + name.substr(0, kNameStemLimit) + ".foliomake-XXXXXX";
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        fd_ = mkstemp(buffer.data());
        if (fd_ < 0)
            throw ConversionError(SystemError("cannot write a book in " + folder));
        path_ = buffer.data();
    }

    ~PendingBook()
    {
        if (fd_ >= 0)
            close(fd_);
        if (!renamed_)
            unlink(path_.c_str());
    }

    PendingBook(const PendingBook&) = delete;
    PendingBook& operator=(const PendingBook&) = delete;

    void Write(const std::string& bytes)
    {
        size_t written = 0;
        while (written < bytes.size()) {
            const ssize_t got = write(fd_, bytes.data() + written, bytes.size() - written);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                throw ConversionError(SystemError("cannot write " + path_));
            written += static_cast<size_t>(got);
        }
        // mkstemp makes the file private; a book gets the permissions any new file would get.
        const mode_t mask = umask(0);
        umask(mask);
        const int closed = fchmod(fd_, 0666 & ~mask) == 0 ? close(fd_) : -1;
        fd_ = -1;
        if (closed != 0)
            throw ConversionError(SystemError("cannot write " + path_));
    }

    // False when the target exists and replacing was not asked for.
    bool RenameTo(const std::string& target, bool replace)
    {
        const int result =
            replace ? rename(path_.c_str(), target.c_str()) : RenameNoReplace(path_.c_str(), target.c_str());
        if (result == 0) {
            renamed_ = true;
            return true;
        }
        if (!replace && errno == EEXIST)
            return false;
        throw ConversionError(SystemError("cannot write " + target));
    }

private:
    std::string path_;
    int fd_ = -1;
    bool renamed_ = false;
};

}  // namespace

void SaveBookAs(const std::string& bytes, const std::string& path)
{
    PendingBook book(FolderOf(path), NameOf(path));
    book.Write(bytes);
    book.RenameTo(path, true);
}

std::string SaveBookInFolder(const std::string& bytes, const std::string& folder, const std::string& baseName)
{
    PendingBook book(folder, baseName + ".epub");
    book.Write(bytes);
    const std::string stem = folder + "/" + baseName;
    if (book.RenameTo(stem + ".epub", false))
        return stem + ".epub";
    for (int number = 0; number < kNumberedNames; ++number) {
        const std::string candidate = stem + std::to_string(number) + ".epub";
        if (book.RenameTo(candidate, false))
            return candidate;
    }
    throw ConversionError("no free book name for " + stem + ".epub");
}

}  // namespace foliomake
