// Finds the catalog the way incremental updates leave it: the last /Root names it, and the last
// definition of that object is the one in force, either written out ("1 0 obj << ... >>") or
// packed in an object stream. Only the few dictionaries on that way are read, with a small lexer
// that never reads past the end of the file.
#include "pdf/pdf_language.h"

#include <sys/mman.h>
#include <zlib.h>

#include <QString>
#include <cctype>
#include <cstring>
#include <map>
#include <optional>
#include <string_view>

#include "book/book_info.h"
#include "input_file.h"

namespace foliomake {
namespace {

// How far before one of its keys a dictionary may start: trailers and stream dictionaries are
// short.
constexpr size_t kDictionaryReach = 16 * 1024;
// Object streams hold a few hundred small objects each; what they may unpack to in all, and how
// many are looked into, from the last, bound the work a file can ask for.
constexpr size_t kUnpackedBudget = 64 * kMegabyte;
constexpr int kObjectStreamsSearched = 4096;
// Dictionaries nest a few levels; deeper nesting is no catalog's.
constexpr int kDeepestValue = 32;

struct Value {
    enum Kind { Other, Integer, Reference, String, Name } kind = Other;
    long long number = 0;      // Integer; Reference: the object number
    long long generation = 0;  // Reference
    std::string text;          // String: its bytes; Name: without "/"
};

struct Dictionary {
    std::map<std::string, Value> entries;
    size_t end = 0;  // just after ">>"

    const Value* Find(const char* key) const
    {
        const auto found = entries.find(key);
        return found == entries.end() ? nullptr : &found->second;
    }
};

bool IsWhite(char c)
{
    return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0';
}

bool IsDelimiter(char c)
{
    return c != '\0' && std::strchr("()<>[]{}/%", c) != nullptr;
}

class Lexer {
public:
    Lexer(std::string_view text, size_t at) : text_(text), at_(at) { }

    size_t at() const { return at_; }

    void SkipBlanks()
    {
        while (at_ < text_.size()) {
            if (text_[at_] == '%') {
                while (at_ < text_.size() && text_[at_] != '\n' && text_[at_] != '\r')
                    ++at_;
            } else if (IsWhite(text_[at_])) {
                ++at_;
            } else {
                return;
            }
        }
    }

    bool Take(std::string_view token)
    {
        SkipBlanks();
        if (text_.substr(at_, token.size()) != token)
            return false;
        at_ += token.size();
        return true;
    }

    // A non-negative integer, as object numbers, generations and offsets are.
    std::optional<long long> ReadInteger()
    {
        SkipBlanks();
        const std::string word = Word();
        if (word.empty() || word.size() > 15 || word.find_first_not_of("0123456789") != std::string::npos)
            return std::nullopt;
        return std::stoll(word);
    }

    std::optional<Dictionary> ReadDictionary(int depth)
    {
        if (depth > kDeepestValue || !Take("<<"))
            return std::nullopt;
        Dictionary dictionary;
        while (!Take(">>")) {
            if (!Take("/"))
                return std::nullopt;
            const std::string key = Word();
            std::optional<Value> value = ReadValue(depth);
            if (!value)
                return std::nullopt;
            dictionary.entries[key] = std::move(*value);
        }
        dictionary.end = at_;
        return dictionary;
    }

private:
    std::optional<Value> ReadValue(int depth)
    {
        SkipBlanks();
        if (at_ >= text_.size())
            return std::nullopt;
        const char c = text_[at_];
        if (text_.substr(at_, 2) == "<<")
            return ReadDictionary(depth + 1) ? std::optional<Value>(Value{}) : std::nullopt;
        if (c == '<')
            return HexString();
        if (c == '(')
            return LiteralString();
        if (c == '[')
            return SkipArray(depth + 1) ? std::optional<Value>(Value{}) : std::nullopt;
        if (c == '/') {
            ++at_;
            return Value{Value::Name, 0, 0, Word()};
        }
        const size_t start = at_;
        const std::optional<long long> number = ReadInteger();
        if (!number) {
            at_ = start;
            return Word().empty() ? std::nullopt : std::optional<Value>(Value{});
        }
        // "12 0 R" is a reference; look ahead without losing the integer if it is not one.
        const size_t after = at_;
        const std::optional<long long> generation = ReadInteger();
        if (generation && Take("R"))
            return Value{Value::Reference, *number, *generation, {}};
        at_ = after;
        return Value{Value::Integer, *number, 0, {}};
    }

