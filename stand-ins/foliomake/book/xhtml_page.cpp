// Builds and serializes an XHTML content document.
#include "book/xhtml_page.h"

#include <sstream>

#include "xml_text.h"

namespace foliomake {

// Lays down the skeleton of a page, to whose body callers then append the content, and writes the
// finished tree out as text. The XML declaration and the doctype are no part of the tree;
// Serialize puts them before it.
XhtmlPage::XhtmlPage(const std::string& title)
{
    pugi::xml_node html = document_.append_child("html");
    html.append_attribute("xmlns") = "http://www.w3.org/1999/xhtml";
    html.append_attribute("xmlns:epub") = "http://www.idpf.org/2007/ops";
    pugi::xml_node head = html.append_child("head");
    pugi::xml_node meta = head.append_child("meta");
    meta.append_attribute("charset") = "utf-8";
    head.append_child("title").text() = title.c_str();
    pugi::xml_node link = head.append_child("link");
    link.append_attribute("rel") = "stylesheet";
    link.append_attribute("type") = "text/css";
    // Relative, so the style sheet has to lie in the page's own folder.
    link.append_attribute("href") = "style.css";
    body_ = html.append_child("body");
}

std::string XhtmlPage::Serialize() const
{
    std::ostringstream out;
    out << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!DOCTYPE html>\n";
    // Raw, because indenting would add white space to mixed text.
    document_.save(out, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    return ValidUtf8(out.str());
}

}  // namespace foliomake
