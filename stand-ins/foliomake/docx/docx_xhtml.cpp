// Writes the model as XHTML: paragraphs split where a page breaks, consecutive list paragraphs
// nested by their levels and numbered on from where their list stopped, notes as ePub notes.
// Links to places are written as they come and checked once every id is known.
#include "docx/docx_xhtml.h"

#include <QChar>
#include <QString>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "pictures/picture_reader.h"

namespace foliomake {
namespace {

const char kPageBreakStyle[] = "page-break-before: always; break-before: page";

// Where blocks are written: the body, where a page break starts a new block; inside a list
// item, cell or text box, where it is a line break; or a note, whose note references are not
// followed.
enum class Place { Body, Nested, Note };

// A bookmark name that can be an id as it is: an XML name without colons, and never of the form
// of the ids the converter gives ("fm-").
bool UsableId(const std::string& name)
{
    const QString id = QString::fromStdString(name);
    if (id.isEmpty() || !(id[0].isLetter() || id[0] == '_') || id.startsWith("fm-"))
        return false;
    for (const QChar c : id)
        if (!c.isLetterOrNumber() && !c.isMark() && c != '_' && c != '-' && c != '.')
            return false;
    return true;
}

bool IsBlank(const std::string& text)
{
    for (const char c : text)
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r')
            return false;
    return true;
}

class XhtmlWriter {
public:
    XhtmlWriter(const DocxDocument& document, const DocxNumbering& numbering, const DocxChoices& choices,
                const DocxPictures& pictures, PageContent& content)
        : document_(document), numbering_(numbering), choices_(choices), pictures_(pictures), content_(content)
    {
    }

    void Write()
    {
        WriteBlocks(content_.body(), document_.body, Place::Body);
        DropLinksToNowhere();
    }

private:
    struct OpenList {
        std::string numbering;
        int level;
        bool numbered;
        pugi::xml_node list;
        pugi::xml_node item;
    };

    void WriteBlocks(pugi::xml_node into, const std::vector<Block>& blocks, Place place)
    {
        std::vector<OpenList> lists;
        for (const Block& block : blocks) {
            if (const auto* paragraph = std::get_if<Paragraph>(&block.content)) {
                if (paragraph->pageBreakBefore)
                    pageBreak_ = true;
                if (paragraph->list.IsList()) {
                    const Place inside = place == Place::Note ? place : Place::Nested;
                    pugi::xml_node item = WriteListItem(into, lists, *paragraph, inside);
                    WriteBlocks(item, paragraph->textBoxes, inside);
                } else {
                    lists.clear();
                    WriteParagraph(into, *paragraph, place);
                    WriteBlocks(into, paragraph->textBoxes, place);
                }
            } else {
                lists.clear();
                WriteTable(into, std::get<Table>(block.content), place);
            }
        }
    }

    // A block element; the first after a page break starts the new page.
    pugi::xml_node NewBlock(pugi::xml_node into, const char* name)
    {
        pugi::xml_node block = into.append_child(name);
        if (pageBreak_)
            block.append_attribute("style") = kPageBreakStyle;
        pageBreak_ = false;
        return block;
    }

    void WriteParagraph(pugi::xml_node into, const Paragraph& paragraph, Place place)
    {
        const std::string name = paragraph.headingLevel ? "h" + std::to_string(paragraph.headingLevel) : "p";
        const std::vector<Inline>& inlines = paragraph.inlines;
        size_t begin = 0;
        for (size_t end = 0; end <= inlines.size(); ++end) {
            if (end < inlines.size() && !(place == Place::Body && inlines[end].kind == Inline::PageBreak))
                continue;
            if (Shows(inlines, begin, end, place)) {
                pugi::xml_node block = NewBlock(into, name.c_str());
                WriteInlines(block, paragraph, begin, end, place);
                if (paragraph.headingLevel && place != Place::Note)
                    content_.AddHeading(block, paragraph.headingLevel);
            }
            if (end < inlines.size())
                pageBreak_ = true;
            begin = end + 1;
        }
    }

