#include "plist/plist_xml_plain_reader.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <exception>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "plist/plist_base64.h"
#include "plist/plist_limits.h"
#include "plist/plist_xml_numbers.h"

namespace {

const std::string_view kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
const std::string_view kDocumentType =
    "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">";
const std::string_view kPlistOpen = "<plist version=\"1.0\">";
const std::string_view kPlistClose = "</plist>";

// A document outside the plain form: the XML reader takes it from its start.
struct NotPlain { };

[[noreturn]] void ThrowTooManyElements()
{
    throw TooManyXmlElements();
}

// The spaces of XML, which the XML reader drops between elements.
bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Bytes of text taken as they are: all but "<", "&", the carriage return (a line end) and NUL
// (where the XML reader stops reading).
constexpr std::array<bool, 256> AsTheyAreBytes()
{
    std::array<bool, 256> asTheyAre{};
    for (int byte = 0; byte < 256; ++byte)
        asTheyAre[byte] = byte != '<' && byte != '&' && byte != '\r' && byte != '\0';
    return asTheyAre;
}

constexpr std::array<bool, 256> kAsTheyAre = AsTheyAreBytes();

struct Reference {
    std::string_view text;
    char character;
};

const Reference kReferences[] = {{"&amp;", '&'}, {"&lt;", '<'},   {"&gt;", '>'},
                                 {"&quot;", '"'}, {"&apos;", '\''}, {"&#13;", '\r'}};

// Whether name is the literal, compared without a call: most of the reading is telling names apart.
template <size_t size> bool Is(std::string_view name, const char (&literal)[size])
{
    return name.size() == size - 1 && std::memcmp(name.data(), literal, size - 1) == 0;
}

// The arrays that are read in parts: at most this deep (the books of a catalogue are at depth 2),
// of parts of at least the reader's part size, at most kMaxParts of them.
const int kMaxPartedDepth = 2;
const int64_t kMaxParts = 4;

struct ThreadJoiner {
    std::vector<std::thread>& threads;
    ~ThreadJoiner()
    {
        for (std::thread& thread : threads)
            thread.join();
    }
};

// A failure of a part other than not being plain is passed on, as a reading in one go would pass
// it on; a part that is not plain makes the document not plain.
void PassOnFailures(const std::vector<std::exception_ptr>& failures)
{
    bool plain = true;
    for (const std::exception_ptr& failure : failures) {
        try {
            if (failure)
                std::rethrow_exception(failure);
        } catch (const NotPlain&) {
            plain = false;
        } catch (const std::runtime_error&) {
            plain = false;
        }
    }
    if (!plain)
        throw NotPlain();
}

struct Tag {
    std::string_view name;
    bool empty;  // "<name/>"
};

class PlainXmlReader {
public:
    PlainXmlReader(const char* data, int64_t size, int64_t partBytes)
        : at_(data), end_(data + size), partBytes_(partBytes)
    {
    }

    PlistValue ReadDocument()
    {
        Expect(kDeclaration);
        SkipSpace();
        Expect(kDocumentType);
        SkipSpace();
        Expect(kPlistOpen);
        SkipSpace();
        PlistValue root = ReadValue(ReadOpenTag(), 0);
        SkipSpace();
        Expect(kPlistClose);
        SkipSpace();
        if (at_ != end_)
            throw NotPlain();
        return root;
    }

private:
    // depth counts the containers around the element whose opening tag is tag.
    PlistValue ReadValue(const Tag& tag, int depth)
    {
        const std::string_view name = tag.name;
        if (Is(name, "string"))
            return ReadText(tag);
        if (Is(name, "integer"))
            return ReadXmlInteger(ReadText(tag, scratch_).c_str());
        if (Is(name, "real"))
            return ReadXmlReal(ReadText(tag, scratch_).c_str());
        if (Is(name, "true") || Is(name, "false")) {
            ExpectNoContent(tag);
            return Is(name, "true");
        }
        if (Is(name, "data"))
            return Base64Decode(ReadText(tag, scratch_).c_str());
        if (Is(name, "date"))
            return ParseXmlDateText(ReadText(tag, scratch_).c_str());
        // The XML reader refuses deeper nesting, once it has found the document well formed.
        if (depth == kMaxPlistNesting)
            throw NotPlain();
        if (Is(name, "dict"))
            return ReadDict(tag, depth + 1);
        if (Is(name, "array"))
            return ReadArray(tag, depth + 1);
        throw NotPlain();
    }

    // Keys and values alternate; anything else is left to the XML reader to refuse.
    PlistDict ReadDict(const Tag& tag, int depth)
    {
        PlistDict dict;
        if (tag.empty)
            return dict;
        for (SkipSpace(); !SkipEndTag("dict"); SkipSpace()) {
            const Tag keyTag = ReadOpenTag();
            if (!Is(keyTag.name, "key"))
                throw NotPlain();
            std::string key = ReadText(keyTag);
            SkipSpace();
            const Tag valueTag = ReadOpenTag();
            if (Is(valueTag.name, "key"))
                throw NotPlain();
            PlistValue value = ReadValue(valueTag, depth);
            // As the XML reader does: keys mostly come in order, and a repeated key keeps its
            // last value.
            dict.try_emplace(dict.end(), std::move(key))->second = std::move(value);
        }
        return dict;
    }

