// The list definitions of a Word document (word/numbering.xml): whether a list level is bulleted
// or numbered, in which kind of numbers, from which number.
#pragma once

#include <map>
#include <pugixml.hpp>
#include <string>

#include "docx/docx_styles.h"

namespace foliomake {

struct ListLevel {
    bool numbered = false;
    std::string type;  // the ol type of its numbers: "a", "A", "i", "I", or "" for digits
    int start = 1;
};

class DocxNumbering {
public:
    DocxNumbering() = default;
    // Definitions that name a list style (w:numStyleLink) are found through the styles.
    DocxNumbering(const pugi::xml_document& numbering, const DocxStyles& styles);

    // A level of a numbering instance; bulleted when the document does not define it.
    ListLevel LevelOf(const ListReference& list) const;

private:
    using Levels = std::map<int, ListLevel>;

    const Levels* AbstractOf(const std::string& numbering, int hops) const;

    std::map<std::string, Levels> abstracts_;
    struct Instance {
        std::string abstract;
        Levels overrides;
        std::map<int, int> starts;
    };
    std::map<std::string, Instance> instances_;
    std::map<std::string, std::string> styleLinks_;  // abstract -> the numbering of its list style
};

}  // namespace foliomake
