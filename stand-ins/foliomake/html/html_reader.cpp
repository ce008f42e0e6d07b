// Reads an HTML document as a browser does and copies its body into the book's XHTML through the
// allow-list: the walk is iterative, since the parser's tree may nest far deeper than the stack
// allows, and nesting below kDeepest is flattened into its ancestor, text kept.
#include "html/html_reader.h"

#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <deque>
#include <map>
#include <vector>

#include "book/content_model.h"
#include "css_direction.h"
#include "html/html_charset.h"
#include "html/html_head.h"
#include "html/html_links.h"
#include "html/html_markup.h"
#include "html/html_references.h"
#include "html/html_style.h"
#include "html/html_tree.h"
#include "input_file.h"
#include "pictures/picture_reader.h"
#include "pictures/svg_markup.h"
#include "text_encoding.h"
#include "book/xhtml_ids.h"
#include "xml_text.h"

namespace foliomake {
namespace {

// Deeper elements give their content to the element at this depth; no book needs more.
constexpr int kDeepest = 200;
// A table needs this many levels below it for its rows and cells.
constexpr int kTableLevels = 4;

const char kMathNamespace[] = "http://www.w3.org/1998/Math/MathML";

std::string Piece(const GumboStringPiece& piece)
{
    return std::string(piece.data, piece.length);
}

std::string Lowercase(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// The element's name as its namespace spells it: lower case, but SVG's camel case restored.
std::string ElementName(const GumboElement& element)
{
    std::string name;
    if (element.tag != GUMBO_TAG_UNKNOWN) {
        name = gumbo_normalized_tagname(element.tag);
    } else if (element.original_tag.length >= 2 && element.original_tag.data[0] == '<' &&
               element.original_tag.data[element.original_tag.length - 1] == '>') {
        // A copy the parser made of an element (reopening formatting) has no text of its own.
        GumboStringPiece tag = element.original_tag;
        gumbo_tag_from_original_text(&tag);
        name = Lowercase(Piece(tag));
    }
    if (element.tag_namespace == GUMBO_NAMESPACE_SVG) {
        const GumboStringPiece piece{name.data(), name.size()};
        if (const char* cased = gumbo_normalize_svg_tagname(&piece))
            name = cased;
    }
    return name;
}

const char* AttributeValue(const GumboElement& element, const char* name)
{
    const GumboAttribute* attribute = gumbo_get_attribute(&element.attributes, name);
    return attribute ? attribute->value : nullptr;
}

bool Blank(const char* text)
{
    for (; *text; ++text)
        if (*text != ' ' && *text != '\t' && *text != '\n' && *text != '\r' && *text != '\f')
            return false;
    return true;
}

// The first address of a srcset, for a picture given only in that form.
std::string FirstCandidate(const char* srcset)
{
    std::string candidates = srcset ? srcset : "";
    const size_t start = candidates.find_first_not_of(" \t\n\r\f,");
    if (start == std::string::npos)
        return "";
    const size_t end = candidates.find_first_of(" \t\n\r\f,", start);
    return candidates.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

void AppendStyle(pugi::xml_node element, const std::string& css)
{
    if (css.empty())
        return;
    pugi::xml_attribute style = element.attribute("style");
    if (!style)
        style = element.append_attribute("style");
    style.set_value((std::string(style.value()) + css).c_str());
}

enum class Foreign { None, Svg, Math };

// One element whose children are still to be copied, and where they go.
struct Frame {
    const GumboVector* children;
    unsigned next;
    pugi::xml_node target;
    int depth;                // of target below the body
    bool flattening;          // every element below is unwrapped
    Foreign foreign;          // inside svg or math
    const std::string* cellPadding;  // CSS for the cells of the table around, or nullptr
};

class BodyCopy {
public:
    BodyCopy(const QString& documentPath, const HtmlTree& tree, const HtmlChoices& choices, PageContent& content)
        : tree_(tree),
          documentPath_(documentPath),
          folder_(QFileInfo(documentPath).absolutePath()),
          canonicalFolder_(QFileInfo(folder_).canonicalFilePath()),
          choices_(choices),
          content_(content)
    {
    }

    void Copy(const GumboNode* body)
    {
        stack_.push_back({&body->v.element.children, 0, content_.body(), 0, false, Foreign::None, nullptr});
        while (!stack_.empty()) {
            Frame& frame = stack_.back();
            if (frame.next == frame.children->length) {
                stack_.pop_back();
                continue;
            }
            const auto* node = static_cast<const GumboNode*>(frame.children->data[frame.next++]);
            Charge(node);
            // A copy: the stack may grow under the reference.
            CopyNode(node, Frame(frame));
        }
    }

    // Links to places in the document follow the ids as they were made unique; a link to a place
    // no id names keeps its text only.
    void ResolveFragments()
    {
        const std::map<std::string, std::string> idOf = MakeIdsUnique(content_.body());
        for (pugi::xml_node link : fragmentLinks_) {
            const auto found = idOf.find(link.attribute("href").value() + 1);
            if (found != idOf.end()) {
                link.attribute("href").set_value(("#" + found->second).c_str());
            } else {
                link.remove_attribute("href");
                link.set_name("span");
            }
        }
    }

private:
    // What the node's copy may take at most: a pugixml node with its name, or its text, and its
    // attributes.
    void Charge(const GumboNode* node) const
    {
        constexpr size_t kNode = 96;
        constexpr size_t kAttribute = 64;
        if (node->type == GUMBO_NODE_ELEMENT || node->type == GUMBO_NODE_TEMPLATE)
            tree_.Charge(kNode + kAttribute * node->v.element.attributes.length);
        else if (node->type == GUMBO_NODE_TEXT || node->type == GUMBO_NODE_WHITESPACE || node->type == GUMBO_NODE_CDATA)
            tree_.Charge(kNode + node->v.text.original_text.length);
    }

    void CopyNode(const GumboNode* node, Frame parent)
    {
        switch (node->type) {
        case GUMBO_NODE_TEXT:
        case GUMBO_NODE_WHITESPACE:
        case GUMBO_NODE_CDATA:
            CopyText(node->v.text.text, parent);
            return;
        case GUMBO_NODE_ELEMENT:
        case GUMBO_NODE_TEMPLATE:
            if (parent.foreign != Foreign::None || node->v.element.tag_namespace != GUMBO_NAMESPACE_HTML)
                CopyForeign(node->v.element, parent);
            else
                CopyHtml(node->v.element, parent);
            return;
        case GUMBO_NODE_DOCUMENT:
        case GUMBO_NODE_COMMENT:
            return;
        }
    }

    void CopyText(const char* text, Frame parent)
    {
        // Text in SVG and MathML is kept only where their schemas allow it.
        if (parent.foreign != Foreign::None && !Blank(text)) {
            const std::string holder = parent.target.name();
            const bool holds = parent.foreign == Foreign::Svg
                                   ? SvgHoldsText(holder)
                                   : holder == "mi" || holder == "mn" || holder == "mo" || holder == "mtext" ||
                                         holder == "ms" || holder == "annotation";
            if (!holds)
                return;
        }
        parent.target.append_child(pugi::node_pcdata).set_value(Utf8XmlText(text).c_str());
    }

    void Descend(const GumboElement& element, Frame frame)
    {
        frame.children = &element.children;
        frame.next = 0;
        stack_.push_back(frame);
    }

    void CopyHtml(const GumboElement& element, Frame parent)
    {
        const std::string name = ElementName(element);
        if (name == "img") {
            CopyPicture(element, parent.target);
            return;
        }
        ElementRule rule = HtmlElementRule(name);
        if (name == "a" && choices_.ignoreLinks)
            rule = {Treatment::Unwrap};
        if (rule.treatment == Treatment::Drop)
            return;
        const bool voidElement = element.children.length == 0 && (name == "br" || name == "hr" || name == "wbr" || name == "col");
        Frame frame = parent;
        if (name == "table" && parent.depth + kTableLevels > kDeepest)
            frame.flattening = true;
        if (rule.treatment == Treatment::Unwrap || frame.flattening || (parent.depth >= kDeepest && !voidElement)) {
            frame.flattening = frame.flattening || parent.depth >= kDeepest;
            Descend(element, frame);
            return;
        }
        const std::string output = rule.name ? rule.name : name;
        pugi::xml_node copy = parent.target.append_child(output.c_str());
        AppendStyle(copy, rule.style);
        CopyAttributes(element, name, copy, frame);
        frame.target = copy;
        frame.depth = parent.depth + 1;
        Descend(element, frame);
    }

    void CopyAttributes(const GumboElement& element, const std::string& name, pugi::xml_node copy, Frame& frame)
    {
        const std::string output = copy.name();
        std::string css;
        InlineStyle own;
        for (unsigned i = 0; i < element.attributes.length; ++i) {
            const auto* attribute = static_cast<const GumboAttribute*>(element.attributes.data[i]);
            const std::string key = attribute->name;
            const std::string value = attribute->value;
            if (key == "id" || (key == "name" && name == "a" && !AttributeValue(element, "id")))
                copy.append_attribute("id") = value.c_str();
            else if (key == "style")
                own = SafeStyle(value);
            else if (key == "href" && output == "a")
                CopyLink(value, copy);
            else if (key == "cite" && (output == "q" || output == "blockquote" || output == "del" || output == "ins"))
                SetIfAny(copy, "cite", CitedAddress(value));
            else if (key == "cellpadding" && output == "table")
                frame.cellPadding = &cellPaddings_.emplace_back(CellPaddingCss(value));
            else if (KeepsAttribute(output, key, value))
                copy.append_attribute(key.c_str()) = Utf8XmlText(value).c_str();
            else
                css += PresentationalCss(name, key, value);
        }
        if ((output == "td" || output == "th") && frame.cellPadding)
            css += *frame.cellPadding;
        if (output == "a" && !copy.attribute("href"))
            copy.set_name("span");
        SetStyle(copy, css, own);
        if (output == "bdo" && !copy.attribute("dir"))
            copy.set_name("span");
    }

    // The element's own style goes after the CSS of its presentational attributes, and wins where
    // both speak, as in browsers; the direction it sets becomes its dir, unless it has its own.
    static void SetStyle(pugi::xml_node copy, const std::string& presentational, const InlineStyle& own)
    {
        SetDirection(copy, own.direction);
        AppendStyle(copy, presentational + own.css);
    }

    static void SetIfAny(pugi::xml_node element, const char* name, const std::string& value)
    {
        if (!value.empty())
            element.append_attribute(name) = value.c_str();
    }

    void CopyLink(const std::string& href, pugi::xml_node link)
    {
        const LinkTarget target = JudgeLink(href, documentPath_);
        if (target.kind == LinkTarget::Outside) {
            link.append_attribute("href") = Utf8XmlText(target.value).c_str();
        } else if (target.kind == LinkTarget::Fragment) {
            link.append_attribute("href") = ("#" + Utf8XmlText(target.value)).c_str();
            fragmentLinks_.push_back(link);
        }
    }

    // Pictures come only from files that relative paths name; a picture left out leaves its
    // alternative text, as a browser shows it.
    void CopyPicture(const GumboElement& element, pugi::xml_node to)
    {
        const char* alt = AttributeValue(element, "alt");
        const std::string path = choices_.ignoreImages ? "" : BookPathOf(element);
        if (path.empty()) {
            if (alt && !Blank(alt))
                to.append_child(pugi::node_pcdata).set_value(Utf8XmlText(alt).c_str());
            return;
        }
        pugi::xml_node image = to.append_child("img");
        image.append_attribute("src") = path.c_str();
        image.append_attribute("alt") = Utf8XmlText(alt ? alt : "").c_str();
        std::string css;
        InlineStyle own;
        for (unsigned i = 0; i < element.attributes.length; ++i) {
            const auto* attribute = static_cast<const GumboAttribute*>(element.attributes.data[i]);
            const std::string key = attribute->name;
            if (key == "src" || key == "srcset" || key == "alt")
                continue;
            if (key == "id")
                image.append_attribute("id") = attribute->value;
            else if (key == "style")
                own = SafeStyle(attribute->value);
            else if (KeepsAttribute("img", key, attribute->value))
                image.append_attribute(key.c_str()) = Utf8XmlText(attribute->value).c_str();
            else
                css += PresentationalCss("img", key, attribute->value);
        }
        SetStyle(image, css, own);
    }

    // The picture's path in the book, "" when it cannot be taken. A picture shown many times goes
    // into the book once; one taken from outside the document's folder is named on standard error.
    std::string BookPathOf(const GumboElement& element)
    {
        const char* source = AttributeValue(element, "src");
        const QString file =
            PicturePath(source && *source ? source : FirstCandidate(AttributeValue(element, "srcset")), folder_);
        if (file.isEmpty())
            return "";
        const auto known = picturePaths_.find(file);
        if (known != picturePaths_.end())
            return known->second;
        const std::string name = QFile::encodeName(file).toStdString();
        const std::string path = AddPictureFile(name, content_);
        if (!path.empty() && !file.startsWith(canonicalFolder_ == "/" ? canonicalFolder_ : canonicalFolder_ + '/'))
            std::fprintf(stderr, "foliomake: a picture from outside the document's folder: %s\n", name.c_str());
        picturePaths_[file] = path;
        return path;
    }

    // SVG and MathML keep their namespaces and the elements and attributes of the allow-list;
    // everything else in them is left out, and so is an svg or math too deep for the book.
    void CopyForeign(const GumboElement& element, Frame parent)
    {
        const std::string name = ElementName(element);
        const bool svg = element.tag_namespace == GUMBO_NAMESPACE_SVG;
        const bool math = element.tag_namespace == GUMBO_NAMESPACE_MATHML;
        if (parent.depth >= kDeepest || parent.flattening || (!svg && !math))
            return;
        if (parent.foreign == Foreign::None && name != "svg" && name != "math")
            return;
        if (svg ? !SvgElementKept(name) : !MathElementKept(name))
            return;
        pugi::xml_node copy = parent.target.append_child(name.c_str());
        if (parent.foreign == Foreign::None) {
            copy.append_attribute("xmlns") = svg ? kSvgNamespace : kMathNamespace;
            if (svg)
                copy.append_attribute("xmlns:xlink") = kXlinkNamespace;
        }
        for (unsigned i = 0; i < element.attributes.length; ++i) {
            const auto* attribute = static_cast<const GumboAttribute*>(element.attributes.data[i]);
            const std::string key = attribute->name;
            const std::string value = attribute->value;
            // The parser gives xlink:href as href in the XLink namespace.
            const bool xlink = attribute->attr_namespace == GUMBO_ATTR_NAMESPACE_XLINK;
            if (svg && (attribute->attr_namespace == GUMBO_ATTR_NAMESPACE_NONE || (xlink && key == "href")))
                CopySvgAttribute(copy, key, value);
            else if (math && attribute->attr_namespace == GUMBO_ATTR_NAMESPACE_NONE && MathAttributeKept(key, value))
                copy.append_attribute(key.c_str()) = Utf8XmlText(value).c_str();
        }
        Frame frame = parent;
        frame.target = copy;
        frame.depth = parent.depth + 1;
        frame.foreign = svg ? Foreign::Svg : Foreign::Math;
        Descend(element, frame);
    }

    const HtmlTree& tree_;
    std::vector<Frame> stack_;
    std::deque<std::string> cellPaddings_;
    std::vector<pugi::xml_node> fragmentLinks_;
    std::map<QString, std::string> picturePaths_;
    QString documentPath_;
    QString folder_;
    QString canonicalFolder_;
    const HtmlChoices& choices_;
    PageContent& content_;
};

// The document as UTF-8 text that the parser reads right; its bytes are gone before it parses.
std::string DocumentText(const std::string& path)
{
    const std::string bytes = ReadInputFile(path, kLargestHtml);
    return WithReferencesInUnicode(DecodeDocument(bytes, DeclaredCharset(bytes), "WINDOWS-1252"));
}

}  // namespace

void ReadHtml(const std::string& path, const HtmlChoices& choices, PageContent& content)
{
    const std::string text = DocumentText(path);
    const HtmlTree tree(text, path);
    ReadDocumentInfo(tree.Html(), content);
    BodyCopy copy(QFileInfo(QFile::decodeName(path.c_str())).absoluteFilePath(), tree, choices, content);
    copy.Copy(tree.Body());
    copy.ResolveFragments();
    RepairContentModel(content.body());
}

}  // namespace foliomake
