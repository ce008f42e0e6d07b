// Names are compared as the package's hrefs decode to them, and renamed pages stay in their
// folders, so a link changes only in its last segment.
#include "book/package_paths.h"

#include <QByteArray>
#include <QDir>
#include <QUrl>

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

bool NeedsXhtmlName(const PackageFile& file)
{
    return file.mediaType == kXhtmlType && !QString::fromStdString(file.path).endsWith(kXhtmlExtension);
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
        if (!NeedsXhtmlName(file))
            taken.insert(Folded(file.path));
    for (const PackageFile& file : files) {
        if (!NeedsXhtmlName(file))
            continue;
        const std::string path = FreeXhtmlName(file.path, taken);
        renamed_[file.path] = {path, QByteArray::fromStdString(NameOf(path)).toPercentEncoding().toStdString()};
        oldNames_.insert(NameOf(file.path));
    }
}

std::string PageNames::Renamed(const std::string& path) const
{
    const auto found = renamed_.find(path);
    return found == renamed_.end() ? path : found->second.path;
}

std::string PageNames::Relinked(const std::string& pagePath, const std::string& href) const
{
    const std::string linkPath = href.substr(0, href.find_first_of("?#"));
    std::string name = NameOf(linkPath);
    if (name.find('%') != std::string::npos)
        name = QByteArray::fromPercentEncoding(QByteArray::fromStdString(name)).toStdString();
    // Most links lead to no renamed page, as their last segment shows without a parse; "a.html/."
    // leads to one, but has no name to change.
    if (!oldNames_.count(name))
        return href;
    const auto found = renamed_.find(PackagePath(FolderOf(pagePath), linkPath));
    if (found == renamed_.end())
        return href;
    return FolderOf(linkPath) + found->second.linkName + href.substr(linkPath.size());
}

}  // namespace foliomake
