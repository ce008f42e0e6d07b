// Walks WordprocessingML as Word shows it: containers the reader has no use for (content
// controls, smart tags, insertions, math) are read through; deleted and moved-away text and field
// instructions are not; of markup-compatibility content only the chosen branch is read.
#include "docx/docx_body.h"

#include <QFile>
#include <QFileInfo>
#include <QString>
#include <climits>
#include <optional>
#include <string_view>
#include <utility>

#include "docx/docx_xml.h"
#include "errors.h"
#include "html/html_links.h"

namespace foliomake {
namespace {

// Deeper nesting than this is no document Word writes; it is left out rather than risk the stack.
constexpr int kDeepest = 200;
// Word nests fields a few deep (a page number in a link in a contents list); beyond this a
// damaged document's fields are read as instructions, which show nothing.
constexpr size_t kDeepestFields = 64;

// Elements whose content a reader never sees.
bool IsUnseen(std::string_view name)
{
    // Property elements are listed because the code that needs them fetches them by name; walking
    // into them would find nothing to show.
    static const std::string_view kUnseen[] = {"pPr",      "rPr",     "sectPr",      "tblPr",     "tblGrid",
                                               "trPr",     "tcPr",    "del",         "moveFrom",  "sdtPr",
                                               "sdtEndPr", "fldData", "customXmlPr", "smartTagPr"};
    for (const std::string_view unseen : kUnseen)
        if (name == unseen)
            return true;
    return false;
}

// Sets just the kind and the text. Callers fill in the format, note or alt text, and Add sets the
// link.
Inline Piece(Inline::Kind kind, std::string text = {})
{
    Inline piece;
    piece.kind = kind;
    piece.text = std::move(text);
    return piece;
}

// One value for each of the languages a run can name: eastAsianLanguage, bidiLanguage and
// language.
enum class Script { Other, EastAsian, RightToLeft };

// The script of the first letter of the text; nothing when it has none.
std::optional<Script> ScriptOfFirstLetter(const std::string& text)
{
    // Digits, blanks and punctuation are passed over, so "12. שלום" is right-to-left by its first
    // letter. Whole code points are tested, which lets rarer Han characters beyond U+FFFF count as
    // letters.
    for (const char32_t c : QString::fromUtf8(text).toUcs4()) {
        if (!QChar::isLetter(c))
            continue;
        switch (QChar::script(c)) {
        case QChar::Script_Han:
        case QChar::Script_Hiragana:
        case QChar::Script_Katakana:
        case QChar::Script_Hangul:
        case QChar::Script_Bopomofo:
            return Script::EastAsian;
        case QChar::Script_Arabic:
        case QChar::Script_Hebrew:
        case QChar::Script_Syriac:
        case QChar::Script_Thaana:
        case QChar::Script_Nko:
            return Script::RightToLeft;
        default:
            return Script::Other;
        }
    }
    return std::nullopt;
}

// What a HYPERLINK field instruction names: HYPERLINK "address" \l "bookmark" \o "tip".
struct FieldLink {
    bool isLink = false;
    std::string address;
    std::string bookmark;
};

FieldLink ReadFieldInstruction(const std::string& instruction)
{
    // Remembers the quotes because a quoted "\l" is plain text, while a bare \l is a switch.
    struct Token {
        std::string text;
        bool quoted = false;
    };
    std::vector<Token> tokens;
    for (size_t at = 0; at < instruction.size();) {
        if (instruction[at] == ' ' || instruction[at] == '\t') {
            ++at;
        } else if (instruction[at] == '"') {
            // A quote that is not closed takes the rest of the instruction as its text.
            const size_t end = instruction.find('"', at + 1);
            tokens.push_back({instruction.substr(at + 1, end == std::string::npos ? end : end - at - 1), true});
            at = end == std::string::npos ? instruction.size() : end + 1;
        } else {
            // A quote ends a bare word too, so \l"place" gives the switch and its value as two
            // tokens.
            const size_t end = instruction.find_first_of(" \t\"", at);
            tokens.push_back({instruction.substr(at, end == std::string::npos ? end : end - at), false});
            at = end == std::string::npos ? instruction.size() : end;
        }
    }
    FieldLink link;
    // The field's name is compared without regard to case; any other field gives isLink false.
    if (tokens.empty() || QString::fromStdString(tokens[0].text).toUpper() != "HYPERLINK")
        return link;
    link.isLink = true;
    for (size_t i = 1; i < tokens.size(); ++i) {
        const Token& token = tokens[i];
        const bool isSwitch = !token.quoted && token.text.size() == 2 && token.text[0] == '\\';
        // These three switches have a value, which is stepped over so that it is not taken for the
        // address: HYPERLINK \o "tip" "a.htm" gives "a.htm". From HYPERLINK "a.htm" \l "b" come
        // the address "a.htm" and the bookmark "b". Other switches are skipped alone.
        if (isSwitch && (token.text[1] == 'l' || token.text[1] == 'o' || token.text[1] == 't')) {
            if (token.text[1] == 'l' && i + 1 < tokens.size())
                link.bookmark = tokens[i + 1].text;
            ++i;
        } else if (!isSwitch && link.address.empty()) {
            link.address = token.text;
        }
    }
    return link;
}

// Reads one part of the package into the shared document. Blocks lead to paragraphs, inlines, runs
// and graphics, and a text box in a graphic leads back to blocks, so the current paragraph, run
// and link are saved and restored around nested content. Text and other pieces pass through Add,
// which drops them while a field's instruction is open and otherwise gives them their link.
// Relationship ids belong to one part, so each part needs its own reader.
class PartReader {
public:
    PartReader(const DocxStyles& styles, const Relationships& relationships, const QString& documentPath,
               DocxDocument& document)
        : styles_(styles), relationships_(relationships), documentPath_(documentPath), document_(document)
    {
    }

