/*
 * Turns a relative path into an absolute one by joining it to the current folder and folding the
 * result as text, without following links.
 */
#include "full_path.h"

#include <vector>

#include "platform/local_files.h"

namespace {

// Resolves "." and ".." by their text alone, as the path may not exist yet.
std::string Normalize(const std::string& absolute)
{
    std::vector<std::string> parts;
    size_t start = 1;
    while (start <= absolute.size()) {
        size_t end = absolute.find('/', start);
        if (end == std::string::npos)
            end = absolute.size();
        const std::string part = absolute.substr(start, end - start);
        if (part == "..") {
            // At the root there is nothing to go up from, so "/a/../../b" gives "/b".
            if (!parts.empty())
                parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    std::string result;
    for (const std::string& part : parts)
        result += "/" + part;
    // A closing slash is kept, and a path folded away to nothing becomes the root: "/a/b/" stays
    // as it is, "/a/.." gives "/".
    if (result.empty() || absolute.back() == '/')
        result += "/";
    return result;
}

}  // namespace

void MakeFullPath(std::string& path)
{
    if (path.empty() || path[0] == '/')
        return;
    const std::string current = CurrentDir();
    if (current.empty())
        return;
    path = Normalize(current + "/" + path);
}
