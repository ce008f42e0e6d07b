// A document's content as the readers produce it: an XHTML body, its notes, the pictures it shows,
// its headings and what the document says of itself.
#pragma once

#include <QString>
#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "book/book.h"
#include "content_budget.h"

namespace foliomake {

// A heading of the document, for the contents list.
struct PageHeading {
    pugi::xml_node element;  // in body(), with its id
    int level = 1;           // 1 to 6
};

class PageContent {
public:
    PageContent();
    PageContent(const PageContent&) = delete;
    PageContent& operator=(const PageContent&) = delete;

    pugi::xml_node body() const { return body_; }
    // The asides of the notes, which follow the body in the book (see JoinNoteNumber).
    pugi::xml_node notes() const { return notes_; }
    const std::vector<BookFile>& pictures() const { return pictures_; }
    const std::vector<PageHeading>& headings() const { return headings_; }
    // The document's own title and language tag; empty when it names none.
    const std::string& title() const { return title_; }
    const std::string& language() const { return language_; }

    // One paragraph; line feeds inside it become line breaks.
    void AddParagraph(const QString& text);
    // Paragraphs of UTF-8 text separated by blank lines or form feeds, a paragraph at a time. Its
    // elements and line breaks are spent from the budget; the text, bounded by its file, is not.
    void AddText(std::string_view utf8, ContentBudget& budget);
    // Keeps a picture's bytes and gives the path the content refers to it by; "" for it and every
    // later one once the document's pictures together would pass kLargestDocument, with one
    // warning line.
    std::string AddPicture(const std::string& bytes, const std::string& mediaType, const std::string& extension);
    // An EMF or WMF picture left out: said once a document, with one warning line.
    void LeaveOutMetafile();
    // A note: its number as a note reference appended to `where`, linked both ways with an aside
    // among the notes, in a paragraph of its own; returns the aside for the reader to fill with
    // the note's blocks.
    pugi::xml_node AddNote(pugi::xml_node where);
    // Gives a heading element of the body an id and lists it for the contents list.
    void AddHeading(pugi::xml_node heading, int level);

    // Blanks around the title and a title of blanks alone count as none.
    void SetTitle(const QString& title);
    // Kept only when it is a language tag ("ja", "en-GB").
    void SetLanguage(const QString& tag);

private:
    pugi::xml_document document_;
    pugi::xml_node body_;
    pugi::xml_node notes_;
    std::vector<BookFile> pictures_;
    size_t pictureBytes_ = 0;
    bool picturesLeftOut_ = false;
    bool metafilesLeftOut_ = false;
    std::vector<PageHeading> headings_;
    int noteCount_ = 0;
    std::string title_;
    std::string language_;
};

// Of a filled aside, the number joins the note's first paragraph, as readers show a note: "1 The
// note's words.".
void JoinNoteNumber(pugi::xml_node aside);

}  // namespace foliomake
