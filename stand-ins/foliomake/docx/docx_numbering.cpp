// A paragraph names a numbering instance (w:num), which names an abstract definition
// (w:abstractNum) and may override its levels or starts; a definition may instead point at a list
// style, whose own numbering holds the levels.
#include "docx/docx_numbering.h"

#include "docx/docx_xml.h"

namespace foliomake {
namespace {

// Definitions lead to list styles and back at most once or twice in Word's documents; a circle
// in a damaged one ends here.
constexpr int kMostHops = 4;

int LevelNumber(const pugi::xml_node& element)
{
    return static_cast<int>(NumberNamed(element, "ilvl", 0, 8));
}

// Numbers a reader could want to see; anything beyond is a damaged document.
int StartOf(const pugi::xml_node& start)
{
    return static_cast<int>(NumberNamed(start, "val", 0, 999999));
}

ListLevel ReadLevel(const pugi::xml_node& level)
{
    ListLevel read;
    const pugi::xml_node format = ChildNamed(level, "numFmt");
    const std::string kind = format ? AttributeNamed(format, "val") : "decimal";
    read.numbered = kind != "bullet" && kind != "none";
    read.type = kind == "lowerLetter"   ? "a"
                : kind == "upperLetter" ? "A"
                : kind == "lowerRoman"  ? "i"
                : kind == "upperRoman"  ? "I"
                                        : "";
    if (const pugi::xml_node start = ChildNamed(level, "start"))
        read.start = StartOf(start);
    return read;
}

}  // namespace

DocxNumbering::DocxNumbering(const pugi::xml_document& numbering, const DocxStyles& styles)
{
    for (pugi::xml_node element : numbering.document_element().children()) {
        if (LocalNameIs(element, "abstractNum")) {
            const std::string id = AttributeNamed(element, "abstractNumId");
            Levels& levels = abstracts_[id];
            for (pugi::xml_node level : element.children())
                if (LocalNameIs(level, "lvl"))
                    levels[LevelNumber(level)] = ReadLevel(level);
            if (const pugi::xml_node link = ChildNamed(element, "numStyleLink"))
                styleLinks_[id] = styles.ListOf(AttributeNamed(link, "val")).numbering;
        } else if (LocalNameIs(element, "num")) {
            Instance& instance = instances_[AttributeNamed(element, "numId")];
            instance.abstract = AttributeNamed(ChildNamed(element, "abstractNumId"), "val");
            for (pugi::xml_node change : element.children()) {
                if (!LocalNameIs(change, "lvlOverride"))
                    continue;
                if (const pugi::xml_node level = ChildNamed(change, "lvl"))
                    instance.overrides[LevelNumber(change)] = ReadLevel(level);
                if (const pugi::xml_node start = ChildNamed(change, "startOverride"))
                    instance.starts[LevelNumber(change)] = StartOf(start);
            }
        }
    }
}

const DocxNumbering::Levels* DocxNumbering::AbstractOf(const std::string& numbering, int hops) const
{
    const auto instance = instances_.find(numbering);
    if (instance == instances_.end() || hops > kMostHops)
        return nullptr;
    const auto levels = abstracts_.find(instance->second.abstract);
    if (levels == abstracts_.end())
        return nullptr;
    const auto link = styleLinks_.find(instance->second.abstract);
    if (levels->second.empty() && link != styleLinks_.end())
        return AbstractOf(link->second, hops + 1);
    return &levels->second;
}

ListLevel DocxNumbering::LevelOf(const ListReference& list) const
{
    const auto instance = instances_.find(list.numbering);
    if (instance == instances_.end())
        return {};
    ListLevel level;
    const auto overridden = instance->second.overrides.find(list.level);
    if (overridden != instance->second.overrides.end()) {
        level = overridden->second;
    } else if (const Levels* levels = AbstractOf(list.numbering, 0)) {
        const auto found = levels->find(list.level);
        if (found != levels->end())
            level = found->second;
    }
    const auto start = instance->second.starts.find(list.level);
    if (start != instance->second.starts.end())
        level.start = start->second;
    return level;
}

}  // namespace foliomake
