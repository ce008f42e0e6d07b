// XML names as XML 1.0 (fifth edition) defines them; any other character becomes "_".
#include "book/xhtml_ids.h"

#include <QList>
#include <QString>
#include <set>
#include <vector>

namespace foliomake {
namespace {

// Rewrites a document's ids as XML names and keeps them apart. A walk gathers the elements that
// have an id; each id is then cleaned, numbered when its name is taken, and written back. The
// returned map leads from an id as given to the new one.
bool NameStart(char32_t c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || (c >= 0xC0 && c <= 0xD6) ||
           (c >= 0xD8 && c <= 0xF6) || (c >= 0xF8 && c <= 0x2FF) || (c >= 0x370 && c <= 0x37D) ||
           (c >= 0x37F && c <= 0x1FFF) || (c >= 0x200C && c <= 0x200D) || (c >= 0x2070 && c <= 0x218F) ||
           (c >= 0x2C00 && c <= 0x2FEF) || (c >= 0x3001 && c <= 0xD7FF) || (c >= 0xF900 && c <= 0xFDCF) ||
           (c >= 0xFDF0 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0xEFFFF);
}

bool NameCharacter(char32_t c)
{
    return NameStart(c) || c == '-' || c == '.' || (c >= '0' && c <= '9') || c == 0xB7 || (c >= 0x300 && c <= 0x36F) ||
           (c >= 0x203F && c <= 0x2040);
}

std::string XmlName(const std::string& id)
{
    // Goes by whole code points, so a character beyond U+FFFF is tested once and not as two
    // surrogates.
    std::u32string name;
    for (char32_t c : QString::fromStdString(id).toUcs4())
        name += NameCharacter(c) ? c : U'_';
    // "1a" becomes "id-1a", and an empty id becomes "id-".
    if (name.empty() || !NameStart(name[0]))
        name.insert(0, U"id-");
    return QString::fromUcs4(name.data(), static_cast<qsizetype>(name.size())).toStdString();
}

struct IdHolders : pugi::xml_tree_walker {
    std::vector<pugi::xml_node> nodes;
    bool for_each(pugi::xml_node& node) override
    {
        if (node.attribute("id"))
            nodes.push_back(node);
        return true;
    }
};

}  // namespace

std::map<std::string, std::string> MakeIdsUnique(pugi::xml_node root)
{
    IdHolders holders;
    root.traverse(holders);
    std::map<std::string, std::string> idOf;
    std::set<std::string> taken;
    for (pugi::xml_node node : holders.nodes) {
        const std::string given = node.attribute("id").value();
        const std::string base = XmlName(given);
        std::string id = base;
        // The set holds finished names, so ids "x", "x", "x-2" become "x", "x-2", "x-2-2".
        for (int number = 2; !taken.insert(id).second; ++number)
            id = base + "-" + std::to_string(number);
        node.attribute("id").set_value(id.c_str());
        // emplace leaves an existing entry alone, which keeps the first holder's id for a repeated
        // one.
        idOf.emplace(given, id);
    }
    return idOf;
}

}  // namespace foliomake
