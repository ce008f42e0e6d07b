/*
 * Builds, reads and clears away the files that tests work on. A TempTree owns one unique folder
 * from construction to destruction, and the free functions take full paths, so they work inside
 * that folder or anywhere else. Failures to write or read a file are thrown as exceptions, while
 * the destructor's clean-up ignores errors.
 */
#include "test_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

TempTree::TempTree()
{
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base != nullptr && base[0] != '\0' ? base : "/tmp") + "/quaylink-test-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("mkdtemp failed");
    // Resolves links in the temporary folder's own path, so that path() compares equal to other
    // resolved paths.
    path_ = fs::canonical(pattern).string();
}

TempTree::~TempTree()
{
    // A folder a test made unreadable is opened up before the walk enters it.
    std::error_code error;
    chmod(path_.c_str(), 0700);
    for (auto it = fs::recursive_directory_iterator(path_, error); !error && it != fs::recursive_directory_iterator();
         it.increment(error)) {
        // The iterator enters a folder only on the next increment, after this chmod. Links are
        // left out because chmod follows them and would change a folder outside the tree.
        if (it->is_directory(error) && !it->is_symlink(error))
            chmod(it->path().c_str(), 0700);
    }
    fs::remove_all(path_, error);
}

void WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!file)
        throw std::runtime_error("cannot write " + path);
}

std::string ReadFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        throw std::runtime_error("cannot read " + path);
    std::ostringstream bytes;
    // An empty file inserts nothing and sets the stream's failbit, but str() still returns "".
    bytes << file.rdbuf();
    return bytes.str();
}

bool Exists(const std::string& path)
{
    struct stat status;
    return lstat(path.c_str(), &status) == 0;
}

void MakeFolder(const std::string& path)
{
    fs::create_directories(path);
}

void MakeLink(const std::string& target, const std::string& link)
{
    fs::create_symlink(target, link);
}

std::vector<std::string> Names(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // Directory iteration has no specified order; sorting lets tests compare whole lists.
    std::sort(names.begin(), names.end());
    return names;
}

std::map<std::string, std::string> Snapshot(const std::string& folder)
{
    std::map<std::string, std::string> entries;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        std::string relative = fs::relative(entry.path(), folder).string();
        // Links are tested first because is_directory() follows them: a linked folder would pass
        // for a real one, and a dangling link would reach ReadFile and throw.
        if (entry.is_symlink())
            entries[relative] = "<link> " + fs::read_symlink(entry.path()).string();
        else if (entry.is_directory())
            entries[relative] = "<folder>";
        else
            entries[relative] = ReadFile(entry.path().string());
    }
    return entries;
}

std::string PatternBytes(size_t size)
{
    std::string bytes(size, '\0');
    // The seed must not be zero, since shifts and XORs would then yield zeros for ever.
    uint32_t state = 2463534242u;
    for (size_t i = 0; i < size; ++i) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        bytes[i] = static_cast<char>(state);
    }
    return bytes;
}
