// Takes the text of a .docx paragraph by paragraph from word/document.xml.
#include "docx_reader.h"

#include <pugixml.hpp>

#include <cstring>

#include "errors.h"
#include "input_file.h"
#include "zip_archive.h"

namespace foliomake {
namespace {

// Word's elements carry the "w:" prefix by custom only; compare local names.
bool LocalNameIs(const pugi::xml_node& node, const char* name)
{
    const char* full = node.name();
    const char* colon = std::strrchr(full, ':');
    return std::strcmp(colon ? colon + 1 : full, name) == 0;
}

// Word's text of several thousand pages fits in this; a larger entry is refused unread.
constexpr size_t kLargestDocumentXml = 64 * kMegabyte;

// Deeper nesting than this is no document Word writes; it is left out rather than risk the stack.
constexpr int kDeepest = 200;

void CollectRunText(const pugi::xml_node& node, std::string& text, int depth = 0)
{
    if (depth > kDeepest)
        return;
    for (pugi::xml_node child : node.children()) {
        if (child.type() != pugi::node_element)
            continue;
        if (LocalNameIs(child, "t"))
            text += child.text().get();
        else if (LocalNameIs(child, "tab"))
            text += '\t';
        else if (LocalNameIs(child, "br") || LocalNameIs(child, "cr"))
            text += '\n';
        else if (!LocalNameIs(child, "p"))
            CollectRunText(child, text, depth + 1);
    }
}

void CollectParagraphs(const pugi::xml_node& node, PageContent& content, int depth = 0)
{
    if (depth > kDeepest)
        return;
    for (pugi::xml_node child : node.children()) {
        if (child.type() != pugi::node_element)
            continue;
        if (LocalNameIs(child, "p")) {
            std::string text;
            CollectRunText(child, text);
            if (!text.empty())
                content.AddParagraph(QString::fromStdString(text));
        }
        CollectParagraphs(child, content, depth + 1);
    }
}

}  // namespace

void ReadDocx(const std::string& path, PageContent& content)
{
    const std::string xml = ZipReader(path).Read("word/document.xml", kLargestDocumentXml);
    pugi::xml_document document;
    if (!document.load_buffer(xml.data(), xml.size()))
        throw ConversionError("cannot read the Word document " + path);
    CollectParagraphs(document, content);
}

}  // namespace foliomake
