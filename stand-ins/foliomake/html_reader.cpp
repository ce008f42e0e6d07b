// Parses HTML with libxml2's forgiving parser and copies the body into well-formed XHTML.
#include "html_reader.h"

#include <libxml/HTMLparser.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringList>
#include <QUrl>
#include <cctype>
#include <climits>
#include <cstring>
#include <map>
#include <memory>

#include "errors.h"
#include "picture_reader.h"
#include "xml_text.h"

namespace foliomake {
namespace {

// Deeper nesting is left out rather than risk the stack; no real page nests this deep.
constexpr int kDeepest = 200;

// Where a charset declaration is looked for, as browsers do.
constexpr int kDeclarationSpan = 1024;

using HtmlDocument = std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)>;

std::string Text(const xmlChar* text)
{
    return text ? reinterpret_cast<const char*>(text) : "";
}

bool Named(const xmlNode* node, const char* name)
{
    return node->type == XML_ELEMENT_NODE && std::strcmp(reinterpret_cast<const char*>(node->name), name) == 0;
}

// Scripts, forms, embedded objects and media a reading system would fetch have no place in a book.
bool LeftOut(const std::string& name)
{
    static const char* const kNames[] = {"script",   "style",  "noscript", "iframe", "object",   "embed",
                                         "frameset", "applet", "form",     "head",   "template", "base",
                                         "link",     "meta",   "video",    "audio",  "source",   "track"};
    for (const char* left : kNames)
        if (name == left)
            return true;
    return false;
}

// A plain HTML name that XHTML can take without a namespace declaration.
bool PlainName(const std::string& name)
{
    if (name.empty() || !(std::isalpha(static_cast<unsigned char>(name[0]))))
        return false;
    for (char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_' && c != '.')
            return false;
    return true;
}

class BodyCopy {
public:
    BodyCopy(const QString& folder, const HtmlChoices& choices, PageContent& content)
        : folder_(folder), choices_(choices), content_(content)
    {
    }

    void CopyChildren(const xmlNode* from, pugi::xml_node to)
    {
        if (++depth_ > kDeepest) {
            --depth_;
            return;
        }
        for (const xmlNode* child = from->children; child; child = child->next) {
            if (child->type == XML_TEXT_NODE || child->type == XML_CDATA_SECTION_NODE)
                to.append_child(pugi::node_pcdata).set_value(XmlText(Text(child->content)).c_str());
            else if (child->type == XML_ELEMENT_NODE)
                CopyElement(child, to);
        }
        --depth_;
    }

private:
    void CopyElement(const xmlNode* element, pugi::xml_node to)
    {
        const std::string name = Text(element->name);
        if (LeftOut(name))
            return;
        if (name == "img") {
            CopyPicture(element, to);
            return;
        }
        // Unknown prefixed elements (Word's o:p) and ignored links keep only their content.
        if (!PlainName(name) || (name == "a" && choices_.ignoreLinks)) {
            CopyChildren(element, to);
            return;
        }
        pugi::xml_node copy = to.append_child(name.c_str());
        for (const xmlAttr* attribute = element->properties; attribute; attribute = attribute->next)
            CopyAttribute(element, attribute, copy);
        CopyChildren(element, copy);
    }

    void CopyAttribute(const xmlNode* element, const xmlAttr* attribute, pugi::xml_node to)
    {
        const std::string name = Text(attribute->name);
        if (!PlainName(name) || name.rfind("on", 0) == 0 || name == "xmlns" || to.attribute(name.c_str()))
            return;
        xmlChar* raw = xmlGetProp(element, attribute->name);
        const std::string value = XmlText(Text(raw));
        xmlFree(raw);
        if (name == "href" &&
            QUrl(QString::fromStdString(value)).scheme().compare("javascript", Qt::CaseInsensitive) == 0)
            return;
        to.append_attribute(name.c_str()) = value.c_str();
    }

    // Only pictures named by a path relative to the document are taken: an absolute path or a URL
    // must not pull some other file of the computer, or of the network, into the book.
    void CopyPicture(const xmlNode* element, pugi::xml_node to)
    {
        if (choices_.ignoreImages)
            return;
        xmlChar* rawSource = xmlGetProp(element, reinterpret_cast<const xmlChar*>("src"));
        const QUrl source(QString::fromStdString(Text(rawSource)));
        xmlFree(rawSource);
        if (!source.isValid() || !source.isRelative() || source.path().isEmpty() || source.path().startsWith('/'))
            return;
        const std::string path = BookPathOf(QDir::cleanPath(QDir(folder_).filePath(source.path())));
        if (path.empty())
            return;
        pugi::xml_node image = to.append_child("img");
        image.append_attribute("src") = path.c_str();
        xmlChar* alt = xmlGetProp(element, reinterpret_cast<const xmlChar*>("alt"));
        image.append_attribute("alt") = XmlText(Text(alt)).c_str();
        xmlFree(alt);
    }

    // A picture shown many times goes into the book once.
    std::string BookPathOf(const QString& file)
    {
        const auto known = picturePaths_.find(file);
        if (known != picturePaths_.end())
            return known->second;
        const std::optional<PictureFile> picture = LoadPicture(QFile::encodeName(file).toStdString());
        const std::string path =
            picture ? content_.AddPicture(picture->bytes, picture->mediaType, picture->extension) : "";
        picturePaths_[file] = path;
        return path;
    }

    std::map<QString, std::string> picturePaths_;
    int depth_ = 0;
    QString folder_;
    const HtmlChoices& choices_;
    PageContent& content_;
};

// The parser puts body right under html.
const xmlNode* FindBody(const xmlNode* root)
{
    for (const xmlNode* node = root ? root->children : nullptr; node; node = node->next)
        if (Named(node, "body"))
            return node;
    return nullptr;
}

// Valid UTF-8 is read as UTF-8; anything else as the document's charset declaration says, and
// without a known one as Windows-1252, which is also what browsers read a Latin-1 declaration as.
std::string Encoding(const QByteArray& bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The decoder works only when its result is taken.
    const QString decoded = utf8.decode(bytes);
    if (!utf8.hasError())
        return "UTF-8";
    static const QRegularExpression kCharset("charset\\s*=\\s*[\"']?([A-Za-z0-9_.:-]+)",
                                             QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch declared = kCharset.match(QString::fromLatin1(bytes.left(kDeclarationSpan)));
    const QString name = declared.hasMatch() ? declared.captured(1).toLower() : "";
    static const QStringList kWindows1252 = {"",       "utf-8", "utf8",     "iso-8859-1", "iso8859-1",
                                             "latin1", "l1",    "us-ascii", "ascii"};
    if (kWindows1252.contains(name))
        return "windows-1252";
    // A declared encoding the system does not know would be read as Latin-1.
    xmlCharEncodingHandler* handler = xmlFindCharEncodingHandler(name.toLatin1().constData());
    if (!handler)
        return "windows-1252";
    xmlCharEncCloseFunc(handler);
    return name.toStdString();
}

HtmlDocument Parse(const QByteArray& bytes, const std::string& encoding)
{
    const int options = HTML_PARSE_RECOVER | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET;
    return HtmlDocument(
        htmlReadMemory(bytes.constData(), static_cast<int>(bytes.size()), nullptr, encoding.c_str(), options),
        xmlFreeDoc);
}

}  // namespace

void ReadHtml(const std::string& path, const HtmlChoices& choices, PageContent& content)
{
    QFile file(QFile::decodeName(path.c_str()));
    if (!file.open(QIODevice::ReadOnly))
        throw ConversionError("cannot read " + path + ": " + file.errorString().toStdString());
    const QByteArray bytes = file.readAll();
    if (bytes.size() > INT_MAX)
        throw ConversionError("the HTML document " + path + " is too large");
    HtmlDocument document = Parse(bytes, Encoding(bytes));
    if (!document)
        throw ConversionError("cannot read the HTML document " + path);
    const xmlNode* body = FindBody(xmlDocGetRootElement(document.get()));
    if (!body)
        return;
    BodyCopy(QFileInfo(file).absolutePath(), choices, content).CopyChildren(body, content.body());
}

}  // namespace foliomake
