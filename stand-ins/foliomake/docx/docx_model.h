// A Word document as a reader sees it, between its XML and the book's XHTML: blocks of paragraphs
// and tables, paragraphs of runs, and the notes they refer to.
#pragma once

#include <map>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "docx/docx_styles.h"

namespace foliomake {

struct RunFormat {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    VerticalPosition position = VerticalPosition::Baseline;

    bool operator==(const RunFormat& other) const
    {
        return bold == other.bold && italic == other.italic && underline == other.underline && strike == other.strike &&
               position == other.position;
    }
};

enum class NoteKind { Footnote, Endnote };

// One piece of a paragraph, in reading order.
struct Inline {
    enum Kind {
        Text,  // text: the words, in format
        LineBreak,
        PageBreak,
        Picture,        // text: the picture's part, alt: what it shows
        NoteReference,  // note: the note's id, noteKind its kind
        Bookmark,       // text: the place's name
    };
    Kind kind = Text;
    std::string text;
    std::string alt;
    RunFormat format;
    NoteKind noteKind = NoteKind::Footnote;
    long note = 0;
    int link = -1;  // index into the paragraph's links, -1 when the piece links nowhere
};

// Where a link of the document leads; at most one of the two is set.
struct Link {
    std::string address;   // an address outside the book, as JudgeLink keeps it
    std::string bookmark;  // a place in the document
};

struct Block;

struct Paragraph {
    int headingLevel = 0;  // 1 to 6 for headings and the title
    ListReference list;
    bool pageBreakBefore = false;
    std::vector<Inline> inlines;
    std::vector<Link> links;
    // The blocks of text boxes anchored in the paragraph, which follow it in the book.
    std::vector<Block> textBoxes;
};

struct TableCell {
    std::vector<Block> blocks;
    int columns = 1;
    int rows = 1;
};

struct TableRow {
    std::vector<TableCell> cells;
};

struct Table {
    std::vector<TableRow> rows;
};

struct Block {
    std::variant<Paragraph, Table> content;
};

struct DocxDocument {
    std::vector<Block> body;
    std::map<long, std::vector<Block>> footnotes;
    std::map<long, std::vector<Block>> endnotes;
    // The places in the document its links lead to.
    std::set<std::string> linkedBookmarks;
    // The language of the document's first words, as their properties and styles give it.
    std::string language;
};

}  // namespace foliomake