    // Whether the pieces show anything a reader would miss.
    bool Shows(const std::vector<Inline>& inlines, size_t begin, size_t end, Place place) const
    {
        for (size_t i = begin; i < end; ++i) {
            const Inline& piece = inlines[i];
            if ((piece.kind == Inline::Text && !IsBlank(piece.text)) ||
                (piece.kind == Inline::Picture && !choices_.ignoreImages) ||
                (piece.kind == Inline::NoteReference && place != Place::Note) ||
                (piece.kind == Inline::Bookmark && WritesBookmark(piece.text)))
                return true;
        }
        return false;
    }

    // Lists of one numbering at one level gather their items; a deeper level opens a list in the
    // last item, and another numbering at the same level starts a list of its own.
    pugi::xml_node WriteListItem(pugi::xml_node into, std::vector<OpenList>& lists, const Paragraph& paragraph,
                                 Place place)
    {
        const ListReference& reference = paragraph.list;
        const ListLevel level = numbering_.LevelOf(reference);
        while (!lists.empty() && lists.back().level > reference.level)
            lists.pop_back();
        if (!lists.empty() && lists.back().level == reference.level &&
            (lists.back().numbering != reference.numbering || lists.back().numbered != level.numbered))
            lists.pop_back();
        if (lists.empty() || lists.back().level < reference.level) {
            const char* name = level.numbered ? "ol" : "ul";
            pugi::xml_node list = lists.empty() ? NewBlock(into, name) : lists.back().item.append_child(name);
            if (level.numbered && !level.type.empty())
                list.append_attribute("type") = level.type.c_str();
            const int start = NextNumber(reference, level);
            if (level.numbered && start != 1)
                list.append_attribute("start") = start;
            lists.push_back({reference.numbering, reference.level, level.numbered, list, {}});
        }
        pugi::xml_node item = lists.back().list.append_child("li");
        lists.back().item = item;
        Count(reference, level);
        WriteInlines(item, paragraph, 0, paragraph.inlines.size(), place);
        return item;
    }

    // The number the next item of the list at that level shows: lists go on counting where they
    // stopped, and an item of a level starts the deeper levels anew.
    int NextNumber(const ListReference& reference, const ListLevel& level) const
    {
        const auto counted = counts_.find({reference.numbering, reference.level});
        return counted == counts_.end() ? level.start : counted->second + 1;
    }

    void Count(const ListReference& reference, const ListLevel& level)
    {
        counts_[{reference.numbering, reference.level}] = NextNumber(reference, level);
        for (auto deeper = counts_.upper_bound({reference.numbering, reference.level});
             deeper != counts_.end() && deeper->first.first == reference.numbering;)
            deeper = counts_.erase(deeper);
    }

    void WriteTable(pugi::xml_node into, const Table& table, Place place)
    {
        pugi::xml_node element = NewBlock(into, "table");
        for (const TableRow& row : table.rows) {
            pugi::xml_node line = element.append_child("tr");
            for (const TableCell& cell : row.cells) {
                pugi::xml_node data = line.append_child("td");
                if (cell.columns > 1)
                    data.append_attribute("colspan") = cell.columns;
                if (cell.rows > 1)
                    data.append_attribute("rowspan") = cell.rows;
                WriteBlocks(data, cell.blocks, place == Place::Note ? place : Place::Nested);
            }
        }
    }

    void WriteInlines(pugi::xml_node block, const Paragraph& paragraph, size_t begin, size_t end, Place place)
    {
        pugi::xml_node link;
        int linkIndex = -1;
        for (size_t i = begin; i < end; ++i) {
            const Inline& piece = paragraph.inlines[i];
            if (piece.kind == Inline::NoteReference) {
                // A note reference is a link itself, so it stands outside the document's link.
                if (place != Place::Note)
                    WriteNoteReference(block, piece);
                link = {};
                continue;
            }
            pugi::xml_node into = block;
            if (piece.link >= 0 && !choices_.ignoreLinks) {
                if (!link || linkIndex != piece.link)
                    link = OpenLink(block, paragraph.links[static_cast<size_t>(piece.link)]);
                linkIndex = piece.link;
                into = link;
            } else {
                link = {};
            }
            switch (piece.kind) {
            case Inline::Text:
                WriteText(into, piece);
                break;
            case Inline::LineBreak:
            case Inline::PageBreak:
                into.append_child("br");
                break;
            case Inline::Picture:
                WritePicture(into, piece);
                break;
            case Inline::Bookmark:
                if (WritesBookmark(piece.text) && ids_.insert(piece.text).second)
                    into.append_child("span").append_attribute("id") = piece.text.c_str();
                break;
            case Inline::NoteReference:
                break;
            }
        }
    }

