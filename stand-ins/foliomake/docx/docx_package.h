// A .docx as an Open Packaging Conventions package: parts found through relationships, each
// read within a bound.
#pragma once

#include <map>
#include <optional>
#include <pugixml.hpp>
#include <string>

#include "input_file.h"
#include "zip_archive.h"

namespace foliomake {

// An XML part of a package, parsed in place of its bytes.
struct XmlPart {
    std::string bytes;
    pugi::xml_document document;
};

struct Relationship {
    std::string type;    // the last segment of the type's URI: "officeDocument", "image", "hyperlink"
    std::string target;  // an internal target as a part name, an external one as written
    bool external = false;
};

// A part's relationships by their ids.
using Relationships = std::map<std::string, Relationship>;

class DocxPackage {
public:
    // Opens the archive; throws ConversionError.
    explicit DocxPackage(const std::string& path);

    const std::string& path() const { return path_; }

    // The part the package relationships name as the office document; word/document.xml in a
    // package without them. Throws ConversionError when they name none.
    std::string MainPart() const;
    // The part of the core properties (title, author), the same way; "" when there is none.
    std::string CorePropertiesPart() const;
    // The relationships of a part ("" for the package itself), internal targets resolved.
    Relationships RelationshipsOf(const std::string& part) const;

    // Parses the part into `into`; false when the package has no such part. Throws
    // ConversionError when it is larger than kLargestXmlPart or no well-formed XML.
    bool ReadXml(const std::string& part, XmlPart& into) const;
    // A picture's bytes; nothing when the part is missing or larger than kLargestPicture.
    std::optional<std::string> ReadPicture(const std::string& part) const;

private:
    // The target of the package relationship of the type, or the usual part in a package without
    // relationships.
    std::string PackagePart(const std::string& type, const std::string& usual) const;

    std::string path_;
    ZipReader zip_;
};

// Word's text of several thousand pages fits in this; a larger part is refused unread.
constexpr size_t kLargestXmlPart = 64 * kMegabyte;

// The internal target of the first relationship of the type, "" when there is none.
std::string TargetOfType(const Relationships& relationships, const std::string& type);

}  // namespace foliomake