    void ReadBlocks(const pugi::xml_node& container, std::vector<Block>& into, int depth)
    {
        if (depth > kDeepest)
            return;
        // Appends in document order, and reads an unknown container as though its children stood
        // in its place.
        for (pugi::xml_node child : container.children()) {
            const std::string_view name = LocalNameOf(child);
            if (name.empty()) {
                continue;
            } else if (name == "p") {
                Paragraph paragraph = ReadParagraph(child, depth);
                // A paragraph that shows nothing is dropped, but a bookmark counts as an inline,
                // so a place that links may lead to survives.
                if (!paragraph.inlines.empty() || !paragraph.textBoxes.empty() || paragraph.pageBreakBefore)
                    into.push_back({std::move(paragraph)});
            } else if (name == "tbl") {
                Table table = ReadTable(child, depth);
                if (!table.rows.empty())
                    into.push_back({std::move(table)});
            } else if (name == "bookmarkStart") {
                // A place between paragraphs is the start of the next one.
                pendingBookmarks_.push_back(AttributeNamed(child, "name"));
            } else if (name == "AlternateContent") {
                ReadBlocks(ChosenBranch(child), into, depth + 1);
            } else if (!IsUnseen(name)) {
                ReadBlocks(child, into, depth + 1);
            }
        }
    }

    void ReadNotes(const pugi::xml_node& notes, NoteKind kind)
    {
        std::map<long, std::vector<Block>>& into =
            kind == NoteKind::Footnote ? document_.footnotes : document_.endnotes;
        // Each note is kept under its id, the key by which a NoteReference finds it.
        for (pugi::xml_node note : notes.children()) {
            if (!LocalNameIs(note, kind == NoteKind::Footnote ? "footnote" : "endnote"))
                continue;
            // Separators and continuation notices are Word's page furniture, not notes.
            const std::string type = AttributeNamed(note, "type");
            if (!type.empty() && type != "normal")
                continue;
            std::vector<Block> blocks;
            // Goes through ReadBlocks like the body, so a note may hold tables, pictures and
            // links.
            ReadBlocks(note, blocks, 1);
            // Read with the same bounds as the id of a reference in ReadRunContent, so that both
            // come to the same key.
            into[NumberNamed(note, "id", LONG_MIN, LONG_MAX)] = std::move(blocks);
        }
    }

private:
    // The paragraph being read, its style, and the last link its pieces took.
    struct ParagraphState {
        Paragraph* paragraph = nullptr;
        std::string style;
        // Serials start at 1, so -1 matches no link and the first linked piece of a paragraph
        // enters its link in the list.
        int linkSerial = -1;
    };

