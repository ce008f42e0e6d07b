// RTF keeps its state per group: each { copies the formatting in force, each } restores what was
// there before. Here that state is one small struct pushed and popped with the groups, so that
// emphasis, fonts, table depth, the \ucN count and the destination of the text all end with their
// group. Groups nested deeper than the stack allows are read as part of the group at that depth.
#include "rtf/rtf_reader.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "errors.h"
#include "input_file.h"
#include "content_budget.h"
#include "pictures/picture_reader.h"
#include "rtf/rtf_code_pages.h"
#include "rtf/rtf_flow.h"
#include "rtf/rtf_language.h"
#include "rtf/rtf_picture.h"
#include "rtf/rtf_tokens.h"
#include "rtf/rtf_words.h"

namespace foliomake {
namespace {

constexpr size_t kDeepestGroup = 1000;
// Text bytes are decoded in pieces of this size at most, so that no text is held many times whole.
constexpr size_t kLongestPiece = 64 * 1024;
// Longer than any title a book shows, or description a picture has.
constexpr size_t kLongestTitle = 1000;
// Longer than any name of a shape's property.
constexpr size_t kLongestPropertyName = 64;
constexpr char32_t kReplacement = 0xFFFD;

enum class Destination : unsigned char {
    Body,            // the document's text
    Note,            // the group of a footnote
    Title,           // the title among the document information
    ListText,        // a list item's marker, as written for readers that know no lists
    Info,            // the document information, of which only the title is read
    FontTable,       // the fonts and their code pages
    NestTableProps,  // a nested row's properties, which end it with \nestrow
    Picture,         // a picture's data (\pict)
    Properties,      // a picture's or shape's properties (\picprop, \shpinst)
    PropertyName,    // the name of one (\sn)
    Description,     // the value of a description (\sv of wzDescription)
    ShapePicture,    // the value of a shape's picture (\sv of pib), which holds its \pict
    Skip,            // anything else that is no text: styles, fields' instructions
};

struct GroupState {
    Destination destination = Destination::Body;
    unsigned char emphasis = 0;     // RtfEmphasis bits
    unsigned char unicodeSkip = 1;  // \ucN: the characters that stand in for each \uN
    bool inTable = false;           // \intbl
    unsigned char tableDepth = 0;   // \itapN
    int font = -1;                  // \fN; -1 for the default font
    unsigned short language = 0;    // \langN; 0 for the document's default
    unsigned short eastAsianLanguage = 0;  // \langfeN
};

// Whether text under the two states goes to the same place in the same form.
bool SameText(const GroupState& a, const GroupState& b)
{
    return a.destination == b.destination && a.emphasis == b.emphasis && a.inTable == b.inTable &&
           a.tableDepth == b.tableDepth && a.font == b.font && a.language == b.language &&
           a.eastAsianLanguage == b.eastAsianLanguage;
}

bool CarriesText(Destination destination)
{
    return destination == Destination::Body || destination == Destination::Note ||
           destination == Destination::Title || destination == Destination::ListText ||
           destination == Destination::PropertyName || destination == Destination::Description;
}

bool IsFlow(Destination destination)
{
    return destination == Destination::Body || destination == Destination::Note;
}

int TableDepth(const GroupState& state)
{
    return state.tableDepth > 0 ? state.tableDepth : state.inTable ? 1 : 0;
}

// \nestcell and \nestrow end a cell or row of a nested table, at the paragraph's depth.
int NestedLevel(const GroupState& state)
{
    return std::max(TableDepth(state), 2);
}

// A 16-bit character XML 1.0 may hold: no control character but tab and line ends, no U+FFFE or
// U+FFFF.
bool IsXmlCharacter(long c)
{
    return (c >= 0x20 && c <= 0xFFFD) || c == 0x9 || c == 0xA || c == 0xD;
}

unsigned short LanguageCode(long parameter)
{
    return parameter > 0 && parameter <= 0xFFFF ? static_cast<unsigned short>(parameter) : 0;
}

void AppendUtf8(std::string& text, char32_t c)
{
    if (c < 0x80) {
        text += static_cast<char>(c);
    } else if (c < 0x800) {
        text += static_cast<char>(0xC0 | (c >> 6));
        text += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        text += static_cast<char>(0xE0 | (c >> 12));
        text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        text += static_cast<char>(0xF0 | (c >> 18));
        text += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::string_view Trimmed(std::string_view text)
{
    const size_t start = text.find_first_not_of(" \t");
    if (start == std::string_view::npos)
        return {};
    return text.substr(start, text.find_last_not_of(" \t") + 1 - start);
}

class RtfDocument {
public:
    RtfDocument(std::string_view rtf, const std::string& path, bool ignoreImages, PageContent& content)
        : tokens_(rtf), content_(content), ignoreImages_(ignoreImages), budget_("the RTF document " + path),
          body_(content.body(), budget_)
    {
        groups_.reserve(kDeepestGroup);
        groups_.emplace_back();
    }

    void Read()
    {
        for (RtfToken token = tokens_.Next(); token.kind != RtfToken::End; token = tokens_.Next()) {
            const bool ignorable = std::exchange(ignorable_, false);
            if (token.kind == RtfToken::GroupStart)
                StartGroup();
            else if (token.kind == RtfToken::GroupEnd)
                EndGroup();
            else if (token.kind == RtfToken::Text)
                AddText(token.text);
            else if (fallbackLeft_ > 0)
                --fallbackLeft_;  // a control word or symbol standing in for a \uN character
            else if (token.kind == RtfToken::Word)
                ApplyWord(token, ignorable);
            else if (token.kind == RtfToken::Symbol)
                ApplySymbol(token.value);
            else if (token.kind == RtfToken::HexByte)
                AddBytes(std::string_view(reinterpret_cast<const char*>(&token.value), 1));
            else if (token.kind == RtfToken::Binary && State().destination == Destination::Picture && picture_)
                picture_->AddBinary(token.text);
        }
        FlushBytes();
        if (picture_)
            PlacePicture();
        if (note_)
            EndNote();
        body_.Finish();
        content_.SetTitle(QString::fromStdString(title_));
        const std::string language = tally_.Leading();
        content_.SetLanguage(QString::fromStdString(language.empty() ? LcidLanguageTag(defaultLanguage_) : language));
    }

private:
    GroupState& State() { return groups_.back(); }
    RtfFlow& Flow() { return note_ ? *note_ : body_; }

    void StartGroup()
    {
        // A brace ends the characters standing in for a \uN character.
        fallbackLeft_ = 0;
        if (groups_.size() == kDeepestGroup)
            ++overflow_;
        else
            groups_.push_back(groups_.back());
    }

    void EndGroup()
    {
        fallbackLeft_ = 0;
        if (overflow_ > 0) {
            --overflow_;
            return;
        }
        if (groups_.size() == 1)
            return;
        FlushBytes();
        const Destination ended = State().destination;
        groups_.pop_back();
        if (ended == State().destination)
            return;
        if (ended == Destination::Note)
            EndNote();
        else if (ended == Destination::ListText)
            AddMarker();
        // A shape's picture waits for the end of the shape's properties, which may describe it later.
        else if (ended == Destination::Picture && State().destination != Destination::ShapePicture)
            PlacePicture();
        else if (ended == Destination::Properties && IsFlow(State().destination) && picture_)
            PlacePicture();
    }

    void ApplyWord(const RtfToken& token, bool ignorable)
    {
        GroupState& group = State();
        if (group.destination == Destination::Skip)
            return;
        const RtfWord word = RtfWordMeaning(token.word);
        // \* marks a destination that readers who do not know it pass over, text and all; a word
        // this reader knows keeps its meaning (\*\cs7 applies a character style to the text).
        if (ignorable && word.action == RtfAction::None) {
            group.destination = Destination::Skip;
            return;
        }
        switch (group.destination) {
        case Destination::FontTable:
            ApplyFontWord(word.action, token);
            return;
        case Destination::Info:
            if (word.action == RtfAction::Title)
                group.destination = Destination::Title;
            return;
        case Destination::NestTableProps:
            if (word.action == RtfAction::NestRow)
                EndRow(NestedLevel(group));
            return;
        case Destination::Picture:
            if (word.action == RtfAction::ShapeProperties)
                group.destination = Destination::Properties;
            else if (word.action == RtfAction::Skipped)
                group.destination = Destination::Skip;
            return;
        case Destination::Properties:
            ApplyPropertyWord(word.action, group);
            return;
        case Destination::ShapePicture:
            if (word.action == RtfAction::Picture)
                StartPicture(group);
            return;
        default:
            break;
        }
        Apply(word, token, group);
    }

    // Of a picture's or shape's properties, the description and a shape's picture are read.
    void ApplyPropertyWord(RtfAction action, GroupState& group)
    {
        if (action == RtfAction::ShapeProperty) {
            propertyName_.clear();
        } else if (action == RtfAction::PropertyName) {
            propertyName_.clear();
            group.destination = Destination::PropertyName;
        } else if (action == RtfAction::PropertyValue && propertyName_ == "wzDescription") {
            description_.clear();
            group.destination = Destination::Description;
        } else if (action == RtfAction::PropertyValue) {
            group.destination = propertyName_ == "pib" ? Destination::ShapePicture : Destination::Skip;
        }
    }

    void ApplyFontWord(RtfAction action, const RtfToken& token)
    {
        if (!token.hasParameter)
            return;
        if (action == RtfAction::Font)
            fonts_.Describe(token.parameter);
        else if (action == RtfAction::FontCharset)
            fonts_.SetCharset(token.parameter);
        else if (action == RtfAction::FontCodePage)
            fonts_.SetCodePage(token.parameter);
    }

    void Apply(const RtfWord& word, const RtfToken& token, GroupState& group)
    {
        const bool on = !token.hasParameter || token.parameter != 0;
        switch (word.action) {
        case RtfAction::CodePage:
            fonts_.SetAnsiCodePage(word.value ? static_cast<long>(word.value) : token.parameter);
            break;
        case RtfAction::DefaultFont:
            fonts_.SetDefaultFont(token.parameter);
            break;
        case RtfAction::DefaultLanguage:
            defaultLanguage_ = LanguageCode(token.parameter);
            break;
        case RtfAction::DefaultEastAsianLanguage:
            defaultEastAsianLanguage_ = LanguageCode(token.parameter);
            break;
        case RtfAction::FontTable:
            group.destination = Destination::FontTable;
            break;
        case RtfAction::Info:
            group.destination = Destination::Info;
            break;
        case RtfAction::Title:
            group.destination = Destination::Title;
            break;
        case RtfAction::Footnote:
            StartNote(group);
            break;
        case RtfAction::ListText:
            if (IsFlow(group.destination))
                group.destination = Destination::ListText;
            break;
        case RtfAction::NestTableProps:
            group.destination = Destination::NestTableProps;
            break;
        case RtfAction::Skipped:
            group.destination = Destination::Skip;
            break;
        case RtfAction::Picture:
            StartPicture(group);
            break;
        case RtfAction::ShapeProperties:
            StartShapeProperties(group);
            break;
        case RtfAction::Shape:
            // A shape in the text; those of a group shape stand in its properties.
            if (IsFlow(group.destination))
                shapePictureRead_ = false;
            break;
        case RtfAction::ShapeResult:
            if (shapePictureRead_)
                group.destination = Destination::Skip;
            break;
        case RtfAction::Bold:
            SetEmphasis(group, kBold, on);
            break;
        case RtfAction::Italic:
            SetEmphasis(group, kItalic, on);
            break;
        case RtfAction::Underline:
            SetEmphasis(group, kUnderline, on);
            break;
        case RtfAction::UnderlineOff:
            SetEmphasis(group, kUnderline, false);
            break;
        case RtfAction::Strike:
            SetEmphasis(group, kStrike, on);
            break;
        case RtfAction::Superscript:
            SetPosition(group, on ? kSuperscript : 0);
            break;
        case RtfAction::Subscript:
            SetPosition(group, on ? kSubscript : 0);
            break;
        case RtfAction::Baseline:
            SetPosition(group, 0);
            break;
        // \upN and \dnN raise and lower by N half-points, 6 when N is not given.
        case RtfAction::Up:
        case RtfAction::Down: {
            const long raised = (token.hasParameter ? token.parameter : 6) * (word.action == RtfAction::Up ? 1 : -1);
            SetPosition(group, raised > 0 ? kSuperscript : raised < 0 ? kSubscript : 0);
            break;
        }
        case RtfAction::Plain:
            group.emphasis = 0;
            group.font = -1;
            group.language = 0;
            group.eastAsianLanguage = 0;
            break;
        case RtfAction::Font:
            if (token.hasParameter)
                group.font = static_cast<int>(token.parameter);
            break;
        case RtfAction::Language:
            group.language = LanguageCode(token.parameter);
            break;
        case RtfAction::EastAsianLanguage:
            group.eastAsianLanguage = LanguageCode(token.parameter);
            break;
        case RtfAction::UnicodeSkip:
            if (token.hasParameter && token.parameter >= 0 && token.parameter <= 255)
                group.unicodeSkip = static_cast<unsigned char>(token.parameter);
            break;
        case RtfAction::Unicode:
            if (token.hasParameter)
                AddUnicode(token.parameter);
            break;
        case RtfAction::ParagraphDefaults:
            group.inTable = false;
            group.tableDepth = 0;
            break;
        case RtfAction::InTable:
            group.inTable = true;
            break;
        case RtfAction::TableDepth:
            group.tableDepth = static_cast<unsigned char>(std::clamp(token.parameter, 0L, 255L));
            break;
        case RtfAction::Character:
            AddCharacter(word.value);
            break;
        default:
            ApplyStructure(word.action, group);
            break;
        }
    }

    void SetEmphasis(GroupState& group, RtfEmphasis emphasis, bool on)
    {
        group.emphasis = static_cast<unsigned char>(on ? group.emphasis | emphasis : group.emphasis & ~emphasis);
    }

    // Text is raised, lowered or neither: position is kSuperscript, kSubscript or 0.
    void SetPosition(GroupState& group, unsigned char position)
    {
        group.emphasis = static_cast<unsigned char>((group.emphasis & ~(kSuperscript | kSubscript)) | position);
    }

    void ApplyStructure(RtfAction action, const GroupState& group)
    {
        if (!IsFlow(group.destination))
            return;
        FlushBytes();
        const int depth = TableDepth(group);
        switch (action) {
        case RtfAction::Paragraph:
            Flow().EndParagraph(depth);
            break;
        case RtfAction::Page:
            if (note_)
                Flow().EndParagraph(depth);
            else
                body_.BreakPage(depth);
            break;
        case RtfAction::Line:
            Flow().AddLineBreak(depth);
            break;
        case RtfAction::Cell:
            Flow().EndCell(1);
            break;
        case RtfAction::NestCell:
            Flow().EndCell(NestedLevel(group));
            break;
        case RtfAction::Row:
            EndRow(1);
            break;
        case RtfAction::NestRow:
            EndRow(NestedLevel(group));
            break;
        default:
            break;
        }
    }

    void EndRow(int level)
    {
        FlushBytes();
        Flow().EndRow(level);
    }

    void ApplySymbol(unsigned char symbol)
    {
        switch (symbol) {
        case '*':
            ignorable_ = true;
            break;
        case '~':
            AddCharacter(0x00A0);
            break;
        case '-':
            AddCharacter(0x00AD);
            break;
        case '_':
            AddCharacter(0x2011);
            break;
        case '\\':
        case '{':
        case '}':
            AddBytes(std::string_view(reinterpret_cast<const char*>(&symbol), 1));
            break;
        case '\r':
        case '\n':
            ApplyStructure(RtfAction::Paragraph, State());
            break;
        default:
            break;
        }
    }

    // A picture in the text, or a shape's picture; left out with -igimages and anywhere else.
    void StartPicture(GroupState& group)
    {
        const bool ofShape = group.destination == Destination::ShapePicture;
        if (ignoreImages_ || !(IsFlow(group.destination) || ofShape)) {
            group.destination = Destination::Skip;
            return;
        }
        FlushBytes();
        // A shape may hold more than one.
        if (picture_)
            PlacePicture();
        if (!ofShape)
            description_.clear();
        pictureOfShape_ = ofShape;
        picture_.emplace();
        group.destination = Destination::Picture;
    }

    void StartShapeProperties(GroupState& group)
    {
        if (!IsFlow(group.destination)) {
            group.destination = Destination::Skip;
            return;
        }
        FlushBytes();
        description_.clear();
        group.destination = Destination::Properties;
    }

    // The picture where it stands in the flow, or its description when it cannot be shown.
    void PlacePicture()
    {
        std::optional<std::string> bytes = picture_->Take();
        picture_.reset();
        shapePictureRead_ = shapePictureRead_ || pictureOfShape_;
        const std::string path = bytes ? AddDocumentPicture(std::move(*bytes), "an RTF picture", content_) : "";
        const int depth = TableDepth(State());
        if (!path.empty())
            Flow().AddPicture(path, description_, depth);
        else
            Flow().AddText(description_, 0, depth);
        description_.clear();
    }

    // A footnote's group: its text becomes a note, referred to where the group stands. A note
    // inside a note stays part of it.
    void StartNote(GroupState& group)
    {
        if (!IsFlow(group.destination)) {
            group.destination = Destination::Skip;
            return;
        }
        if (note_)
            return;
        FlushBytes();
        note_.emplace(body_.AddNote(content_, TableDepth(group)), budget_);
        group.destination = Destination::Note;
        group.inTable = false;
        group.tableDepth = 0;
        // The note's text stands on the line, even where its group raises the reference.
        SetPosition(group, 0);
    }

    void EndNote()
    {
        note_->Finish();
        note_.reset();
    }

    // The marker stands apart from the item's text, even where its own tab was taken for the
    // fallback of a \uN bullet.
    void AddMarker()
    {
        const std::string marker = std::string(Trimmed(marker_)) + "\t";
        marker_.clear();
        if (marker.size() > 1)
            Flow().AddText(marker, 0, TableDepth(State()));
    }

    void AddText(std::string_view text)
    {
        if (State().destination == Destination::Picture) {
            if (picture_)
                picture_->AddHex(text);
            return;
        }
        const size_t skipped = std::min(static_cast<size_t>(fallbackLeft_), text.size());
        fallbackLeft_ -= static_cast<int>(skipped);
        text.remove_prefix(skipped);
        for (size_t at = 0; at < text.size(); at += kLongestPiece)
            AddBytes(text.substr(at, kLongestPiece));
    }

    // Bytes of text in the code page of the group's font, decoded with the bytes next to them.
    void AddBytes(std::string_view bytes)
    {
        const GroupState& group = State();
        if (!CarriesText(group.destination))
            return;
        if (highSurrogate_ || (!pending_.empty() && !SameText(pendingState_, group)))
            FlushBytes();
        pendingState_ = group;
        pending_ += bytes;
        if (pending_.size() >= kLongestPiece)
            FlushPiece();
    }

    // Decodes the pending bytes up to the last one below 0x40, which no double-byte code page
    // uses inside a character.
    void FlushPiece()
    {
        size_t cut = pending_.size();
        for (size_t i = pending_.size(); i > 0; --i) {
            if (static_cast<unsigned char>(pending_[i - 1]) < 0x40) {
                cut = i;
                break;
            }
        }
        Deliver(decoder_.Decode(std::string_view(pending_).substr(0, cut), fonts_.CodePageOf(pendingState_.font)),
                pendingState_);
        pending_.erase(0, cut);
    }

    void FlushBytes()
    {
        if (!pending_.empty()) {
            Deliver(decoder_.Decode(pending_, fonts_.CodePageOf(pendingState_.font)), pendingState_);
            pending_.clear();
        }
        // Half a surrogate pair stands for no character.
        if (highSurrogate_) {
            highSurrogate_ = 0;
            AddCharacter(kReplacement);
        }
    }

    void AddCharacter(char32_t c)
    {
        FlushBytes();
        std::string utf8;
        AppendUtf8(utf8, c);
        Deliver(utf8, State());
    }

    // \uN: a UTF-16 code unit as a signed 16-bit number, then the characters that stand in for
    // it. A character beyond 16 bits comes as a surrogate pair, two \uN in a row.
    void AddUnicode(long number)
    {
        const long unit = number < 0 ? number + 65536 : number;
        if (unit >= 0xDC00 && unit <= 0xDFFF && highSurrogate_) {
            const char32_t c = 0x10000 + ((highSurrogate_ - 0xD800) << 10) + static_cast<char32_t>(unit - 0xDC00);
            highSurrogate_ = 0;
            AddCharacter(c);
        } else if (unit >= 0xD800 && unit <= 0xDBFF) {
            FlushBytes();
            highSurrogate_ = static_cast<char32_t>(unit);
        } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
            AddCharacter(kReplacement);
        } else if (IsXmlCharacter(unit)) {
            AddCharacter(static_cast<char32_t>(unit));
        }
        fallbackLeft_ = State().unicodeSkip;
    }

    // Decoded text to where its group sends it.
    void Deliver(std::string_view utf8, const GroupState& state)
    {
        switch (state.destination) {
        case Destination::Body:
        case Destination::Note:
            tally_.Count(utf8, state.language ? state.language : defaultLanguage_,
                         state.eastAsianLanguage ? state.eastAsianLanguage : defaultEastAsianLanguage_);
            Flow().AddText(utf8, state.emphasis, TableDepth(state));
            break;
        case Destination::Title:
            AppendBounded(title_, utf8, kLongestTitle);
            break;
        case Destination::Description:
            AppendBounded(description_, utf8, kLongestTitle);
            break;
        case Destination::PropertyName:
            AppendBounded(propertyName_, utf8, kLongestPropertyName);
            break;
        case Destination::ListText:
            marker_ += utf8;
            break;
        default:
            break;
        }
    }

    static void AppendBounded(std::string& text, std::string_view utf8, size_t longest)
    {
        size_t room = std::min(longest - std::min(text.size(), longest), utf8.size());
        // Cut between characters, never inside one.
        while (room < utf8.size() && room > 0 && (static_cast<unsigned char>(utf8[room]) & 0xC0) == 0x80)
            --room;
        text += utf8.substr(0, room);
    }

    RtfTokenizer tokens_;
    PageContent& content_;
    const bool ignoreImages_;
    ContentBudget budget_;
    RtfFlow body_;
    std::optional<RtfFlow> note_;  // while a footnote's group is read
    std::vector<GroupState> groups_;
    size_t overflow_ = 0;    // groups opened beyond the deepest
    bool ignorable_ = false;  // after \*
    int fallbackLeft_ = 0;    // characters still to skip after a \uN
    char32_t highSurrogate_ = 0;
    RtfFonts fonts_;
    CodePageDecoder decoder_;
    std::string pending_;  // text bytes not yet decoded, all under pendingState_
    GroupState pendingState_;
    std::string marker_;
    std::string title_;
    std::optional<RtfPictureData> picture_;  // while a picture is read, and a shape's till its properties end
    bool pictureOfShape_ = false;
    bool shapePictureRead_ = false;  // the shape's result, for readers that know no shapes, is none of the text
    std::string propertyName_;
    std::string description_;
    unsigned short defaultLanguage_ = 0;
    unsigned short defaultEastAsianLanguage_ = 0;
    LanguageTally tally_;
};

}  // namespace

void ReadRtf(const std::string& path, bool ignoreImages, PageContent& content)
{
    const std::string rtf = ReadInputFile(path, kLargestDocument);
    if (rtf.rfind("{\\rtf", 0) != 0)
        throw ConversionError(path + " is no RTF document");
    RtfDocument(rtf, path, ignoreImages, content).Read();
}

}  // namespace foliomake