    bool SkipArray(int depth)
    {
        if (depth > kDeepestValue)
            return false;
        ++at_;
        while (!Take("]"))
            if (!ReadValue(depth))
                return false;
        return true;
    }

    // A name, number or keyword: up to the next blank or delimiter.
    std::string Word()
    {
        const size_t start = at_;
        while (at_ < text_.size() && !IsWhite(text_[at_]) && !IsDelimiter(text_[at_]))
            ++at_;
        return std::string(text_.substr(start, at_ - start));
    }

    std::optional<Value> HexString()
    {
        const size_t end = text_.find('>', at_);
        if (end == std::string_view::npos)
            return std::nullopt;
        std::string digits;
        for (size_t i = at_ + 1; i < end; ++i)
            if (std::isxdigit(static_cast<unsigned char>(text_[i])))
                digits += text_[i];
        if (digits.size() % 2)
            digits += '0';
        Value value{Value::String, 0, 0, {}};
        for (size_t i = 0; i < digits.size(); i += 2)
            value.text += static_cast<char>(std::stoi(digits.substr(i, 2), nullptr, 16));
        at_ = end + 1;
        return value;
    }

    std::optional<Value> LiteralString()
    {
        Value value{Value::String, 0, 0, {}};
        int open = 1;
        for (++at_; at_ < text_.size(); ++at_) {
            char c = text_[at_];
            if (c == '(') {
                ++open;
            } else if (c == ')' && --open == 0) {
                ++at_;
                return value;
            } else if (c == '\\' && at_ + 1 < text_.size()) {
                c = Escaped();
                if (c == '\0')
                    continue;
            }
            value.text += c;
        }
        return std::nullopt;
    }

    // The character of the escape at at_, which is left on its last character; '\0' for a line
    // continuation.
    char Escaped()
    {
        const char c = text_[++at_];
        static const char kControls[] = "n\nr\rt\tb\bf\f";
        for (size_t i = 0; i + 1 < sizeof kControls; i += 2)
            if (c == kControls[i])
                return kControls[i + 1];
        if (c >= '0' && c <= '7') {
            int code = c - '0';
            for (int digits = 1; digits < 3 && at_ + 1 < text_.size() && text_[at_ + 1] >= '0' && text_[at_ + 1] <= '7';
                 ++digits)
                code = code * 8 + (text_[++at_] - '0');
            return static_cast<char>(code);
        }
        if (c == '\r' || c == '\n') {
            if (c == '\r' && at_ + 1 < text_.size() && text_[at_ + 1] == '\n')
                ++at_;
            return '\0';
        }
        return c;
    }

