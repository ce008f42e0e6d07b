// The styles of a Word document (word/styles.xml) as far as a reader sees them: which paragraph
// styles are headings or lists, and the emphasis and language a run takes from its styles.
#pragma once

#include <map>
#include <optional>
#include <pugixml.hpp>
#include <string>

namespace foliomake {

enum class VerticalPosition { Baseline, Superscript, Subscript };

// Run properties as direct formatting or a style sets them; each may be left unset.
struct RunProperties {
    std::optional<bool> bold;
    std::optional<bool> italic;
    std::optional<bool> underline;
    std::optional<bool> strike;
    std::optional<VerticalPosition> position;
    // Languages of text in Latin, East Asian and right-to-left scripts; "" when unset.
    std::string language;
    std::string eastAsianLanguage;
    std::string bidiLanguage;
};

// The properties of a w:rPr element.
RunProperties ReadRunProperties(const pugi::xml_node& runProperties);

// A paragraph's place in a list: the numbering instance (w:numId) and the level.
struct ListReference {
    std::string numbering;  // "" or "0": no list
    int level = 0;

    bool IsList() const { return !numbering.empty() && numbering != "0"; }
};

// The w:numPr of a w:pPr; nothing when it has none.
std::optional<ListReference> ReadListReference(const pugi::xml_node& paragraphProperties);

class DocxStyles {
public:
    DocxStyles() = default;
    explicit DocxStyles(const pugi::xml_document& styles);

    // The paragraph style a paragraph without w:pStyle has.
    const std::string& defaultParagraphStyle() const { return defaultParagraphStyle_; }

    // 1 to 6 for a heading (by outline level or the built-in names "heading 1" to "heading 9",
    // deeper ones as 6) or the title; 0 for any other paragraph style.
    int HeadingLevel(const std::string& paragraphStyle) const;
    // The list a paragraph style puts its paragraphs in; numbering "" when none.
    ListReference ListOf(const std::string& style) const;
    // The run properties of a run: direct formatting, then its character style, then (for
    // withParagraphStyle) its paragraph style, then the document defaults.
    RunProperties Resolve(const RunProperties& direct, const std::string& characterStyle,
                          const std::string& paragraphStyle, bool withParagraphStyle) const;

private:
    struct Style {
        std::string name;  // lower case without blanks: "heading1", "title"
        std::string basedOn;
        std::optional<int> outlineLevel;
        std::optional<ListReference> list;
        RunProperties run;
    };

    const Style* Find(const std::string& id) const;
    void Inherit(RunProperties& into, const std::string& style) const;

    std::map<std::string, Style> styles_;
    std::string defaultParagraphStyle_;
    RunProperties defaults_;
};

}  // namespace foliomake