    // A link being read: its serial tells the pieces of one link from those of the next.
    struct ActiveLink {
        // Two neighbouring links to the same address have different serials and so stay two links.
        int serial;
        Link link;
    };

    // An open complex field, kept from its "begin" to its "end". inResult turns true at
    // "separate"; linking tells that the field replaced link_, with outerLink holding what to put
    // back.
    struct Field {
        std::string instruction;
        bool inResult = false;
        bool linking = false;
        std::optional<ActiveLink> outerLink;
    };

    Paragraph ReadParagraph(const pugi::xml_node& element, int depth)
    {
        Paragraph paragraph;
        const pugi::xml_node properties = ChildNamed(element, "pPr");
        std::string style = AttributeNamed(ChildNamed(properties, "pStyle"), "val");
        if (style.empty())
            style = styles_.defaultParagraphStyle();
        paragraph.headingLevel = styles_.HeadingLevel(style);
        // A level of 0 means no heading. Just such a paragraph can be a list item, and its own
        // list reference goes before that of its style.
        if (paragraph.headingLevel == 0)
            paragraph.list = ReadListReference(properties).value_or(styles_.ListOf(style));
        paragraph.pageBreakBefore = IsOn(ChildNamed(properties, "pageBreakBefore"));

        // When this paragraph is in a text box, its anchor is still being read and has to become
        // current again afterwards.
        const ParagraphState outer = current_;
        current_ = {&paragraph, style, -1};
        // Add writes to the current paragraph, so current_ has to be set before the waiting
        // bookmarks are placed at its start.
        for (const std::string& name : pendingBookmarks_)
            Add(Piece(Inline::Bookmark, name));
        // Emptied before the inlines are read, or a text box among them would take the same
        // bookmarks once more.
        pendingBookmarks_.clear();
        ReadInlines(element, depth + 1);
        current_ = outer;
        return paragraph;
    }

    // Rows and cells may stand inside content controls and other containers.
    static void CollectNamed(const pugi::xml_node& container, const char* name, std::vector<pugi::xml_node>& into,
                             int depth)
    {
        if (depth > kDeepest)
            return;
        // A match is not searched further, and the search does not enter a "tbl" or "p", so the
        // rows of a table inside a cell stay with that inner table.
        for (pugi::xml_node child : container.children()) {
            const std::string_view local = LocalNameOf(child);
            if (local == name)
                into.push_back(child);
            else if (local == "AlternateContent")
                CollectNamed(ChosenBranch(child), name, into, depth + 1);
            else if (!local.empty() && !IsUnseen(local) && local != "tbl" && local != "p")
                CollectNamed(child, name, into, depth + 1);
        }
    }

    // Cells merged across columns span them; a cell that continues the one above (w:vMerge) is
    // that cell's next row, and whatever it holds joins it.
    Table ReadTable(const pugi::xml_node& element, int depth)
    {
        // Goes row by row, counting grid columns, since cells are matched with those above by
        // column and not by their place in the row. With a "restart" at column 0 in row 0,
        // merging[0] is {0, 0}; a continuing cell at column 0 in row 1 then raises that cell's row
        // count and adds no cell of its own.
        Table table;
        std::map<long, std::pair<size_t, size_t>> merging;  // column -> the row and cell merged down from
        std::vector<pugi::xml_node> rows;
        CollectNamed(element, "tr", rows, depth + 1);
        for (const pugi::xml_node& rowElement : rows) {
            TableRow row;
            // Columns left free at the row's start make no cell, but they must be counted or the
            // cells after them would match the wrong ones above.
            long column = NumberNamed(ChildNamed(ChildNamed(rowElement, "trPr"), "gridBefore"), "val", 0, 1000);
            std::vector<pugi::xml_node> cells;
            CollectNamed(rowElement, "tc", cells, depth + 1);
            for (const pugi::xml_node& cellElement : cells) {
                const pugi::xml_node properties = ChildNamed(cellElement, "tcPr");
                TableCell cell;
                cell.columns = static_cast<int>(NumberNamed(ChildNamed(properties, "gridSpan"), "val", 1, 1000));
                ReadBlocks(cellElement, cell.blocks, depth + 1);
                // Kept apart because the cell may be moved into the row before the column
                // advances.
                const int span = cell.columns;
                const pugi::xml_node merge = ChildNamed(properties, "vMerge");
                // A vMerge without a value continues the merge; "restart" begins a new one.
                const bool restarts = merge && std::string(AttributeNamed(merge, "val")) == "restart";
                const auto above = merging.find(column);
                if (merge && !restarts && above != merging.end()) {
                    // Found by index, because table.rows may move its rows in memory as it grows.
                    TableCell& first = table.rows[above->second.first].cells[above->second.second];
                    ++first.rows;
                    for (Block& block : cell.blocks)
                        first.blocks.push_back(std::move(block));
                } else {
                    // The row is appended after its cells, so table.rows.size() is the index it is
                    // going to have. A cell that is not merged ends the merge in its column, and
                    // one that continues with nothing above it stands as an ordinary cell.
                    if (restarts)
                        merging[column] = {table.rows.size(), row.cells.size()};
                    else
                        merging.erase(column);
                    row.cells.push_back(std::move(cell));
                }
                // Advances for cells that joined the one above as well, keeping the rest of the
                // row in its columns.
                column += span;
            }
            // Appended even when all its cells joined those above, because the indexes in merging
            // count such rows too.
            table.rows.push_back(std::move(row));
        }
        return table;
    }