    PlistArray ReadArray(const Tag& tag, int depth)
    {
        PlistArray array;
        if (tag.empty)
            return array;
        if (partBytes_ > 0 && depth <= kMaxPartedDepth && end_ - at_ >= 2 * partBytes_)
            return ReadArrayInParts(depth);
        for (SkipSpace(); !SkipEndTag("array"); SkipSpace())
            array.push_back(ReadValue(ReadOpenTag(), depth));
        return array;
    }

    // A reader of the elements between begin and end, all of one array.
    PlainXmlReader(const char* begin, const char* end) : at_(begin), end_(end), partBytes_(0) { }

    // Exactly count elements, into the places from out on.
    void ReadElements(PlistValue* out, size_t count, int depth)
    {
        size_t read = 0;
        for (SkipSpace(); at_ != end_; SkipSpace()) {
            if (read == count)
                throw NotPlain();
            out[read++] = ReadValue(ReadOpenTag(), depth);
        }
        if (read != count)
            throw NotPlain();
    }

    // Where an element of the array begins, and how many come before it.
    struct ElementMark {
        const char* start;
        size_t index;
    };

    // A catalogue is mostly one long array of books, and reading its values is mostly allocating
    // memory and faulting it in: parts of the array read side by side, each by a thread of its own
    // with memory of its own, take a fraction of the time. Each part fills its own places of the
    // array, which is made once at its full size.
    PlistArray ReadArrayInParts(int depth)
    {
        std::vector<ElementMark> marks;
        size_t count = 0;
        uint64_t elements = 0;
        const char* arrayEnd = FindElements(marks, count, elements);
        CountElements(elements);
        const std::vector<ElementMark> bounds = PartBounds(marks, {arrayEnd, count});
        const size_t partCount = bounds.size() - 1;
        PlistArray array(count);
        std::vector<std::exception_ptr> failures(partCount);
        const auto readPart = [&](size_t part) {
            try {
                PlainXmlReader(bounds[part].start, bounds[part + 1].start)
                    .ReadElements(array.data() + bounds[part].index, bounds[part + 1].index - bounds[part].index,
                                  depth);
            } catch (...) {
                failures[part] = std::current_exception();
            }
        };
        {
            std::vector<std::thread> threads;
            threads.reserve(partCount);
            const ThreadJoiner joiner{threads};
            for (size_t part = 1; part < partCount; ++part)
                threads.emplace_back(readPart, part);
            readPart(0);
        }
        PassOnFailures(failures);
        at_ = arrayEnd;
        ExpectEndTag("array");
        return array;
    }

    // The elements of the array that begins at the reader's place, found from the tags alone: in a
    // plain document no "<" is text. Gives where its end tag begins, with count its elements,
    // elements those at every level, and marks those of its elements where a part may begin: a few
    // hundred at most, however many elements. Comments and the like are taken for elements here
    // and refused when read.
    const char* FindElements(std::vector<ElementMark>& marks, size_t& count, uint64_t& elements) const
    {
        const int64_t markSpacing = partBytes_ / 8;
        int level = 0;
        for (const char* at = at_;;) {
            at = static_cast<const char*>(std::memchr(at, '<', static_cast<size_t>(end_ - at)));
            if (at == nullptr || end_ - at < 2)
                throw NotPlain();
            if (at[1] == '/') {
                if (level == 0)
                    return at;
                --level;
                at += 2;
                continue;
            }
            if (level == 0) {
                if (marks.empty() || at - marks.back().start >= markSpacing)
                    marks.push_back({at, count});
                ++count;
            }
            if (++elements > kMaxPlistValues)
                ThrowTooManyElements();
            const char* close = static_cast<const char*>(std::memchr(at, '>', static_cast<size_t>(end_ - at)));
            if (close == nullptr)
                throw NotPlain();
            if (close[-1] != '/')
                ++level;
            at = close + 1;
        }
    }

    // Where the parts begin: the first at the reader's place, each other at the first mark past
    // its share of the array; and the array's end after the last.
    std::vector<ElementMark> PartBounds(const std::vector<ElementMark>& marks, const ElementMark& arrayEnd) const
    {
        const int64_t size = arrayEnd.start - at_;
        const int64_t partCount = std::clamp<int64_t>(size / partBytes_, 1, kMaxParts);
        std::vector<ElementMark> bounds{{at_, 0}};
        for (int64_t part = 1; part < partCount; ++part) {
            const char* share = at_ + size * part / partCount;
            const auto mark = std::lower_bound(marks.begin(), marks.end(), share,
                                               [](const ElementMark& m, const char* at) { return m.start < at; });
            if (mark != marks.end() && mark->start != bounds.back().start)
                bounds.push_back(*mark);
        }
        bounds.push_back(arrayEnd);
        return bounds;
    }

