// The memory a document's content may take as the book is built. The book's content is copied
// and written out several times over before it is packed, so this bound, with the document
// itself, keeps a whole run within about 1.5 GB whatever the document holds.
#pragma once

#include <cstddef>
#include <string>
#include <utility>

#include "errors.h"
#include "input_file.h"

namespace foliomake {

class ContentBudget {
public:
    // What an element, a text node or an attribute takes in the tree, besides its text.
    static constexpr size_t kNodeBytes = 80;
    static constexpr size_t kLimit = 256 * kMegabyte;

    // `document` names it in the error: "the RTF document a.rtf".
    explicit ContentBudget(std::string document) : document_(std::move(document)) { }

    // Throws ConversionError once the content would take more than the limit.
    void Spend(size_t bytes)
    {
        spent_ += bytes;
        if (spent_ > kLimit)
            throw ConversionError("cannot read " + document_ + ": its text and structure would take more than 256 MB");
    }

private:
    std::string document_;
    size_t spent_ = 0;
};

}  // namespace foliomake