    static void WriteText(pugi::xml_node into, const Inline& piece)
    {
        const RunFormat& format = piece.format;
        for (const auto& [on, name] : {std::pair{format.bold, "b"}, std::pair{format.italic, "i"},
                                       std::pair{format.underline, "u"}, std::pair{format.strike, "s"}})
            if (on)
                into = into.append_child(name);
        if (format.position == VerticalPosition::Superscript)
            into = into.append_child("sup");
        else if (format.position == VerticalPosition::Subscript)
            into = into.append_child("sub");
        into.append_child(pugi::node_pcdata).set_value(piece.text.c_str());
    }

    bool WritesBookmark(const std::string& name) const
    {
        return !choices_.ignoreLinks && document_.linkedBookmarks.count(name) && UsableId(name);
    }

    pugi::xml_node OpenLink(pugi::xml_node into, const Link& target)
    {
        pugi::xml_node link = into.append_child("a");
        if (!target.address.empty()) {
            link.append_attribute("href") = target.address.c_str();
        } else {
            link.append_attribute("href") = ("#" + target.bookmark).c_str();
            placeLinks_.push_back({link, target.bookmark});
        }
        return link;
    }

    // A link to a place the book does not hold keeps its text only.
    void DropLinksToNowhere()
    {
        for (const auto& [link, bookmark] : placeLinks_) {
            if (ids_.count(bookmark))
                continue;
            pugi::xml_node holder = link.parent();
            while (pugi::xml_node child = link.first_child())
                holder.insert_move_before(child, link);
            holder.remove_child(link);
        }
    }

    // A picture the book cannot show leaves its description.
    void WritePicture(pugi::xml_node into, const Inline& piece)
    {
        if (choices_.ignoreImages)
            return;
        const std::string path = BookPathOf(piece.text);
        if (path.empty()) {
            if (!piece.alt.empty())
                into.append_child(pugi::node_pcdata).set_value(piece.alt.c_str());
            return;
        }
        pugi::xml_node image = into.append_child("img");
        image.append_attribute("src") = path.c_str();
        image.append_attribute("alt") = piece.alt.c_str();
    }

    // A picture shown many times goes into the book once.
    std::string BookPathOf(const std::string& part)
    {
        if (part.empty())
            return "";
        const auto known = picturePaths_.find(part);
        if (known != picturePaths_.end())
            return known->second;
        std::optional<std::string> bytes = pictures_(part);
        const std::string path = bytes ? AddDocumentPicture(std::move(*bytes), part, content_) : "";
        picturePaths_[part] = path;
        return path;
    }

    void WriteNoteReference(pugi::xml_node block, const Inline& piece)
    {
        const auto& notes = piece.noteKind == NoteKind::Footnote ? document_.footnotes : document_.endnotes;
        const auto note = notes.find(piece.note);
        if (note == notes.end())
            return;
        // A page break in the note is none of the body's, and the body's waits for its next block.
        const bool bodyPageBreak = std::exchange(pageBreak_, false);
        WriteBlocks(content_.AddNote(block), note->second, Place::Note);
        pageBreak_ = bodyPageBreak;
    }

    const DocxDocument& document_;
    const DocxNumbering& numbering_;
    const DocxChoices& choices_;
    const DocxPictures& pictures_;
    PageContent& content_;

    bool pageBreak_ = false;
    std::map<std::pair<std::string, int>, int> counts_;
    std::set<std::string> ids_;
    std::vector<std::pair<pugi::xml_node, std::string>> placeLinks_;
    std::map<std::string, std::string> picturePaths_;
};

}  // namespace

void WriteDocx(const DocxDocument& document, const DocxNumbering& numbering, const DocxChoices& choices,
               const DocxPictures& pictures, PageContent& content)
{
    XhtmlWriter(document, numbering, choices, pictures, content).Write();
}

}  // namespace foliomake
