// A declaration starts where a block or the declaration before it ended, and runs to the next ";"
// or "}" outside strings, comments, url() and brackets; a "{" before that makes it a nested rule,
// which stays. Each byte is looked at once, or twice where a rule's selector starts like one of
// the two properties.
#include "css_direction.h"

#include <algorithm>
#include <optional>

namespace foliomake {
namespace {

bool Blank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

char Lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool NameCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
           static_cast<unsigned char>(c) >= 0x80;
}

// CSS names are ASCII case-insensitive.
bool SameName(std::string_view name, std::string_view lower)
{
    return name.size() == lower.size() &&
           std::equal(name.begin(), name.end(), lower.begin(), [](char a, char b) { return Lower(a) == b; });
}

std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && Blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && Blank(text.back()))
        text.remove_suffix(1);
    return text;
}

bool CommentAt(std::string_view css, size_t at)
{
    return css.compare(at, 2, "/*") == 0;
}

// url( with its address unquoted, which may hold what would elsewhere start a comment or string.
bool UnquotedUrlAt(std::string_view css, size_t at)
{
    if (!SameName(css.substr(at, 4), "url(") || (at > 0 && NameCharacter(css[at - 1])))
        return false;
    size_t address = at + 4;
    while (address < css.size() && Blank(css[address]))
        ++address;
    return address == css.size() || (css[address] != '"' && css[address] != '\'');
}

// Past the comment, string, escape or unquoted url() that starts at `at`, or `at` itself when none
// does. An unclosed one runs to the end, and a string ends at a line break too, as CSS reads them.
size_t PastOpaque(std::string_view css, size_t at)
{
    const char c = css[at];
    if (CommentAt(css, at)) {
        const size_t end = css.find("*/", at + 2);
        return end == std::string_view::npos ? css.size() : end + 2;
    }
    if (c == '\\')
        return std::min(at + 2, css.size());
    if (c == '"' || c == '\'') {
        size_t i = at + 1;
        while (i < css.size() && css[i] != c && css[i] != '\n')
            i += css[i] == '\\' ? 2 : 1;
        return i < css.size() && css[i] == c ? i + 1 : std::min(i, css.size());
    }
    if (UnquotedUrlAt(css, at)) {
        const size_t end = css.find(')', at + 4);
        return end == std::string_view::npos ? css.size() : end + 1;
    }
    return at;
}

class BidiFilter {
public:
    BidiFilter(std::string_view css, CssText kind) : css_(css), kind_(kind) { }

    CssWithoutBidi Run()
    {
        result_.css.reserve(css_.size());
        size_t copied = 0;  // the bytes before it are in the result or left out
        int braces = 0;
        int brackets = 0;
        bool declarationMayStart = kind_ == CssText::Declarations;
        for (size_t at = 0; at < css_.size();) {
            const size_t past = PastOpaque(css_, at);
            if (past != at) {
                declarationMayStart = declarationMayStart && CommentAt(css_, at);
                at = past;
                continue;
            }
            const char c = css_[at];
            if (Blank(c)) {
                ++at;
                continue;
            }
            if (declarationMayStart && brackets == 0 && (braces > 0 || kind_ == CssText::Declarations)) {
                if (std::optional<size_t> end = BidiDeclarationEnd(at)) {
                    // The blanks before it go with it, or else those after it, so that none are
                    // left doubled or leading.
                    size_t from = at;
                    while (from > copied && Blank(css_[from - 1]))
                        --from;
                    while (from == at && *end < css_.size() && Blank(css_[*end]))
                        ++*end;
                    result_.css.append(css_.substr(copied, from - copied));
                    copied = at = *end;
                    continue;
                }
            }
            declarationMayStart = false;
            if (c == '{' || c == '}') {
                braces = std::max(0, braces + (c == '{' ? 1 : -1));
                brackets = 0;
                declarationMayStart = true;
            } else if (c == ';') {
                declarationMayStart = brackets == 0;
            } else if (c == '(' || c == '[') {
                ++brackets;
            } else if (c == ')' || c == ']') {
                brackets = std::max(0, brackets - 1);
            }
            ++at;
        }
        result_.css.append(css_.substr(copied));
        return std::move(result_);
    }

private:
    // The end of the direction or unicode-bidi declaration at `at`, past its ";" but before a "}"
    // that closes its block; nothing when none is there.
    std::optional<size_t> BidiDeclarationEnd(size_t at)
    {
        size_t i = at;
        while (i < css_.size() && NameCharacter(css_[i]))
            ++i;
        const std::string_view name = css_.substr(at, i - at);
        if (!SameName(name, "direction") && !SameName(name, "unicode-bidi"))
            return std::nullopt;
        while (i < css_.size() && (Blank(css_[i]) || CommentAt(css_, i)))
            i = Blank(css_[i]) ? i + 1 : PastOpaque(css_, i);
        if (i == css_.size() || css_[i] != ':')
            return std::nullopt;
        const size_t value = ++i;
        int brackets = 0;
        while (i < css_.size()) {
            if (const size_t past = PastOpaque(css_, i); past != i) {
                i = past;
                continue;
            }
            const char c = css_[i];
            if (c == '{' && brackets == 0)
                return std::nullopt;
            if (c == '}' || (c == ';' && brackets == 0))
                break;
            if (c == '(' || c == '[')
                ++brackets;
            else if ((c == ')' || c == ']') && brackets > 0)
                --brackets;
            ++i;
        }
        if (SameName(name, "direction")) {
            result_.direction = DirectionOf(css_.substr(value, i - value));
            result_.rightToLeft = result_.rightToLeft || result_.direction == "rtl";
        }
        return i < css_.size() && css_[i] == ';' ? i + 1 : i;
    }

    std::string_view css_;
    CssText kind_;
    CssWithoutBidi result_;
};

}  // namespace

CssWithoutBidi WithoutBidi(std::string_view css, CssText kind)
{
    return BidiFilter(css, kind).Run();
}

std::string DirectionOf(std::string_view value)
{
    std::string lower(Trimmed(value));
    std::transform(lower.begin(), lower.end(), lower.begin(), Lower);
    std::string_view word = lower;
    constexpr std::string_view kImportant = "important";
    if (word.size() > kImportant.size() && word.substr(word.size() - kImportant.size()) == kImportant) {
        const std::string_view rest = Trimmed(word.substr(0, word.size() - kImportant.size()));
        if (!rest.empty() && rest.back() == '!')
            word = Trimmed(rest.substr(0, rest.size() - 1));
    }
    return word == "ltr" || word == "rtl" ? std::string(word) : "";
}

void SetDirection(pugi::xml_node element, const std::string& direction)
{
    if (!direction.empty() && !element.attribute("dir"))
        element.append_attribute("dir") = direction.c_str();
}

}  // namespace foliomake
