// The tables behind the allow-list. Elements missing from them are unwrapped (HTML) or left out
// (MathML); attributes missing from them are dropped.
#include "html/html_markup.h"

#include <QRegularExpression>
#include <QString>
#include <unordered_map>
#include <unordered_set>

namespace foliomake {
namespace {

// Decides by table lookup which HTML and MathML names and attribute values pass into a book. HTML
// elements get a rule from one map built on first use, and a name missing there is unwrapped.
// Attributes pass first through the global checks and then through those of their element. MathML
// has plain sets of names instead, and its attribute values must also be free of references to
// other places.
const std::unordered_map<std::string, ElementRule>& HtmlRules()
{
    static const std::unordered_map<std::string, ElementRule> kRules = [] {
        std::unordered_map<std::string, ElementRule> rules;
        for (const char* name :
             {"p",    "div",   "span",    "h1",      "h2",     "h3",      "h4",     "h5",      "h6",    "br",
              "hr",   "wbr",   "b",       "i",       "u",      "s",       "em",     "strong",  "small", "sub",
              "sup",  "code",  "kbd",     "samp",    "var",    "cite",    "dfn",    "abbr",    "q",     "mark",
              "bdi",  "bdo",   "blockquote", "pre",  "address", "ul",     "ol",     "li",      "dl",    "dt",
              "dd",   "table", "caption", "colgroup", "col",   "thead",   "tbody",  "tfoot",   "tr",    "td",
              "th",   "figure", "figcaption", "section", "article", "aside", "nav", "header",  "footer", "a",
              "img",  "ins",   "del",     "ruby",    "rt",     "rp",      "fieldset", "legend"})
            rules[name] = {Treatment::Keep};
        // The rules keep these pointers after the array is gone, which works because they point to
        // string literals. A name built at run time would dangle here. Each style that isn't empty
        // ends in "; ", so another declaration can follow it.
        const struct {
            const char* from;
            const char* to;
            const char* style;
        } kRenamed[] = {
            {"center", "div", "text-align: center; "},
            {"tt", "code", ""},
            {"font", "span", ""},
            {"big", "span", "font-size: larger; "},
            {"strike", "s", ""},
            {"acronym", "abbr", ""},
            {"dir", "ul", ""},
            {"menu", "ul", ""},
            {"listing", "pre", ""},
            {"xmp", "pre", ""},
            {"plaintext", "pre", ""},
            {"blink", "span", ""},
            {"marquee", "span", ""},
            {"nobr", "span", "white-space: nowrap; "},
            {"main", "div", ""},
            {"hgroup", "div", ""},
            {"details", "div", ""},
            {"summary", "div", "font-weight: bold; "},
            {"dialog", "div", ""},
            {"search", "div", ""},
            {"time", "span", ""},
            {"data", "span", ""},
            {"output", "span", ""},
            {"label", "span", ""},
            {"meter", "span", ""},
            {"progress", "span", ""},
            {"button", "span", ""},
            {"rb", "span", ""},
            {"rtc", "span", ""},
        };
        for (const auto& renamed : kRenamed)
            rules[renamed.from] = {Treatment::Rename, renamed.to, renamed.style};
        // These must be listed, since a missing name is unwrapped and the text of a script or
        // style sheet would then appear as prose. Names such as "object", "video" and "form" are
        // absent on purpose of that rule: their content stays.
        for (const char* name : {"head", "title", "meta", "link", "style", "script", "template", "base", "basefont",
                                 "bgsound", "param", "source", "track", "area", "embed", "applet", "iframe", "frame",
                                 "frameset", "noframes", "isindex", "input", "select", "option", "optgroup",
                                 "datalist", "textarea", "keygen", "menuitem", "noembed"})
            rules[name] = {Treatment::Drop};
        return rules;
    }();
    return kRules;
}

bool Matches(const std::string& value, const QRegularExpression& pattern)
{
    return pattern.match(QString::fromStdString(value)).hasMatch();
}

bool WholeNumber(const std::string& value, int smallest, int largest)
{
    // Six digits at most keep std::stoi below from overflowing or throwing. "12" and "-3" match;
    // "", "+5", "12px" and "1234567" do not.
    static const QRegularExpression kNumber("^-?[0-9]{1,6}$");
    if (!Matches(value, kNumber))
        return false;
    const int number = std::stoi(value);
    return number >= smallest && number <= largest;
}

bool GlobalAttributeKept(const std::string& attribute, const std::string& value)
{
    // The outer group is optional, so an empty lang passes. "en-US" matches, while "en_US" does
    // not, because only hyphens join the subtags.
    static const QRegularExpression kLanguage("^([A-Za-z]{1,8}(-[A-Za-z0-9]{1,8})*)?$");
    if (attribute == "class" || attribute == "title")
        return true;
    if (attribute == "lang")
        return Matches(value, kLanguage);
    // The comparison is exact, so "RTL" in capitals is not kept.
    if (attribute == "dir")
        return value == "ltr" || value == "rtl" || value == "auto";
    return false;
}

}  // namespace

ElementRule HtmlElementRule(const std::string& name)
{
    const auto& rules = HtmlRules();
    const auto found = rules.find(name);
    return found == rules.end() ? ElementRule{Treatment::Unwrap} : found->second;
}

bool KeepsAttribute(const std::string& element, const std::string& attribute, const std::string& value)
{
    // A global attribute is settled here only when its value is accepted; otherwise the element's
    // own checks below still run.
    if (GlobalAttributeKept(attribute, value))
        return true;
    if (element == "img")
        return (attribute == "alt") || ((attribute == "width" || attribute == "height") && WholeNumber(value, 0, 100000));
    if (element == "td" || element == "th") {
        if (attribute == "colspan")
            return WholeNumber(value, 1, 1000);
        // Zero is allowed here but not for colspan: in HTML a rowspan of 0 reaches to the end of
        // the row group.
        if (attribute == "rowspan")
            return WholeNumber(value, 0, 65534);
        if (element == "th" && attribute == "scope")
            return value == "row" || value == "col" || value == "rowgroup" || value == "colgroup";
        return element == "th" && attribute == "abbr";
    }
    if (element == "col" || element == "colgroup")
        return attribute == "span" && WholeNumber(value, 1, 1000);
    if (element == "ol") {
        if (attribute == "start")
            return WholeNumber(value, -999999, 999999);
        if (attribute == "type")
            return value == "1" || value == "a" || value == "A" || value == "i" || value == "I";
        // A boolean attribute, on by being present, so its value is not looked at.
        return attribute == "reversed";
    }
    if (element == "li")
        return attribute == "value" && WholeNumber(value, -999999, 999999);
    if (element == "abbr" || element == "dfn")
        return attribute == "title";
    return false;
}

bool LocalReferencesOnly(const std::string& value)
{
    // Every url( must go on with "#".
    static const QRegularExpression kFarReference("url\\(\\s*[^#\\s]", QRegularExpression::CaseInsensitiveOption);
    // The pattern is searched for anywhere, so one far reference among several refuses the whole
    // value. "url(#a)" and "url( #a)" pass: the class excludes blanks as well as "#", so giving
    // back a blank cannot produce a match. "url(b.svg#a)" is refused at the "b".
    return !Matches(value, kFarReference);
}

bool MathElementKept(const std::string& name)
{
    // Names are compared exactly, in lower case.
    static const std::unordered_set<std::string> kElements = {
        "math",    "mrow",   "mi",      "mn",     "mo",        "mtext",        "ms",          "mspace",
        "msqrt",   "mroot",  "mfrac",   "mstyle", "merror",    "mpadded",      "mphantom",    "mfenced",
        "menclose", "msub",  "msup",    "msubsup", "munder",   "mover",        "munderover",  "mmultiscripts",
        "mprescripts", "none", "mtable", "mtr",   "mtd",       "mlabeledtr",   "semantics",   "annotation"};
    return kElements.count(name) > 0;
}

bool MathAttributeKept(const std::string& name, const std::string& value)
{
    static const std::unordered_set<std::string> kAttributes = {
        "id", "class", "mathvariant", "mathsize", "mathcolor", "mathbackground", "display", "displaystyle",
        "scriptlevel", "fence", "separator", "stretchy", "symmetric", "largeop", "movablelimits", "accent",
        "accentunder", "lspace", "rspace", "form", "linethickness", "bevelled", "numalign", "denomalign",
        "notation", "open", "close", "separators", "columnalign", "rowalign", "columnspan", "rowspan", "width",
        "height", "depth", "voffset", "alttext", "dir", "encoding"};
    // Both conditions are needed: href is not in the set and falls by its name, while a listed
    // mathbackground falls when its value is "url(x.png)".
    return kAttributes.count(name) > 0 && LocalReferencesOnly(value);
}

}  // namespace foliomake
