/*
 * Splits paths at the last slash and the last dot, working on the text alone without asking any
 * file system.
 */
#include "path_parts.h"

#include <strings.h>

std::string FileFolder(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string FileName(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The dot is sought in the name only, so "/a.b/c" has no extension; "x.tar.gz" gives ".gz", and
// FileStem then gives "x.tar".
std::string FileExtension(const std::string& path)
{
    const std::string name = FileName(path);
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? "" : name.substr(dot);
}

std::string FileStem(const std::string& path)
{
    const std::string name = FileName(path);
    return name.substr(0, name.size() - FileExtension(name).size());
}

bool EqualsNoCase(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && strncasecmp(a.c_str(), b.c_str(), a.size()) == 0;
}
