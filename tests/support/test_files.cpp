/*
 * Makes temporary folders that remove themselves, and reads, writes and lists the files in them. A
 * TempFolder creates its directory on construction and deletes the tree on destruction, so a path
 * taken from it holds only while the object lives. The free functions share no state; a file that
 * cannot be opened for reading or writing ends in an exception, while the destructor ignores its
 * errors.
 */
#include "test_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace fs = std::filesystem;

TempFolder::TempFolder() : TempFolder(fs::temp_directory_path().string())
{
}

TempFolder::TempFolder(const std::string& parent)
{
    fs::create_directories(parent);
    // mkdtemp overwrites the six X's in place, so the pattern must be a writable string;
    // afterwards it holds the real name.
    std::string pattern = parent + "/bwtest-XXXXXX";
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a folder in " + parent);
    path_ = fs::canonical(pattern).string();
}

TempFolder::~TempFolder()
{
    std::error_code ignored;
    // Tests may leave read-only folders behind; give the owner rights back before removing.
    for (auto it = fs::recursive_directory_iterator(path_, ignored); it != fs::recursive_directory_iterator();
         it.increment(ignored)) {
        // is_directory follows links, and so would the permission change: without the second test
        // a link could alter a folder outside the tree. Rights are added before the iterator steps
        // into the folder.
        if (it->is_directory(ignored) && !it->is_symlink(ignored))
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    }
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(path_, ignored);
}

std::string ReadFileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFileBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out)
        throw std::runtime_error("cannot write " + path);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

bool FileExists(const std::string& path)
{
    // lstat looks at the link itself, so a dangling link counts as existing.
    struct stat status;
    return lstat(path.c_str(), &status) == 0;
}

void MakeFolders(const std::string& path)
{
    fs::create_directories(path);
}

std::vector<std::string> FolderNames(const std::string& path)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(path))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::map<std::string, std::string> TreeSnapshot(const std::string& folder)
{
    std::map<std::string, std::string> tree;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        // Lexically: fs::relative would resolve a link and name what it leads to instead.
        const std::string relative = entry.path().lexically_relative(folder).string();
        // Links are tested first because is_directory follows them: a link to a folder would be
        // recorded as "<folder>".
        if (entry.is_symlink())
            tree[relative] = "<link> " + fs::read_symlink(entry.path()).string();
        else if (entry.is_directory())
            tree[relative] = "<folder>";
        else
            tree[relative] = ReadFileBytes(entry.path().string());
    }
    return tree;
}