    void ReadInlines(const pugi::xml_node& container, int depth)
    {
        if (depth > kDeepest)
            return;
        for (pugi::xml_node child : container.children()) {
            const std::string_view name = LocalNameOf(child);
            // Blocks are not read in the middle of a line; those of a text box come in through
            // ReadTextBox.
            if (name.empty() || name == "p" || name == "tbl")
                continue;
            if (name == "r") {
                ReadRun(child, depth + 1);
            } else if (name == "hyperlink") {
                // The address counts just when the relationship is external. Without one the
                // anchor alone can still make a link inside the document.
                const Relationship* target = RelationshipOf(AttributeNamed(child, "id"));
                ReadLinked(child,
                           LinkTo(target && target->external ? target->target : "", AttributeNamed(child, "anchor")),
                           depth + 1);
            } else if (name == "fldSimple") {
                // The simple form of a field has its instruction in an attribute and its result as
                // children, so it needs no entry in fields_.
                const FieldLink field = ReadFieldInstruction(AttributeNamed(child, "instr"));
                if (field.isLink)
                    ReadLinked(child, LinkTo(field.address, field.bookmark), depth + 1);
                else
                    ReadInlines(child, depth + 1);
            } else if (name == "bookmarkStart") {
                Add(Piece(Inline::Bookmark, AttributeNamed(child, "name")));
            } else if (name == "AlternateContent") {
                ReadInlines(ChosenBranch(child), depth + 1);
            } else if (!IsUnseen(name)) {
                ReadInlines(child, depth + 1);
            }
        }
    }

    // Reads the children under the given link and then puts the outer one back. Without a link the
    // text is still read, but unlinked, even inside another link.
    void ReadLinked(const pugi::xml_node& element, const std::optional<Link>& link, int depth)
    {
        const std::optional<ActiveLink> outer = link_;
        SetLink(link);
        ReadInlines(element, depth);
        link_ = outer;
    }

    void SetLink(const std::optional<Link>& link)
    {
        link_.reset();
        if (!link)
            return;
        link_ = ActiveLink{++linkSerial_, *link};
        // Noted for the whole document, so that it is known which bookmarks are the target of a
        // link.
        if (!link->bookmark.empty())
            document_.linkedBookmarks.insert(link->bookmark);
    }

    const Relationship* RelationshipOf(const std::string& id) const
    {
        // An empty or unknown id gives null. The pointer leads into relationships_ and holds as
        // long as that map does.
        const auto found = relationships_.find(id);
        return id.empty() || found == relationships_.end() ? nullptr : &found->second;
    }

    // A link as the safe-link rules allow it: an outside address, or a place in the document.
    std::optional<Link> LinkTo(const std::string& address, const std::string& bookmark) const
    {
        // A bookmark alone is a place in this document and needs no judging; with neither there is
        // no link.
        if (address.empty())
            return bookmark.empty() ? std::nullopt : std::optional<Link>(Link{"", bookmark});
        // Address and bookmark are judged as one: "a.htm" and "b" as "a.htm#b". A verdict of
        // Fragment turns back into a bookmark, and any verdict but the two below leaves the text
        // without a link.
        const LinkTarget target = JudgeLink(bookmark.empty() ? address : address + "#" + bookmark, documentPath_);
        if (target.kind == LinkTarget::Outside)
            return Link{target.value, ""};
        if (target.kind == LinkTarget::Fragment)
            return Link{"", target.value};
        return std::nullopt;
    }

