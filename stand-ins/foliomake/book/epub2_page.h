// An ePub 2 page brought up to an ePub 3 content document, which is XHTML 5: without XHTML 1's
// DTD, its named references, its obsolete elements and attributes, pragmas HTML 5 has not, or the
// CSS direction ePub 3 has not.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace foliomake {

struct Xhtml5Page {
    std::string bytes;      // UTF-8
    bool svg = false;       // holds SVG, which its manifest item must declare
    bool scripted = false;  // holds scripts, likewise
    bool rightToLeftLost = false;  // its style sheet set text right to left, which ePub 3 cannot say
};

// What becomes of a link (href, src, data, cite) of the page, its references decoded.
using Relink = std::function<std::string(const std::string& link)>;

// The page in XHTML 5, its links as relinked gives them; nullopt when it is no well-formed XML,
// which no change could mend.
std::optional<Xhtml5Page> UpgradeEpub2Page(const std::string& page, const Relink& relinked);

}  // namespace foliomake