    std::string_view text_;
    size_t at_;
};

// The start of "N G obj" at its last place in the text, at a word's start; npos when missing.
size_t LastDefinition(std::string_view text, long long number, long long generation)
{
    const std::string header = std::to_string(number) + " " + std::to_string(generation) + " obj";
    for (size_t found = text.rfind(header); found != std::string_view::npos;
         found = found == 0 ? std::string_view::npos : text.rfind(header, found - 1))
        if (found == 0 || IsWhite(text[found - 1]) || IsDelimiter(text[found - 1]))
            return found;
    return std::string_view::npos;
}

// The dictionary that starts at the first "<<" after the last "obj" or "trailer" before at.
std::optional<Dictionary> DictionaryAround(std::string_view text, size_t at)
{
    const size_t reach = at > kDictionaryReach ? at - kDictionaryReach : 0;
    const std::string_view before = text.substr(reach, at - reach);
    const size_t trailer = before.rfind("trailer");
    const size_t object = before.rfind("obj");
    const size_t keyword = trailer == std::string_view::npos  ? object
                           : object == std::string_view::npos ? trailer
                                                              : std::max(trailer, object);
    const size_t start = keyword == std::string_view::npos ? keyword : before.find("<<", keyword);
    if (start == std::string_view::npos)
        return std::nullopt;
    return Lexer(text, reach + start).ReadDictionary(0);
}

// The packed bytes inflated, taking from the budget what they unpack to; "" when they are no
// whole zlib stream within it.
std::string Inflated(std::string_view packed, size_t& budget)
{
    z_stream stream = {};
    if (inflateInit(&stream) != Z_OK)
        return "";
    std::string out;
    char block[65536];
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
    stream.avail_in = static_cast<uInt>(std::min<size_t>(packed.size(), UINT32_MAX));
    int result = Z_OK;
    while (result == Z_OK && out.size() < budget) {
        stream.next_out = reinterpret_cast<Bytef*>(block);
        stream.avail_out = sizeof block;
        result = inflate(&stream, Z_NO_FLUSH);
        out.append(block, sizeof block - stream.avail_out);
    }
    inflateEnd(&stream);
    budget -= std::min(budget, out.size());
    return result == Z_STREAM_END ? out : "";
}

// The dictionary of the object packed in the object stream whose "/ObjStm" is at at.
std::optional<Dictionary> PackedObject(std::string_view text, size_t at, long long number, size_t& budget)
{
    const std::optional<Dictionary> header = DictionaryAround(text, at);
    if (!header)
        return std::nullopt;
    const Value* type = header->Find("Type");
    const Value* filter = header->Find("Filter");
    const Value* first = header->Find("First");
    const Value* count = header->Find("N");
    if (!type || type->text != "ObjStm" || !filter || filter->text != "FlateDecode" || !first ||
        first->kind != Value::Integer || !count || count->kind != Value::Integer)
        return std::nullopt;
    Lexer afterHeader(text, header->end);
    if (!afterHeader.Take("stream"))
        return std::nullopt;
    size_t data = afterHeader.at();
    data += text.substr(data, 2) == "\r\n" ? 2 : text.substr(data, 1) == "\n" ? 1 : 0;
    const std::string objects = Inflated(text.substr(data), budget);
    // The stream starts with pairs of object number and offset from First.
    Lexer pairs(objects, 0);
    for (long long i = 0; i < count->number; ++i) {
        const std::optional<long long> object = pairs.ReadInteger();
        const std::optional<long long> offset = pairs.ReadInteger();
        if (!object || !offset)
            return std::nullopt;
        if (*object == number)
            return Lexer(objects, static_cast<size_t>(first->number + *offset)).ReadDictionary(0);
    }
    return std::nullopt;
}

std::optional<Dictionary> Catalog(std::string_view text)
{
    const size_t root = text.rfind("/Root");
    if (root == std::string_view::npos)
        return std::nullopt;
    const std::optional<Dictionary> trailer = DictionaryAround(text, root);
    const Value* reference = trailer ? trailer->Find("Root") : nullptr;
    // An encrypted file's strings are encrypted too.
    if (!reference || reference->kind != Value::Reference || trailer->Find("Encrypt"))
        return std::nullopt;
    const size_t definition = LastDefinition(text, reference->number, reference->generation);
    if (definition != std::string_view::npos) {
        Lexer object(text, definition);
        object.Take(std::to_string(reference->number));
        object.Take(std::to_string(reference->generation));
        object.Take("obj");
        return object.ReadDictionary(0);
    }
    // The last object stream that holds the catalog holds the one in force.
    size_t budget = kUnpackedBudget;
    size_t stream = text.rfind("/ObjStm");
    for (int searched = 0; stream != std::string_view::npos && searched < kObjectStreamsSearched && budget > 0;
         ++searched) {
        if (std::optional<Dictionary> packed = PackedObject(text, stream, reference->number, budget))
            return packed;
        stream = stream == 0 ? std::string_view::npos : text.rfind("/ObjStm", stream - 1);
    }
    return std::nullopt;
}

// A text string: UTF-16 or UTF-8 after a byte-order mark, else PDFDocEncoding, which a language
// tag's ASCII reads alike in.
QString TextString(const std::string& bytes)
{
    if (bytes.rfind("\xFE\xFF", 0) == 0) {
        QString text;
        for (size_t i = 2; i + 1 < bytes.size(); i += 2)
            text += QChar(static_cast<char16_t>((static_cast<unsigned char>(bytes[i]) << 8) |
                                                static_cast<unsigned char>(bytes[i + 1])));
        return text;
    }
    if (bytes.rfind("\xEF\xBB\xBF", 0) == 0)
        return QString::fromUtf8(bytes.substr(3));
    return QString::fromLatin1(bytes);
}

}  // namespace

std::string PdfLanguage(const InputFile& pdf)
{
    if (pdf.size() == 0)
        return "";
    void* mapped = mmap(nullptr, pdf.size(), PROT_READ, MAP_PRIVATE, pdf.fd(), 0);
    if (mapped == MAP_FAILED)
        return "";
    const std::optional<Dictionary> catalog = Catalog(std::string_view(static_cast<const char*>(mapped), pdf.size()));
    munmap(mapped, pdf.size());
    const Value* language = catalog ? catalog->Find("Lang") : nullptr;
    return language && language->kind == Value::String ? LanguageTagOrEmpty(TextString(language->text)) : "";
}

}  // namespace foliomake
