// Addresses are cleaned as the WHATWG URL parser does before they are judged; only then is the
// scheme read, from an allow-list.
#include "html/html_links.h"

#include <QByteArray>
#include <cctype>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace foliomake {
namespace {

std::string Cleaned(std::string_view address)
{
    const auto blankOrControl = [](char c) { return static_cast<unsigned char>(c) <= 0x20; };
    while (!address.empty() && blankOrControl(address.front()))
        address.remove_prefix(1);
    while (!address.empty() && blankOrControl(address.back()))
        address.remove_suffix(1);
    std::string cleaned;
    for (char c : address)
        if (c != '\t' && c != '\n' && c != '\r')
            cleaned += c;
    return cleaned;
}

// The scheme in lower case, or "" for a relative address.
std::string SchemeOf(const std::string& address)
{
    if (address.empty() || !std::isalpha(static_cast<unsigned char>(address[0])))
        return "";
    for (size_t i = 1; i < address.size(); ++i) {
        const char c = address[i];
        if (c == ':')
            return QString::fromStdString(address.substr(0, i)).toLower().toStdString();
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.')
            return "";
    }
    return "";
}

QString Decoded(const std::string& part)
{
    return QString::fromUtf8(QByteArray::fromPercentEncoding(QByteArray::fromStdString(part)));
}

// An absolute address of an allowed scheme, percent-encoded as a URI must be; "" for none.
std::string AbsoluteAddress(const std::string& address, std::initializer_list<const char*> schemes)
{
    const std::string scheme = SchemeOf(address);
    bool allowed = false;
    for (const char* known : schemes)
        allowed = allowed || scheme == known;
    if (!allowed)
        return "";
    const QUrl url(QString::fromStdString(address), QUrl::TolerantMode);
    if (!url.isValid() || (scheme != "mailto" && url.host().isEmpty()) || (scheme == "mailto" && url.path().isEmpty()))
        return "";
    return url.toString(QUrl::FullyEncoded).toStdString();
}

// A relative path without its query and fragment, decoded; "" when the address is no relative path.
QString RelativePath(const std::string& address)
{
    if (address.empty() || !SchemeOf(address).empty() || address[0] == '/' || address[0] == '\\')
        return "";
    return Decoded(address.substr(0, address.find_first_of("?#")));
}

}  // namespace

LinkTarget JudgeLink(std::string_view href, const QString& documentPath)
{
    const std::string address = Cleaned(href);
    const std::string outside = AbsoluteAddress(address, {"http", "https", "mailto"});
    if (!outside.empty())
        return {LinkTarget::Outside, outside};
    const size_t hash = address.find('#');
    if (hash == std::string::npos || hash + 1 == address.size())
        return {};
    const std::string fragment = Decoded(address.substr(hash + 1)).toStdString();
    if (hash == 0)
        return {LinkTarget::Fragment, fragment};
    // "page.html#part" names a place in the document itself when page.html is the document.
    const QString path = RelativePath(address);
    const QFileInfo document(documentPath);
    if (!path.isEmpty() && QDir::cleanPath(document.absolutePath() + '/' + path) == QDir::cleanPath(documentPath))
        return {LinkTarget::Fragment, fragment};
    return {};
}

QString PicturePath(std::string_view source, const QString& folder)
{
    const QString path = RelativePath(Cleaned(source));
    if (path.isEmpty())
        return "";
    const QString file = QFileInfo(folder + '/' + path).canonicalFilePath();
    // The kernel's folders hold devices and files that only look like files.
    for (const char* system : {"/dev/", "/proc/", "/sys/"})
        if (file.startsWith(system))
            return "";
    return file;
}

std::string CitedAddress(std::string_view cite)
{
    return AbsoluteAddress(Cleaned(cite), {"http", "https"});
}

}  // namespace foliomake
