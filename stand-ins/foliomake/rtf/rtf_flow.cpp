// Text gathers into runs of one emphasis, which become text nodes inside b, i, u, s, sup and sub
// elements when the emphasis changes or the paragraph ends: one node per run, not per piece of RTF.
#include "rtf/rtf_flow.h"

#include <algorithm>

namespace foliomake {
namespace {

// A run is put into the tree at this length at the latest, so that it is never held twice whole.
constexpr size_t kLongestRun = 64 * 1024;
// A note reference, its aside and their links.
constexpr size_t kNoteBytes = 16 * ContentBudget::kNodeBytes;

const struct {
    RtfEmphasis bit;
    const char* element;
} kEmphasisElements[] = {{kBold, "b"},   {kItalic, "i"},        {kUnderline, "u"},
                         {kStrike, "s"}, {kSuperscript, "sup"}, {kSubscript, "sub"}};

// The text's length as the page will write it, with &, < and > escaped.
size_t XmlLength(std::string_view text)
{
    return text.size() + 4 * static_cast<size_t>(std::count_if(text.begin(), text.end(), [](char c) {
               return c == '&' || c == '<' || c == '>';
           }));
}

}  // namespace

void RtfFlow::AddText(std::string_view utf8, unsigned char emphasis, int depth)
{
    // Blanks that would start a paragraph show nothing.
    if (!paragraph_)
        utf8.remove_prefix(std::min(utf8.find_first_not_of(" \t"), utf8.size()));
    if (utf8.empty())
        return;
    if (emphasis != runEmphasis_)
        FlushRun();
    Paragraph(depth);
    runEmphasis_ = emphasis;
    run_ += utf8;
    if (run_.size() >= kLongestRun)
        FlushRun();
}

void RtfFlow::AddLineBreak(int depth)
{
    Paragraph(depth);
    FlushRun();
    budget_.Spend(ContentBudget::kNodeBytes);
    paragraph_.append_child("br");
}

void RtfFlow::AddPicture(const std::string& path, const std::string& description, int depth)
{
    Paragraph(depth);
    FlushRun();
    budget_.Spend(3 * ContentBudget::kNodeBytes + path.size() + XmlLength(description));
    pugi::xml_node image = paragraph_.append_child("img");
    image.append_attribute("src") = path.c_str();
    image.append_attribute("alt") = description.c_str();
}

pugi::xml_node RtfFlow::AddNote(PageContent& content, int depth)
{
    Paragraph(depth);
    FlushRun();
    budget_.Spend(kNoteBytes);
    return content.AddNote(paragraph_);
}

void RtfFlow::EndParagraph(int depth)
{
    FlushRun();
    paragraph_ = pugi::xml_node();
    tables_.Settle(depth);
}

void RtfFlow::BreakPage(int depth)
{
    FlushRun();
    pugi::xml_node before = paragraph_ ? paragraph_ : root_.last_child();
    EndParagraph(depth);
    if (before && before.parent() == root_ && !before.attribute("style")) {
        budget_.Spend(ContentBudget::kNodeBytes);
        before.append_attribute("style") = "page-break-after: always";
    }
}

void RtfFlow::EndCell(int level)
{
    FlushRun();
    pugi::xml_node cell = tables_.Cell(level);
    // Text before a cell's end belongs to the cell, even when its paragraph was not marked as
    // standing in a table.
    if (paragraph_ && paragraphLevel_ < level)
        cell.append_move(paragraph_);
    paragraph_ = pugi::xml_node();
    tables_.EndCell(level);
}

void RtfFlow::EndRow(int level)
{
    FlushRun();
    paragraph_ = pugi::xml_node();
    tables_.EndRow(level);
}

void RtfFlow::Finish()
{
    FlushRun();
    paragraph_ = pugi::xml_node();
    tables_.CloseAll();
}

pugi::xml_node RtfFlow::Paragraph(int depth)
{
    pugi::xml_node container = tables_.Reach(depth);
    if (paragraph_ && paragraph_.parent() == container)
        return paragraph_;
    FlushRun();
    budget_.Spend(ContentBudget::kNodeBytes);
    paragraph_ = container.append_child("p");
    paragraphLevel_ = tables_.Depth();
    return paragraph_;
}

void RtfFlow::FlushRun()
{
    if (run_.empty())
        return;
    pugi::xml_node holder = paragraph_;
    for (const auto& emphasis : kEmphasisElements) {
        if (runEmphasis_ & emphasis.bit) {
            budget_.Spend(ContentBudget::kNodeBytes);
            holder = holder.append_child(emphasis.element);
        }
    }
    budget_.Spend(ContentBudget::kNodeBytes + XmlLength(run_));
    holder.append_child(pugi::node_pcdata).set_value(run_.c_str());
    run_.clear();
}

}  // namespace foliomake