    // "<name>" or "<name/>", with spaces allowed before the ">" or "/>"; a name of letters only,
    // which leaves out comments, CDATA, processing instructions and end tags.
    Tag ReadOpenTag()
    {
        CountElements(1);
        Expect('<');
        const char* name = at_;
        while (at_ != end_ && IsLetter(*at_))
            ++at_;
        Tag tag{std::string_view(name, static_cast<size_t>(at_ - name)), false};
        if (tag.name.empty())
            throw NotPlain();
        SkipSpace();
        tag.empty = at_ != end_ && *at_ == '/';
        if (tag.empty)
            ++at_;
        Expect('>');
        return tag;
    }

    std::string ReadText(const Tag& tag)
    {
        std::string text;
        ReadText(tag, text);
        return text;
    }

    // The text of an element that holds nothing else, up to its end tag, as the XML reader gives
    // it: references replaced, line ends as line feeds, spaces kept.
    std::string& ReadText(const Tag& tag, std::string& text)
    {
        text.clear();
        if (tag.empty)
            return text;
        const char* start = at_;
        SkipAsTheyAre();
        // Most text is one run, kept in room of its own size: appending to a string would double
        // its room, and a catalogue holds hundreds of thousands.
        const size_t size = static_cast<size_t>(at_ - start);
        if (size > text.capacity())
            text = std::string(start, size);
        else
            text.assign(start, size);
        while (at_ == end_ || *at_ != '<') {
            text += SkipIf("\r") ? ReadLineEnd() : ReadReference();
            const char* run = at_;
            SkipAsTheyAre();
            text.append(run, at_);
        }
        ExpectEndTag(tag.name);
        return text;
    }

    void SkipAsTheyAre()
    {
        while (at_ != end_ && kAsTheyAre[static_cast<unsigned char>(*at_)])
            ++at_;
    }

    // Any line end the XML reader reads as a line feed: base64 text is cut by "\r\n".
    char ReadLineEnd()
    {
        SkipIf("\n");
        return '\n';
    }

    char ReadReference()
    {
        for (const Reference& reference : kReferences) {
            if (SkipIf(reference.text))
                return reference.character;
        }
        throw NotPlain();
    }

    void ExpectNoContent(const Tag& tag)
    {
        if (tag.empty)
            return;
        SkipSpace();
        ExpectEndTag(tag.name);
    }

    void ExpectEndTag(std::string_view name)
    {
        if (!SkipEndTag(name))
            throw NotPlain();
    }

    bool SkipEndTag(std::string_view name)
    {
        const size_t size = name.size() + 3;
        if (static_cast<size_t>(end_ - at_) < size || at_[0] != '<' || at_[1] != '/' || at_[size - 1] != '>')
            return false;
        // Names are a few letters: a loop beats a call.
        for (size_t i = 0; i < name.size(); ++i) {
            if (at_[i + 2] != name[i])
                return false;
        }
        at_ += size;
        return true;
    }

    bool SkipIf(std::string_view text)
    {
        const bool found = static_cast<size_t>(end_ - at_) >= text.size() && std::string_view(at_, text.size()) == text;
        if (found)
            at_ += text.size();
        return found;
    }

    void Expect(std::string_view text)
    {
        if (!SkipIf(text))
            throw NotPlain();
    }

    void Expect(char c)
    {
        if (at_ == end_ || *at_ != c)
            throw NotPlain();
        ++at_;
    }

    void SkipSpace()
    {
        while (at_ != end_ && IsSpace(*at_))
            ++at_;
    }

    static bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

    // Each element is a value or a key: a document of more is refused before they are all built.
    void CountElements(uint64_t count)
    {
        elements_ += count;
        if (elements_ > kMaxPlistValues)
            ThrowTooManyElements();
    }

    const char* at_;
    const char* const end_;
    // Only the reader of the whole document splits arrays, and only those near the top: those of
    // at least twice this size; 0 for none.
    const int64_t partBytes_;
    // The text of a number, data or date, kept for its room.
    std::string scratch_;
    uint64_t elements_ = 0;
};

}  // namespace

TooManyXmlElements::TooManyXmlElements()
    : std::runtime_error("Plist: XML property list of more than " + std::to_string(kMaxPlistValues) + " elements")
{
}

bool ReadPlainXmlPlist(const char* data, int64_t size, PlistValue& root, int64_t partBytes)
{
    try {
        root = PlainXmlReader(data, size, partBytes).ReadDocument();
        return true;
    } catch (const NotPlain&) {
    } catch (const TooManyXmlElements&) {
        throw;
    } catch (const std::runtime_error&) {
        // A date out of range, or no thread to be had: the XML reader gives the date's error, or
        // an earlier one of the XML.
    }
    return false;
}