    void ReadRun(const pugi::xml_node& run, int depth)
    {
        if (!current_.paragraph)
            return;
        const pugi::xml_node properties = ChildNamed(run, "rPr");
        const RunProperties resolved =
            styles_.Resolve(ReadRunProperties(properties), AttributeNamed(ChildNamed(properties, "rStyle"), "val"),
                            current_.style, current_.paragraph->headingLevel == 0);
        // A property that neither the run nor its styles settle is off, and the position is the
        // baseline.
        RunFormat format;
        format.bold = resolved.bold.value_or(false);
        format.italic = resolved.italic.value_or(false);
        format.underline = resolved.underline.value_or(false);
        format.strike = resolved.strike.value_or(false);
        format.position = resolved.position.value_or(VerticalPosition::Baseline);
        // run_ points at a local value, so it must be put back before this returns. The outer
        // value matters when a text box inside one run brings runs of its own.
        const RunProperties* outer = run_;
        run_ = &resolved;
        ReadRunContent(run, format, depth);
        run_ = outer;
    }

    void ReadRunContent(const pugi::xml_node& container, const RunFormat& format, int depth)
    {
        if (depth > kDeepest)
            return;
        // Unlike in ReadInlines, a child with no branch here is skipped and not read through.
        for (pugi::xml_node child : container.children()) {
            const std::string_view name = LocalNameOf(child);
            if (name == "t") {
                AddText(child.text().get(), format);
            } else if (name == "tab" || name == "ptab") {
                AddText("\t", format);
            } else if (name == "br") {
                // A break of any type other than "page" becomes a line break.
                Add(Piece(std::string(AttributeNamed(child, "type")) == "page" ? Inline::PageBreak
                                                                               : Inline::LineBreak));
            } else if (name == "cr") {
                Add(Piece(Inline::LineBreak));
            } else if (name == "noBreakHyphen") {
                AddText("\u2011", format);
            } else if (name == "softHyphen") {
                AddText("\u00AD", format);
            } else if (name == "drawing" || name == "pict" || name == "object") {
                // Shared through one graphic, so that a description found in one element reaches
                // the picture in another.
                std::string alt;
                ReadGraphic(child, alt, depth + 1);
            } else if (name == "footnoteReference" || name == "endnoteReference") {
                Inline reference = Piece(Inline::NoteReference);
                reference.noteKind = name == "footnoteReference" ? NoteKind::Footnote : NoteKind::Endnote;
                reference.note = NumberNamed(child, "id", LONG_MIN, LONG_MAX);
                Add(std::move(reference));
            } else if (name == "fldChar") {
                ReadFieldCharacter(AttributeNamed(child, "fldCharType"));
            } else if (name == "instrText") {
                // Word may split an instruction over several runs, so the parts are joined here
                // and read at "separate". They go to the innermost open field, and once its result
                // has begun nothing more is added.
                if (fieldsBeyondDepth_ == 0 && !fields_.empty() && !fields_.back().inResult)
                    fields_.back().instruction += child.text().get();
            } else if (name == "ruby") {
                // The text the annotation is over; the annotation itself has no place in a line.
                ReadInlines(ChildNamed(child, "rubyBase"), depth + 1);
            } else if (name == "AlternateContent") {
                ReadRunContent(ChosenBranch(child), format, depth + 1);
            }
        }
    }

