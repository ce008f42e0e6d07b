// Helpers for reading WordprocessingML with pugixml, which knows no namespaces: names are taken
// by their local part, and a prefix is resolved only where markup compatibility needs its URI.
#include "docx/docx_xml.h"

#include <QString>
#include <QStringList>
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "xml_text.h"

namespace foliomake {
namespace {

const char* LocalName(const char* name)
{
    const char* colon = std::strrchr(name, ':');
    return colon ? colon + 1 : name;
}

// Drawing shapes, groups and canvases of Word 2010: the readers find the pictures and text boxes
// inside them as they do in older drawings.
const char* const kUnderstoodNamespaces[] = {
    "http://schemas.microsoft.com/office/word/2010/wordprocessingShape",
    "http://schemas.microsoft.com/office/word/2010/wordprocessingGroup",
    "http://schemas.microsoft.com/office/word/2010/wordprocessingCanvas",
};

// The namespace URI the prefix stands for where the node is, "" when none is declared.
std::string NamespaceOf(const std::string& prefix, pugi::xml_node node)
{
    const std::string declaration = "xmlns:" + prefix;
    for (; node; node = node.parent())
        if (const pugi::xml_attribute uri = node.attribute(declaration.c_str()))
            return uri.value();
    return "";
}

bool Understood(const pugi::xml_node& choice)
{
    const QStringList prefixes = QString::fromUtf8(AttributeNamed(choice, "Requires")).split(' ', Qt::SkipEmptyParts);
    if (prefixes.isEmpty())
        return false;
    for (const QString& prefix : prefixes) {
        const std::string uri = NamespaceOf(prefix.toStdString(), choice);
        bool known = false;
        for (const char* understood : kUnderstoodNamespaces)
            known = known || uri == understood;
        if (!known)
            return false;
    }
    return true;
}

}  // namespace

std::string_view LocalNameOf(const pugi::xml_node& node)
{
    return node.type() == pugi::node_element ? LocalName(node.name()) : "";
}

bool LocalNameIs(const pugi::xml_node& node, const char* name)
{
    return LocalNameOf(node) == name;
}

pugi::xml_node ChildNamed(const pugi::xml_node& node, const char* name)
{
    for (pugi::xml_node child : node.children())
        if (LocalNameIs(child, name))
            return child;
    return {};
}

const char* AttributeNamed(const pugi::xml_node& node, const char* name)
{
    for (pugi::xml_attribute attribute : node.attributes())
        if (std::strcmp(LocalName(attribute.name()), name) == 0)
            return attribute.value();
    return "";
}

bool HasAttributeNamed(const pugi::xml_node& node, const char* name)
{
    for (pugi::xml_attribute attribute : node.attributes())
        if (std::strcmp(LocalName(attribute.name()), name) == 0)
            return true;
    return false;
}

long NumberNamed(const pugi::xml_node& node, const char* name, long low, long high)
{
    return std::clamp(std::strtol(AttributeNamed(node, name), nullptr, 10), low, high);
}

bool IsOn(const pugi::xml_node& property)
{
    if (!property)
        return false;
    const std::string value = AttributeNamed(property, "val");
    return value != "0" && value != "false" && value != "off" && value != "none";
}

std::string BookText(const char* text)
{
    // Most runs are plain ASCII, which XML holds as it is.
    const char* end = text;
    while (static_cast<unsigned char>(*end) >= 0x20 && static_cast<unsigned char>(*end) < 0x80)
        ++end;
    if (!*end)
        return text;
    return XmlText(QString::fromUtf8(text));
}

pugi::xml_node ChosenBranch(const pugi::xml_node& alternateContent)
{
    for (pugi::xml_node child : alternateContent.children())
        if (LocalNameIs(child, "Choice") && Understood(child))
            return child;
    return ChildNamed(alternateContent, "Fallback");
}

}  // namespace foliomake
