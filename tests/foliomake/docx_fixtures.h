// Word documents written by hand for the tests: each part's XML as Word writes it, zipped with
// libzip into a .docx, and converted by the built foliomake.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "child_process.h"
#include "epub_check.h"
#include "test_files.h"

// A relationship of the main document part; type is the last segment of its URI ("hyperlink").
struct DocxRelationship {
    std::string id;
    std::string type;
    std::string target;
    bool external = false;
};

struct DocxFixture {
    std::string body;            // the content of w:body
    std::string styles;          // the content of w:styles; no part when empty
    std::string numbering;       // the content of w:numbering; no part when empty
    std::string footnotes;       // the w:footnote elements, after Word's separators; no part when empty
    std::string endnotes;        // the w:endnote elements, likewise
    std::string coreProperties;  // the content of cp:coreProperties; no part when empty
    std::vector<DocxRelationship> relationships;  // besides those of the parts above
    std::map<std::string, std::string> media;     // further parts by name: pictures
    // Blanks added to the end of parts as they are zipped, never held in memory: a part far larger
    // than its file, without making the test itself large.
    std::map<std::string, size_t> blankTails;
    std::string mainPart = "word/document.xml";
};

// Writes the package: [Content_Types].xml, _rels/.rels naming the main part and the core
// properties, the main part with its relationships, and the other parts.
void WriteDocx(const std::string& path, const DocxFixture& fixture);

// A zip archive of exactly these entries, for packages too damaged for WriteDocx.
void WriteZipEntries(const std::string& path, const std::map<std::string, std::string>& entries);

// Markup of Word's most common forms.
std::string Paragraph(const std::string& content, const std::string& properties = "");
std::string StyledParagraph(const std::string& style, const std::string& content);
std::string TextRun(const std::string& text, const std::string& properties = "");

// A picture drawn in line: w:drawing with its description, showing the part of the relationship.
std::string InlinePicture(const std::string& relationshipId, const std::string& description);

struct DocxBook {
    ToolRun run;
    std::string path;  // of the book
    EpubBook book;
    std::string page;  // the content page's XHTML
    std::string text;  // the book's reading text
};

// Writes the fixture as folder/name and converts it with the options into a book beside it.
DocxBook ConvertDocx(const TempFolder& folder, const std::string& name, const DocxFixture& fixture,
                     std::vector<std::string> options = {});
