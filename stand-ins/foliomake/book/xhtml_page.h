// One XHTML content document of the book, built as a pugixml tree.
#pragma once

#include <pugixml.hpp>
#include <string>

namespace foliomake {

class XhtmlPage {
public:
    // An empty page with its title and a link to the book's style sheet.
    explicit XhtmlPage(const std::string& title);
    XhtmlPage(const XhtmlPage&) = delete;
    XhtmlPage& operator=(const XhtmlPage&) = delete;

    pugi::xml_node body() const { return body_; }
    // The page as UTF-8 XHTML with its XML declaration and doctype; whatever a reader put into it,
    // nothing but UTF-8 (xml_text.h's ValidUtf8).
    std::string Serialize() const;

private:
    pugi::xml_document document_;
    pugi::xml_node body_;
};

}  // namespace foliomake
