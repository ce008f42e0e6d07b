// Link and picture addresses of an HTML document, judged the way a browser reads them: leading
// and trailing blanks and control characters dropped, tabs and line breaks inside removed, and
// character references already decoded by the parser, so that "java&#x09;script:" is javascript.
#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace foliomake {

struct LinkTarget {
    enum Kind {
        Nowhere,   // nothing in the book and no address a reader may open: the link goes
        Outside,   // an absolute http, https or mailto address
        Fragment,  // a place in the document itself
    };
    Kind kind = Nowhere;
    std::string value;  // Outside: the address, percent-encoded; Fragment: the id, decoded
};

// Where an href leads, for the document at documentPath (absolute).
LinkTarget JudgeLink(std::string_view href, const QString& documentPath);

// The file a picture's src names when it is a relative path, from the document's folder (folder,
// absolute) wherever it leads, links resolved; "" for an absolute path or address (file: among
// them), a file that does not exist, and a file of the kernel's folders /dev, /proc and /sys.
QString PicturePath(std::string_view source, const QString& folder);

// An address of a quotation or change (cite): kept only when it is an absolute http or https one;
// "" otherwise.
std::string CitedAddress(std::string_view cite);

}  // namespace foliomake