    // A complex field: its instruction between "begin" and "separate" shows nothing; its result
    // up to "end" is text, linked when the field is a hyperlink.
    void ReadFieldCharacter(const std::string& type)
    {
        if (type == "begin") {
            // Past the limit the fields are just counted, and "separate" is ignored for them. The
            // count lets each "end" be matched with its own "begin", so the fields still on the
            // stack close at the right place.
            if (fieldsBeyondDepth_ > 0 || fields_.size() >= kDeepestFields) {
                ++fieldsBeyondDepth_;
                return;
            }
            fields_.emplace_back();
            // Counts the open fields whose "separate" has not come. The result of a field nested
            // in another's instruction therefore stays hidden, since the outer one still counts.
            ++fieldsInInstruction_;
        } else if (type == "separate") {
            // A "separate" without a field, or a second one for the same field, changes nothing;
            // counting down twice would upset the balance that Hidden relies on.
            if (fieldsBeyondDepth_ > 0 || fields_.empty() || fields_.back().inResult)
                return;
            Field& field = fields_.back();
            field.inResult = true;
            --fieldsInInstruction_;
            const FieldLink link = ReadFieldInstruction(field.instruction);
            if (link.isLink) {
                field.linking = true;
                // Saved before SetLink overwrites it. The link then lasts until "end", even across
                // paragraphs, as fields_ and link_ are not tied to one.
                field.outerLink = link_;
                SetLink(LinkTo(link.address, link.bookmark));
            }
        } else if (type == "end") {
            if (fieldsBeyondDepth_ > 0) {
                --fieldsBeyondDepth_;
                return;
            }
            if (fields_.empty())
                return;
            // A field may end without a "separate". Its instruction closes here then, or
            // everything after it would stay hidden.
            if (!fields_.back().inResult)
                --fieldsInInstruction_;
            // Fields that are no links left link_ alone and must not put back an empty outerLink.
            if (fields_.back().linking)
                link_ = fields_.back().outerLink;
            fields_.pop_back();
        }
    }

    // Pictures and text boxes of a drawing, a VML picture or an embedded object.
    void ReadGraphic(const pugi::xml_node& container, std::string& alt, int depth)
    {
        if (depth > kDeepest)
            return;
        for (pugi::xml_node child : container.children()) {
            const std::string_view name = LocalNameOf(child);
            if (name.empty())
                continue;
            if (name == "docPr" || name == "cNvPr") {
                const std::string description = AttributeNamed(child, "descr");
                // An empty description does not wipe out one found earlier.
                if (!description.empty())
                    alt = description;
            } else if (name == "blip") {
                AddPicture(AttributeNamed(child, "embed"), alt);
            } else if (name == "imagedata") {
                // For a VML picture the first that is not empty wins: a description already found,
                // the enclosing shape's "alt", then the image's own title.
                const std::string shapeAlt = AttributeNamed(container, "alt");
                AddPicture(AttributeNamed(child, "id"), !alt.empty()        ? alt
                                                        : !shapeAlt.empty() ? shapeAlt
                                                                            : AttributeNamed(child, "title"));
            } else if (name == "txbxContent") {
                ReadTextBox(child, depth + 1);
            } else if (name == "AlternateContent") {
                ReadGraphic(ChosenBranch(child), alt, depth + 1);
            } else {
                // Pictures lie several levels down, in groups and frames, so whatever has no
                // branch is searched too.
                ReadGraphic(child, alt, depth + 1);
            }
        }
    }

    void AddPicture(const std::string& id, const std::string& alt)
    {
        const Relationship* picture = RelationshipOf(id);
        Inline piece = Piece(Inline::Picture);
        // A picture that is linked from outside, unknown or of another type keeps an empty text;
        // the piece is still added with its alt text.
        if (picture && !picture->external && picture->type == "image")
            piece.text = picture->target;
        piece.alt = BookText(alt.c_str());
        Add(std::move(piece));
    }

    // A text box's blocks follow the paragraph it is anchored in.
    void ReadTextBox(const pugi::xml_node& content, int depth)
    {
        if (!current_.paragraph)
            return;
        // The box's blocks go to the paragraph that is current now, before reading them makes
        // others current.
        Paragraph& anchor = *current_.paragraph;
        const ParagraphState outer = current_;
        const std::optional<ActiveLink> outerLink = link_;
        // The anchor's link does not reach into the box; it is put back for what follows in the
        // anchor.
        link_.reset();
        ReadBlocks(content, anchor.textBoxes, depth);
        current_ = outer;
        link_ = outerLink;
    }

    // True within an open instruction at any level, and within fields nested too deep to be
    // followed.
    bool Hidden() const { return fieldsInInstruction_ > 0 || fieldsBeyondDepth_ > 0; }

