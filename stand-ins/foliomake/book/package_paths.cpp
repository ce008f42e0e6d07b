// Names are compared as the package's hrefs decode to them, and renamed pages stay in their
// folders, so a link changes only in its last segment.
#include "book/package_paths.h"

#include <QByteArray>
#include <QDir>
#include <QUrl>
#include <set>

namespace foliomake {
namespace {

const char kXhtmlType[] = "application/xhtml+xml";
const char kXhtmlExtension[] = ".xhtml";

std::string NameOf(const std::string& path)
{
    return path.substr(FolderOf(path).size());
}

// Zip names differ by letter case, but the file systems reading systems unpack books to may not.
std::string Folded(const std::string& path)
{
    return QString::fromStdString(path).toCaseFolded().toStdString();
}

bool HasXhtmlName(const std::string& path)
{
    return QString::fromStdString(path).endsWith(kXhtmlExtension);
}

// The page's name with ".xhtml" in place of its extension, numbered where that is taken.
std::string FreeXhtmlName(const std::string& path, std::set<std::string>& taken)
{
    const std::string name = NameOf(path);
    const size_t dot = name.rfind('.');
    const std::string stem = FolderOf(path) + name.substr(0, dot == 0 ? std::string::npos : dot);
    std::string candidate = stem + kXhtmlExtension;
    for (int number = 2; !taken.insert(Folded(candidate)).second; ++number)
        candidate = stem + "-" + std::to_string(number) + kXhtmlExtension;
    return candidate;
}

}  // namespace

std::string FolderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

std::string PackagePath(const std::string& folder, const std::string& href)
{
    const QUrl url(QString::fromStdString(href));
    if (!url.isValid() || !url.isRelative() || url.path().isEmpty() || url.path().startsWith('/'))
        return "";
    const QString path = QDir::cleanPath(QString::fromStdString(folder) + url.path());
    if (path == ".." || path.startsWith("../"))
        return "";
    return path.toStdString();
}

PageNames::PageNames(const std::vector<PackageFile>& files)
{
    std::set<std::string> taken;
    for (const PackageFile& file : files)
        if (file.mediaType != kXhtmlType || HasXhtmlName(file.path))
            taken.insert(Folded(file.path));
    for (const PackageFile& file : files)
        if (file.mediaType == kXhtmlType && !HasXhtmlName(file.path))
            renamed_[file.path] = FreeXhtmlName(file.path, taken);
}

std::string PageNames::Renamed(const std::string& path) const
{
    const auto found = renamed_.find(path);
    return found == renamed_.end() ? path : found->second;
}

std::string PageNames::Relinked(const std::string& pagePath, const std::string& href) const
{
    const auto found = renamed_.find(PackagePath(FolderOf(pagePath), href));
    if (found == renamed_.end())
        return href;
    const size_t pathEnd = href.find_first_of("?#");
    const std::string linkPath = href.substr(0, pathEnd);
    // "a.html/." names the page too, but has no name to change.
    if (NameOf(QUrl(QString::fromStdString(linkPath)).path().toStdString()) != NameOf(found->first))
        return href;
    const std::string newName = QByteArray::fromStdString(NameOf(found->second)).toPercentEncoding().toStdString();
    return FolderOf(linkPath) + newName + (pathEnd == std::string::npos ? "" : href.substr(pathEnd));
}

}  // namespace foliomake
