// An HTML document parsed by gumbo, the HTML5 parser browsers' rules are written for, within
// bounds of time and memory that hostile markup cannot push it past.
#pragma once

#include <gumbo.h>

#include <cstddef>
#include <memory>
#include <string>

namespace foliomake {

class HtmlTree {
public:
    // Parses UTF-8 text, which must outlive the tree: the tree points into it. Markup that would
    // keep the parser beyond its bounds (nesting tens of thousands deep, whose every tag costs the
    // parser a walk through all open elements; millions of elements) ends the run with an error
    // naming the path: the parse cannot be stopped half-way any other way, and nothing has been
    // written by then.
    HtmlTree(const std::string& utf8, const std::string& path);
    ~HtmlTree();
    HtmlTree(const HtmlTree&) = delete;
    HtmlTree& operator=(const HtmlTree&) = delete;

    // The html element and the body element, which the parser always makes.
    const GumboNode* Html() const { return output_->root; }
    const GumboNode* Body() const;

    // Counts bytes that the reader's copy of the tree takes against the same memory bound, which
    // the copy would otherwise double; ends the run as the parse does when they go beyond it.
    void Charge(size_t bytes) const;

private:
    struct Allocations;
    std::unique_ptr<Allocations> allocations_;
    GumboOptions options_;
    GumboOutput* output_ = nullptr;
};

}  // namespace foliomake
