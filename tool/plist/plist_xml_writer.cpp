#include "plist/plist_xml_writer.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "plist/plist_base64.h"
#include "plist/plist_xml_text.h"

namespace {

const char kHead[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                     "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                     "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                     "<plist version=\"1.0\">\n";
const char kTail[] = "</plist>\n";

// Text is handed to the file in pieces of about this size: a catalogue never lies whole in memory.
const size_t kPieceSize = 256 * 1024;

// Writes the document laid out as the XML library lays out a tab-indented tree: an element on a
// line of its own, its text (if any) on the same line, an empty one as "<name />". Without a
// file the text is made and dropped.
class XmlPlistWriter {
public:
    explicit XmlPlistWriter(std::FILE* file) : file_(file), piece_(kPieceSize) { }

    void WriteText(std::string_view text) { Copy(text, Extend(text.size())); }

    // Hands what is left to the file; false when any write fell short.
    bool Finish()
    {
        WritePiece();
        return written_;
    }

    void WriteValue(const PlistValue& value, int depth);

    void WriteDict(const PlistDict& dict, int depth)
    {
        if (dict.empty())
            return WriteEmpty("dict", depth);
        WriteOpen("dict", depth);
        for (const auto& [key, value] : dict) {
            WriteTextLeaf("key", key, depth + 1);
            WriteValue(value, depth + 1);
        }
        WriteClose("dict", depth);
    }

private:
    void WriteArray(const PlistArray& array, int depth)
    {
        if (array.empty())
            return WriteEmpty("array", depth);
        WriteOpen("array", depth);
        for (const PlistValue& value : array)
            WriteValue(value, depth + 1);
        WriteClose("array", depth);
    }

    void WriteOpen(std::string_view name, int depth) { WriteTag(name, depth, "<", ">\n"); }

    void WriteClose(std::string_view name, int depth) { WriteTag(name, depth, "</", ">\n"); }

    void WriteEmpty(std::string_view name, int depth) { WriteTag(name, depth, "<", " />\n"); }

    void WriteTag(std::string_view name, int depth, std::string_view before, std::string_view after)
    {
        char* at = Extend(static_cast<size_t>(depth) + before.size() + name.size() + after.size());
        at = std::fill_n(at, depth, '\t');
        at = Copy(before, at);
        at = Copy(name, at);
        Copy(after, at);
    }

    // The text is written as it is: numbers, dates and base64 need no escaping.
    void WriteLeaf(std::string_view name, std::string_view text, int depth)
    {
        char* at = Extend(static_cast<size_t>(depth) + 2 * name.size() + text.size() + 6);
        at = std::fill_n(at, depth, '\t');
        *at++ = '<';
        at = Copy(name, at);
        *at++ = '>';
        at = Copy(text, at);
        *at++ = '<';
        *at++ = '/';
        at = Copy(name, at);
        *at++ = '>';
        *at = '\n';
    }

    // The place of size more bytes at the end of the text; one call in place of one per piece.
    char* Extend(size_t size)
    {
        if (used_ + size > piece_.size()) {
            WritePiece();
            // Only a string or data value longer than a piece needs more room.
            if (size > piece_.size())
                piece_.resize(size);
        }
        char* at = piece_.data() + used_;
        used_ += size;
        return at;
    }

    void WritePiece()
    {
        if (file_ != nullptr && std::fwrite(piece_.data(), 1, used_, file_) != used_)
            written_ = false;
        used_ = 0;
    }

    static char* Copy(std::string_view piece, char* at)
    {
        std::memcpy(at, piece.data(), piece.size());
        return at + piece.size();
    }

    // Strings and keys carry any bytes: escaped, and cut at a NUL as a C string is.
    void WriteTextLeaf(std::string_view name, const std::string& text, int depth)
    {
        WriteLeaf(name, XmlText(text, escaped_), depth);
    }

    template <typename Integer> void WriteInteger(Integer value, int depth)
    {
        char text[24];
        WriteLeaf("integer", std::string_view(text, std::to_chars(text, text + sizeof text, value).ptr - text), depth);
    }

    // As a text stream writes a number (general notation, six significant digits, trailing
    // zeros dropped), with more digits where six would not read back as the same number: a
    // catalogue written again keeps every value it was given, and one that six digits held is
    // written as before. A float reads back as itself once narrowed to a float again.
    template <typename Real> void WriteReal(Real value, int depth)
    {
        char text[48];
        size_t size = RealText(value, std::max(6, ShortestDigits(value)), text, sizeof text);
        Real readBack = 0;
        std::from_chars(text, text + size, readBack);
        // A number at a power of two may need a digit more in this notation than in the shortest.
        if (std::memcmp(&readBack, &value, sizeof value) != 0 && value == value)
            size = RealText(value, std::numeric_limits<Real>::max_digits10, text, sizeof text);
        WriteLeaf("real", std::string_view(text, size), depth);
    }

    template <typename Real> static size_t RealText(Real value, int digits, char* text, size_t capacity)
    {
        return static_cast<size_t>(
            std::to_chars(text, text + capacity, value, std::chars_format::general, digits).ptr - text);
    }

    // The significant digits of the shortest text that reads back as the value.
    template <typename Real> static int ShortestDigits(Real value)
    {
        char text[48];
        const char* end = std::to_chars(text, text + sizeof text, value, std::chars_format::scientific).ptr;
        int digits = 0;
        for (const char* at = text; at != end && *at != 'e'; ++at)
            digits += *at >= '0' && *at <= '9' ? 1 : 0;
        return digits;
    }

    std::FILE* file_;
    bool written_ = true;
    std::vector<char> piece_;
    size_t used_ = 0;
    std::string escaped_;
};

static_assert(std::is_same_v<long, int64_t>, "long values are written as 64-bit integers");

void XmlPlistWriter::WriteValue(const PlistValue& value, int depth)
{
    // The kinds a catalogue holds most come first: telling two types apart compares their names.
    const std::type_info& type = value.type();
    if (type == typeid(std::string)) {
        WriteTextLeaf("string", *boost::any_cast<std::string>(&value), depth);
    } else if (type == typeid(PlistDict)) {
        WriteDict(*boost::any_cast<PlistDict>(&value), depth);
    } else if (type == typeid(int64_t)) {  // also the long kind, the same type here
        WriteInteger(boost::any_cast<int64_t>(value), depth);
    } else if (type == typeid(uint64_t)) {
        WriteInteger(boost::any_cast<uint64_t>(value), depth);
    } else if (type == typeid(bool)) {
        WriteEmpty(boost::any_cast<bool>(value) ? "true" : "false", depth);
    } else if (type == typeid(PlistDate)) {
        WriteLeaf("date", boost::any_cast<PlistDate>(&value)->FormatXmlDate(), depth);
    } else if (type == typeid(double)) {
        WriteReal(boost::any_cast<double>(value), depth);
    } else if (type == typeid(PlistData)) {
        std::string text;
        Base64Encode(text, *boost::any_cast<PlistData>(&value));
        WriteLeaf("data", text, depth);
    } else if (type == typeid(PlistArray)) {
        WriteArray(*boost::any_cast<PlistArray>(&value), depth);
    } else if (type == typeid(int32_t)) {
        WriteInteger(boost::any_cast<int32_t>(value), depth);
    } else if (type == typeid(int16_t)) {
        WriteInteger(boost::any_cast<int16_t>(value), depth);
    } else if (type == typeid(float)) {
        WriteReal(boost::any_cast<float>(value), depth);
    } else {
        throw std::runtime_error(std::string("Plist Error: Can't serialize type ") + type.name());
    }
}

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// writeRoot writes the root value with the writer it is given.
template <typename WriteRoot> bool SaveDocument(const std::string& path, WriteRoot writeRoot)
{
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
    // The writer hands over pieces of its own: a stream buffer would only split each in two writes.
    if (file)
        std::setvbuf(file.get(), nullptr, _IONBF, 0);
    XmlPlistWriter writer(file.get());
    bool written = false;
    try {
        writer.WriteText(kHead);
        writeRoot(writer);
        writer.WriteText(kTail);
        written = writer.Finish();
    } catch (...) {
        // A value that cannot be written leaves an empty file, whatever went out before it.
        if (file)
            file.reset(std::freopen(path.c_str(), "wb", file.release()));
        throw;
    }
    if (!file)
        return false;
    written = written && std::fflush(file.get()) == 0;
    return std::fclose(file.release()) == 0 && written;
}

}  // namespace

bool SavePlistXml(const std::string& path, const PlistValue& value)
{
    return SaveDocument(path, [&](XmlPlistWriter& writer) { writer.WriteValue(value, 1); });
}

bool SavePlistXml(const std::string& path, const PlistDict& dict)
{
    return SaveDocument(path, [&](XmlPlistWriter& writer) { writer.WriteDict(dict, 1); });
}
