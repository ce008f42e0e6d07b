#include "plist/plist_xml_writer.h"

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <pugixml.hpp>
#include <stdexcept>
#include <type_traits>
#include <typeinfo>

#include "plist/plist_base64.h"
#include "plist/plist_xml_text.h"

namespace {

const char kDoctype[] =
    "plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\"";

void WriteXmlValue(pugi::xml_node& parent, const PlistValue& value);

pugi::xml_node AppendElement(pugi::xml_node& parent, const char* name)
{
    pugi::xml_node element = parent.append_child(pugi::node_element);
    element.set_name(name);
    return element;
}

// Always one text node, also for an empty text, so that the element keeps its one-line form.
// The text is written as it is: numbers, dates and base64 need no escaping.
void WriteXmlLeaf(pugi::xml_node& parent, const char* name, const char* text)
{
    AppendElement(parent, name).append_child(pugi::node_pcdata).set_value(text);
}

// Strings and keys are escaped here rather than by the XML library, which would write a carriage
// return raw (read back as a line feed) and other control bytes as references XML 1.0 forbids.
void WriteXmlTextLeaf(pugi::xml_node& parent, const char* name, const std::string& value)
{
    std::string escaped;
    WriteXmlLeaf(parent, name, XmlText(value, escaped));
}

template <typename Integer> void WriteXmlInteger(pugi::xml_node& parent, Integer value)
{
    char text[24];
    *std::to_chars(text, text + sizeof text - 1, value).ptr = '\0';
    WriteXmlLeaf(parent, "integer", text);
}

// Six significant digits in general notation, as a text stream writes a double by default.
void WriteXmlReal(pugi::xml_node& parent, double value)
{
    char text[32];
    *std::to_chars(text, text + sizeof text - 1, value, std::chars_format::general, 6).ptr = '\0';
    WriteXmlLeaf(parent, "real", text);
}

void WriteXmlDict(pugi::xml_node& parent, const PlistDict& dict)
{
    pugi::xml_node element = AppendElement(parent, "dict");
    for (const auto& [key, value] : dict) {
        WriteXmlTextLeaf(element, "key", key);
        WriteXmlValue(element, value);
    }
}

void WriteXmlArray(pugi::xml_node& parent, const PlistArray& array)
{
    pugi::xml_node element = AppendElement(parent, "array");
    for (const PlistValue& value : array)
        WriteXmlValue(element, value);
}

static_assert(std::is_same_v<long, int64_t>, "long values are written as 64-bit integers");

void WriteXmlValue(pugi::xml_node& parent, const PlistValue& value)
{
    const std::type_info& type = value.type();
    if (type == typeid(int32_t)) {
        WriteXmlInteger(parent, boost::any_cast<int32_t>(value));
    } else if (type == typeid(int64_t)) {  // also the long kind, the same type here
        WriteXmlInteger(parent, boost::any_cast<int64_t>(value));
    } else if (type == typeid(int16_t)) {
        WriteXmlInteger(parent, boost::any_cast<int16_t>(value));
    } else if (type == typeid(PlistDict)) {
        WriteXmlDict(parent, *boost::any_cast<PlistDict>(&value));
    } else if (type == typeid(std::string)) {
        WriteXmlTextLeaf(parent, "string", *boost::any_cast<std::string>(&value));
    } else if (type == typeid(PlistArray)) {
        WriteXmlArray(parent, *boost::any_cast<PlistArray>(&value));
    } else if (type == typeid(PlistData)) {
        std::string text;
        Base64Encode(text, *boost::any_cast<PlistData>(&value));
        WriteXmlLeaf(parent, "data", text.c_str());
    } else if (type == typeid(double)) {
        WriteXmlReal(parent, boost::any_cast<double>(value));
    } else if (type == typeid(float)) {
        WriteXmlReal(parent, boost::any_cast<float>(value));
    } else if (type == typeid(PlistDate)) {
        WriteXmlLeaf(parent, "date", boost::any_cast<PlistDate>(&value)->FormatXmlDate().c_str());
    } else if (type == typeid(bool)) {
        AppendElement(parent, boost::any_cast<bool>(value) ? "true" : "false");
    } else {
        throw std::runtime_error(std::string("Plist Error: Can't serialize type ") + type.name());
    }
}

void BuildPlistDocument(pugi::xml_document& document, const PlistValue& value)
{
    pugi::xml_node declaration = document.append_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    declaration.append_attribute("encoding") = "UTF-8";
    document.append_child(pugi::node_doctype).set_value(kDoctype);
    pugi::xml_node plist = AppendElement(document, "plist");
    plist.append_attribute("version") = "1.0";
    WriteXmlValue(plist, value);
}

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

}  // namespace

bool SavePlistXml(const std::string& path, const PlistValue& value)
{
    // The file is emptied first, so a value that cannot be written leaves an empty file.
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
    pugi::xml_document document;
    BuildPlistDocument(document, value);
    if (!file)
        return false;
    pugi::xml_writer_file writer(file.get());
    document.save(writer, "\t", pugi::format_default | pugi::format_no_escapes, pugi::encoding_auto);
    // The writer drops the results of its writes: a full disk shows only in the stream's state.
    const bool written = !std::ferror(file.get()) && std::fflush(file.get()) == 0;
    return std::fclose(file.release()) == 0 && written;
}
