// One flow of RTF text, the body or a note, as XHTML blocks: paragraphs holding runs of emphasis,
// line breaks and note references, and tables.
#pragma once

#include <pugixml.hpp>
#include <string>
#include <string_view>

#include "page_content.h"
#include "content_budget.h"
#include "rtf/rtf_tables.h"

namespace foliomake {

// The emphasis of a run of text, as bits; at most one of the two positions.
enum RtfEmphasis : unsigned char {
    kBold = 1,
    kItalic = 2,
    kUnderline = 4,
    kStrike = 8,
    kSuperscript = 16,
    kSubscript = 32,
};

class RtfFlow {
public:
    RtfFlow(pugi::xml_node root, ContentBudget& budget) : root_(root), budget_(budget), tables_(root, budget) { }

    // Text of the paragraph at that table depth.
    void AddText(std::string_view utf8, unsigned char emphasis, int depth);
    void AddLineBreak(int depth);
    // A picture of the book, at its path there, with its description.
    void AddPicture(const std::string& path, const std::string& description, int depth);
    // A note reference; returns the note's aside, for the note's own flow.
    pugi::xml_node AddNote(PageContent& content, int depth);
    // \par: the paragraph is complete.
    void EndParagraph(int depth);
    // \page: the paragraph is complete, and a new page starts after the block before the break.
    void BreakPage(int depth);
    // \cell, \nestcell: the paragraph and the cell at that level are complete.
    void EndCell(int level);
    // \row, \nestrow: the paragraph and the row at that level are complete.
    void EndRow(int level);
    // The end of the flow: whatever is being filled is complete.
    void Finish();

private:
    pugi::xml_node Paragraph(int depth);
    void FlushRun();

    pugi::xml_node root_;
    ContentBudget& budget_;
    RtfTables tables_;
    pugi::xml_node paragraph_;  // being filled; empty between paragraphs
    int paragraphLevel_ = 0;    // the table depth it stands at
    std::string run_;           // text not yet in the paragraph, all of one emphasis
    unsigned char runEmphasis_ = 0;
};

}  // namespace foliomake
