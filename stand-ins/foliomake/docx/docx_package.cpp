// Parts and relationships of a .docx. A relationship's target is a URI relative to the folder of
// its source part; it becomes the zip entry name of the part it names, within the package.
#include "docx/docx_package.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "docx/docx_xml.h"
#include "errors.h"

namespace foliomake {
namespace {

std::string FolderOf(const std::string& part)
{
    const size_t slash = part.rfind('/');
    return slash == std::string::npos ? "" : part.substr(0, slash + 1);
}

std::string RelationshipsPartOf(const std::string& part)
{
    return FolderOf(part) + "_rels/" + part.substr(FolderOf(part).size()) + ".rels";
}

// The part a target names from the folder of its source: "." and ".." resolved (never above the
// package's root), percent-encoding decoded, query and fragment dropped.
std::string ResolvedPart(const std::string& folder, const std::string& target)
{
    const std::string path = target.substr(0, target.find_first_of("?#"));
    const QString joined = QString::fromUtf8(QByteArray::fromPercentEncoding(
        QByteArray::fromStdString(!path.empty() && path[0] == '/' ? path : folder + path)));
    QStringList kept;
    for (const QString& segment : joined.split('/', Qt::SkipEmptyParts)) {
        if (segment == "..") {
            if (!kept.isEmpty())
                kept.removeLast();
        } else if (segment != ".") {
            kept.append(segment);
        }
    }
    return kept.join('/').toStdString();
}

}  // namespace

DocxPackage::DocxPackage(const std::string& path) : path_(path), zip_(path)
{
}

std::string DocxPackage::MainPart() const
{
    const std::string main = PackagePart("officeDocument", "word/document.xml");
    if (main.empty())
        throw ConversionError("cannot read the Word document " + path_ + ": its package names no main document");
    return main;
}

std::string DocxPackage::CorePropertiesPart() const
{
    return PackagePart("core-properties", "docProps/core.xml");
}

std::string DocxPackage::PackagePart(const std::string& type, const std::string& usual) const
{
    return zip_.Has(RelationshipsPartOf("")) ? TargetOfType(RelationshipsOf(""), type) : usual;
}

Relationships DocxPackage::RelationshipsOf(const std::string& part) const
{
    Relationships relationships;
    XmlPart xml;
    if (!ReadXml(RelationshipsPartOf(part), xml))
        return relationships;
    const std::string folder = FolderOf(part);
    for (pugi::xml_node element : xml.document.document_element().children()) {
        if (!LocalNameIs(element, "Relationship"))
            continue;
        Relationship relationship;
        const std::string type = element.attribute("Type").value();
        relationship.type = type.substr(type.rfind('/') + 1);
        // Some writers leave out that a hyperlink's target is external; it always is an address.
        relationship.external =
            std::string(element.attribute("TargetMode").value()) == "External" || relationship.type == "hyperlink";
        const std::string target = element.attribute("Target").value();
        relationship.target = relationship.external ? target : ResolvedPart(folder, target);
        relationships.emplace(element.attribute("Id").value(), relationship);
    }
    return relationships;
}

bool DocxPackage::ReadXml(const std::string& part, XmlPart& into) const
{
    if (part.empty() || !zip_.Has(part))
        return false;
    into.bytes = zip_.Read(part, kLargestXmlPart);
    // Blanks alone in an element are text Word means: a space run between two words.
    const pugi::xml_parse_result parsed = into.document.load_buffer_inplace(
        into.bytes.data(), into.bytes.size(), pugi::parse_default | pugi::parse_ws_pcdata_single);
    if (!parsed)
        throw ConversionError("cannot read the Word document " + path_ + ": " + part + " is no well-formed XML (" +
                              parsed.description() + ")");
    return true;
}

std::optional<std::string> DocxPackage::ReadPicture(const std::string& part) const
{
    if (part.empty() || !zip_.Has(part))
        return std::nullopt;
    try {
        return zip_.Read(part, kLargestPicture);
    } catch (const ConversionError&) {
        return std::nullopt;
    }
}

std::string TargetOfType(const Relationships& relationships, const std::string& type)
{
    for (const auto& [id, relationship] : relationships)
        if (relationship.type == type && !relationship.external)
            return relationship.target;
    return "";
}

}  // namespace foliomake
