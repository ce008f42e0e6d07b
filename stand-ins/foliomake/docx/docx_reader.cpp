// Reads a .docx in two steps: its parts into a model of what a reader sees, then the model into
// the book's XHTML. Styles and list definitions are read first, since both steps need them.
#include "docx/docx_reader.h"

#include <QString>

#include "docx/docx_body.h"
#include "docx/docx_numbering.h"
#include "docx/docx_package.h"
#include "docx/docx_styles.h"
#include "docx/docx_xhtml.h"
#include "docx/docx_xml.h"

namespace foliomake {
namespace {

DocxStyles ReadStyles(const DocxPackage& package, const Relationships& relationships)
{
    XmlPart part;
    return package.ReadXml(TargetOfType(relationships, "styles"), part) ? DocxStyles(part.document) : DocxStyles();
}

DocxNumbering ReadNumbering(const DocxPackage& package, const Relationships& relationships, const DocxStyles& styles)
{
    XmlPart part;
    return package.ReadXml(TargetOfType(relationships, "numbering"), part) ? DocxNumbering(part.document, styles)
                                                                           : DocxNumbering();
}

// The title of the core properties (dc:title), "" when there is none.
QString TitleOf(const DocxPackage& package)
{
    XmlPart part;
    if (!package.ReadXml(package.CorePropertiesPart(), part))
        return "";
    return QString::fromStdString(BookText(ChildNamed(part.document.document_element(), "title").text().get()));
}

}  // namespace

void ReadDocx(const std::string& path, const DocxChoices& choices, PageContent& content)
{
    const DocxPackage package(path);
    const std::string mainPart = package.MainPart();
    const Relationships relationships = package.RelationshipsOf(mainPart);
    const DocxStyles styles = ReadStyles(package, relationships);
    const DocxNumbering numbering = ReadNumbering(package, relationships, styles);
    const DocxDocument document = ReadDocxContent(package, mainPart, relationships, styles);
    const DocxPictures pictures = [&package](const std::string& part) { return package.ReadPicture(part); };
    WriteDocx(document, numbering, choices, pictures, content);
    content.SetTitle(TitleOf(package));
    content.SetLanguage(QString::fromStdString(document.language));
}

}  // namespace foliomake
