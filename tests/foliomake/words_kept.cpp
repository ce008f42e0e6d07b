// Fidelity by words: the words of a document against the words of the book made from it.
#include "words_kept.h"

#include <gtest/gtest.h>

#include <QString>
#include <cstring>
#include <map>
#include <pugixml.hpp>

namespace {

// Elements that run on within their line; every other element stands apart from its neighbours.
bool IsPhrasing(const char* name)
{
    // Names are compared exactly, in lower case. An element missing here, such as br or img,
    // separates the words on either side of it.
    static const char* const kPhrasing[] = {"a",    "abbr", "b",   "bdi", "bdo",  "cite", "code", "data", "del",
                                            "dfn",  "em",   "i",   "ins", "kbd",  "mark", "q",    "ruby", "rp",
                                            "rt",   "s",    "samp", "small", "span", "strong", "sub", "sup", "time",
                                            "u",    "var"};
    for (const char* phrasing : kPhrasing)
        if (std::strcmp(name, phrasing) == 0)
            return true;
    return false;
}

// Appends text in document order and skips comments. Two paragraphs "Salmon" and "Sold" give two
// words, while "Sal<b>mon</b>" stays one. A null node has no children and adds nothing.
void CollectReadingText(pugi::xml_node node, std::string& text)
{
    for (pugi::xml_node child : node.children()) {
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) {
            text += child.value();
        } else if (child.type() == pugi::node_element) {
            const bool apart = !IsPhrasing(child.name());
            if (apart)
                text += '\n';
            CollectReadingText(child, text);
            if (apart)
                text += '\n';
        }
    }
}

}  // namespace

std::vector<std::string> WordsOf(const std::string& text)
{
    std::vector<std::string> words;
    QString word;
    const auto flush = [&] {
        if (!word.isEmpty())
            words.push_back(word.toStdString());
        word.clear();
    };
    for (const QChar c : QString::fromStdString(text)) {
        // QString holds UTF-16, so a character beyond U+FFFF comes as two surrogates, neither a
        // letter by itself; keeping both leaves the pair whole. An apostrophe splits: "don't"
        // gives "don" and "t".
        if (c.isLetterOrNumber() || c.isMark() || c.isSurrogate())
            word += c;
        else
            flush();
    }
    // Text that ends in a word has no separator after it to store that word.
    flush();
    return words;
}

std::vector<std::string> MissingWords(const std::string& documentText, const std::string& bookText)
{
    std::map<std::string, int> inBook;
    for (const std::string& word : WordsOf(bookText))
        ++inBook[word];
    std::vector<std::string> missing;
    for (const std::string& word : WordsOf(documentText))
        if (inBook[word]-- <= 0)
            missing.push_back(word);
    return missing;
}

std::string ReadingText(const EpubBook& book)
{
    std::string text;
    for (const std::string& name : book.SpinePages()) {
        pugi::xml_document page;
        // at() throws if the spine names a page the book has no entry for.
        const std::string& bytes = book.entries.at(name);
        // Blanks between elements ("<b>a</b> <i>b</i>") keep words apart.
        if (page.load_buffer(bytes.data(), bytes.size(), pugi::parse_default | pugi::parse_ws_pcdata))
            CollectReadingText(page.child("html").child("body"), text);
        else
            ADD_FAILURE() << name << " is no XML";
        // Keeps the last word of a page apart from the first of the next.
        text += '\n';
    }
    return text;
}
