// Paths inside a book's package: the hrefs of its manifest and pages resolved, and the names
// ePub 3 wants for the pages of an ePub 2 book, with the links that lead to them.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

namespace foliomake {

// The folder of a path, ending in "/"; "" for a path without one.
std::string FolderOf(const std::string& path);

// The path inside the package folder that an href, relative to a folder there ("" or ending in
// "/"), names; "" when it would leave the package or is no plain relative path.
std::string PackagePath(const std::string& folder, const std::string& href);

struct PackageFile {
    std::string path;
    std::string mediaType;
};

// ePub 3 wants an XHTML page's name to end in ".xhtml"; ePub 2 books often name theirs ".html".
class PageNames {
public:
    // New names for the book's XHTML pages that lack ".xhtml": "chapter.html" becomes
    // "chapter.xhtml", or "chapter-2.xhtml" when another file has that name in any letter case.
    explicit PageNames(const std::vector<PackageFile>& files);

    // The path's new name, or the path itself.
    std::string Renamed(const std::string& path) const;

    // A link of the page at pagePath, still leading where it led: to a renamed page by its new
    // name, its query and fragment kept.
    std::string Relinked(const std::string& pagePath, const std::string& href) const;

private:
    struct NewName {
        std::string path;
        std::string linkName;  // its last segment as a link spells it, percent-encoded
    };
    std::map<std::string, NewName> renamed_;
    std::set<std::string> oldNames_;  // the last segments of the renamed pages' paths
};

}  // namespace foliomake
