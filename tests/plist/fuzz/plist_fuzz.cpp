// libFuzzer target: loading any bytes either succeeds or throws one of the codec's exceptions, and
// a document the plain XML reader reads gives the same values read in one go, in parts on threads
// and through the element tree.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

#include "plist/plist_load.h"
#include "plist/plist_xml_plain_reader.h"
#include "plist/plist_xml_reader.h"

namespace {

template <typename T> const T* As(const PlistValue& value)
{
    return boost::any_cast<T>(&value);
}

bool Same(const PlistValue& a, const PlistValue& b)
{
    if (a.type() != b.type())
        return false;
    if (const PlistDict* dict = As<PlistDict>(a)) {
        const PlistDict& other = *As<PlistDict>(b);
        if (dict->size() != other.size())
            return false;
        for (auto i = dict->begin(), j = other.begin(); i != dict->end(); ++i, ++j) {
            if (i->first != j->first || !Same(i->second, j->second))
                return false;
        }
        return true;
    }
    if (const PlistArray* array = As<PlistArray>(a)) {
        const PlistArray& other = *As<PlistArray>(b);
        if (array->size() != other.size())
            return false;
        for (size_t i = 0; i < array->size(); ++i) {
            if (!Same((*array)[i], other[i]))
                return false;
        }
        return true;
    }
    if (const double* real = As<double>(a))
        return std::memcmp(real, As<double>(b), sizeof *real) == 0;
    if (const std::string* text = As<std::string>(a))
        return *text == *As<std::string>(b);
    if (const int64_t* integer = As<int64_t>(a))
        return *integer == *As<int64_t>(b);
    if (const uint64_t* large = As<uint64_t>(a))
        return *large == *As<uint64_t>(b);
    if (const bool* flag = As<bool>(a))
        return *flag == *As<bool>(b);
    if (const PlistDate* date = As<PlistDate>(a))
        return date->time == As<PlistDate>(b)->time;
    return *As<PlistData>(a) == *As<PlistData>(b);
}

// Parts of a few bytes: short inputs have their arrays split and read on threads too.
const int64_t kFuzzPartBytes = 16;

// The plain reader reads a document in parts as it reads it in one go, and gives the values the
// element tree gives. A plain document begins with the XML declaration; a comment after it leaves
// the document to the element tree.
void CompareTheReaders(const char* data, size_t size)
{
    PlistValue plain;
    const bool isPlain = ReadPlainXmlPlist(data, static_cast<int64_t>(size), plain, 0);
    PlistValue parted;
    if (ReadPlainXmlPlist(data, static_cast<int64_t>(size), parted, kFuzzPartBytes) != isPlain)
        std::abort();
    if (!isPlain)
        return;
    if (!Same(plain, parted))
        std::abort();
    const size_t declaration = std::strlen("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
    const std::string commented = std::string(data, declaration) + "<!---->" + std::string(data + declaration, size - declaration);
    if (!Same(plain, ParseXmlPlist(commented.data(), static_cast<int64_t>(commented.size()))))
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const char* bytes = reinterpret_cast<const char*>(data);
    CompareTheReaders(bytes, size);
    PlistDict dict;
    try {
        LoadPlistBytes(bytes, static_cast<int64_t>(size), dict);
    } catch (const std::runtime_error&) {
    } catch (const boost::bad_any_cast&) {
    }
    return 0;
}
