// The title is the first title element of the head, as browsers take it.
#include "html/html_head.h"

#include <QString>
#include <string>

namespace foliomake {
namespace {

// Takes a document's title and language from a Gumbo tree into the page content. The root's direct
// children are searched for the head and the head's for the title, so a title elsewhere, such as
// one inside an SVG picture, is not taken.
const GumboNode* ChildElement(const GumboNode* parent, GumboTag tag)
{
    const GumboVector& children = parent->v.element.children;
    for (unsigned i = 0; i < children.length; ++i) {
        const auto* child = static_cast<const GumboNode*>(children.data[i]);
        if (child->type == GUMBO_NODE_ELEMENT && child->v.element.tag == tag &&
            child->v.element.tag_namespace == GUMBO_NAMESPACE_HTML)
            return child;
    }
    return nullptr;
}

std::string TextOf(const GumboNode* element)
{
    std::string text;
    const GumboVector& children = element->v.element.children;
    for (unsigned i = 0; i < children.length; ++i) {
        const auto* child = static_cast<const GumboNode*>(children.data[i]);
        // Gumbo gives text made only of blanks a node type of its own; both types keep their
        // characters in v.text.
        if (child->type == GUMBO_NODE_TEXT || child->type == GUMBO_NODE_WHITESPACE)
            text += child->v.text.text;
    }
    return text;
}

}  // namespace

void ReadDocumentInfo(const GumboNode* html, PageContent& content)
{
    if (const GumboNode* head = ChildElement(html, GUMBO_TAG_HEAD))
        if (const GumboNode* title = ChildElement(head, GUMBO_TAG_TITLE))
            content.SetTitle(QString::fromStdString(TextOf(title)));
    const GumboAttribute* language = gumbo_get_attribute(&html->v.element.attributes, "lang");
    // xml:lang counts only when lang is absent; an empty lang is still present and is passed on.
    if (!language)
        language = gumbo_get_attribute(&html->v.element.attributes, "xml:lang");
    if (language)
        content.SetLanguage(QString::fromStdString(language->value));
}

}  // namespace foliomake
