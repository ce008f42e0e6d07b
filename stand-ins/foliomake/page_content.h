// A document's content as the readers produce it: an XHTML body and the pictures it shows.
#pragma once

#include <QString>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "book.h"

namespace foliomake {

class PageContent {
public:
    PageContent();
    PageContent(const PageContent&) = delete;
    PageContent& operator=(const PageContent&) = delete;

    pugi::xml_node body() const { return body_; }
    const std::vector<BookFile>& pictures() const { return pictures_; }

    // One paragraph; line feeds inside it become line breaks.
    void AddParagraph(const QString& text);
    // Paragraphs separated by blank lines.
    void AddText(const QString& text);
    // Keeps a picture's bytes and gives the path the content refers to it by.
    std::string AddPicture(const std::string& bytes, const std::string& mediaType, const std::string& extension);

private:
    pugi::xml_document document_;
    pugi::xml_node body_;
    std::vector<BookFile> pictures_;
};

}  // namespace foliomake