    void AddText(const char* text, const RunFormat& format)
    {
        // Tested here as well as in Add, so that hidden text cannot set the document's language.
        if (Hidden() || !*text)
            return;
        Inline piece = Piece(Inline::Text, BookText(text));
        piece.format = format;
        TakeLanguage(piece.text);
        Add(std::move(piece));
    }

    // The document's language is that of its first words that have one.
    void TakeLanguage(const std::string& text)
    {
        if (!document_.language.empty() || !run_)
            return;
        // Text without letters says nothing about the language, so the next text is tried.
        const std::optional<Script> script = ScriptOfFirstLetter(text);
        if (!script)
            return;
        // When the run names no language for this script the result stays empty, and later text
        // gets another chance.
        document_.language = *script == Script::EastAsian     ? run_->eastAsianLanguage
                             : *script == Script::RightToLeft ? run_->bidiLanguage
                                                              : run_->language;
    }

    void Add(Inline piece)
    {
        if (!current_.paragraph || Hidden())
            return;
        Paragraph& paragraph = *current_.paragraph;
        if (link_) {
            // Enters the link in the paragraph's list at its first piece there. A link that goes
            // on into the next paragraph, or resumes after an inner one, is entered again, so the
            // last entry is the right one for this piece.
            if (current_.linkSerial != link_->serial) {
                paragraph.links.push_back(link_->link);
                current_.linkSerial = link_->serial;
            }
            piece.link = static_cast<int>(paragraph.links.size()) - 1;
        }
        // Word often splits a word between runs. Neighbouring text of the same format and link is
        // joined into one piece, while a bookmark or break in between keeps it apart.
        if (piece.kind == Inline::Text && !paragraph.inlines.empty()) {
            Inline& last = paragraph.inlines.back();
            if (last.kind == Inline::Text && last.format == piece.format && last.link == piece.link) {
                last.text += piece.text;
                return;
            }
        }
        paragraph.inlines.push_back(std::move(piece));
    }

    const DocxStyles& styles_;
    const Relationships& relationships_;
    const QString documentPath_;
    DocxDocument& document_;

    ParagraphState current_;
    // Null outside a run; TakeLanguage reads the languages from it.
    const RunProperties* run_ = nullptr;
    // Bookmarks met between paragraphs, waiting for the next paragraph to begin.
    std::vector<std::string> pendingBookmarks_;
    std::optional<ActiveLink> link_;
    // Just counts up and is not put back with link_, so a serial is not used twice within a part.
    int linkSerial_ = 0;
    std::vector<Field> fields_;
    // How many entries of fields_ have not reached their result; it has to change along with them.
    int fieldsInInstruction_ = 0;
    size_t fieldsBeyondDepth_ = 0;
};

}  // namespace

DocxDocument ReadDocxContent(const DocxPackage& package, const std::string& mainPart,
                             const Relationships& mainRelationships, const DocxStyles& styles)
{
    DocxDocument document;
    // Links are judged against the document's own place, hence an absolute path.
    const QString documentPath = QFileInfo(QFile::decodeName(package.path().c_str())).absoluteFilePath();
    {
        // The block frees the main part's tree before the notes are loaded, so the two are not in
        // memory together. The body also goes first so that its words set the language before
        // those of the notes.
        XmlPart main;
        if (!package.ReadXml(mainPart, main))
            throw ConversionError("cannot read the Word document " + package.path() + ": its main document " +
                                  mainPart + " is missing");
        PartReader(styles, mainRelationships, documentPath, document)
            .ReadBlocks(ChildNamed(main.document.document_element(), "body"), document.body, 0);
    }
    for (const auto& [kind, type] :
         {std::pair{NoteKind::Footnote, "footnotes"}, std::pair{NoteKind::Endnote, "endnotes"}}) {
        // Notes are optional, so a part that cannot be read is passed over, whereas a missing main
        // part is an error. The notes are read with their own part's relationships, because the
        // same id can mean something else in the main part.
        const std::string part = TargetOfType(mainRelationships, type);
        XmlPart notes;
        if (package.ReadXml(part, notes))
            PartReader(styles, package.RelationshipsOf(part), documentPath, document)
                .ReadNotes(notes.document.document_element(), kind);
    }
    return document;
}

}  // namespace foliomake
