/*
 * Turns property-list values and load failures into text, and encodes binary property lists for
 * the readers to load. Describe walks a value recursively and writes a letter or bracket for its
 * kind, so values that print alike but differ in type stay apart. For binary input, the encoders
 * give the bytes of one object, Add stores them and returns the number that Array and Dict use as
 * a reference, and Build writes the file. Array and Dict use the reference size of their builder,
 * so call them on the builder that will hold the object.
 */
#include "plist_test_support.h"

#include <boost/any.hpp>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <stdexcept>

#include "plist/plist_load.h"

namespace {

void Quote(std::ostringstream& out, const std::string& text)
{
    out << '"';
    // With a signed char, bytes from 0x80 on would be negative: they would pass for control
    // characters and print as \xFFFFFFE4 instead of \xE4.
    for (unsigned char c : text) {
        if (c == '"' || c == '\\')
            out << '\\' << c;
        else if (c < 0x20 || c >= 0x7F) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out << hex;
        } else
            out << c;
    }
    out << '"';
}

void DescribeInto(std::ostringstream& out, const PlistValue& value)
{
    // The comparison is by exact type, so int64_t 5 gives i5 and uint64_t 5 gives u5.
    const std::type_info& type = value.type();
    if (type == typeid(PlistDict)) {
        out << '{';
        const char* separator = "";
        for (const auto& [key, item] : boost::any_cast<const PlistDict&>(value)) {
            out << separator;
            Quote(out, key);
            out << ": ";
            DescribeInto(out, item);
            separator = ", ";
        }
        out << '}';
    } else if (type == typeid(PlistArray)) {
        out << '[';
        const char* separator = "";
        for (const PlistValue& item : boost::any_cast<const PlistArray&>(value)) {
            out << separator;
            DescribeInto(out, item);
            separator = ", ";
        }
        out << ']';
    } else if (type == typeid(std::string)) {
        out << 's';
        Quote(out, boost::any_cast<const std::string&>(value));
    } else if (type == typeid(int64_t)) {
        out << 'i' << boost::any_cast<int64_t>(value);
    } else if (type == typeid(uint64_t)) {
        out << 'u' << boost::any_cast<uint64_t>(value);
    } else if (type == typeid(double)) {
        char text[40];
        // 17 significant digits tell apart any two doubles; the price is text such as
        // r-0.22500000000000001 for -0.225.
        std::snprintf(text, sizeof text, "r%.17g", boost::any_cast<double>(value));
        out << text;
    } else if (type == typeid(bool)) {
        out << (boost::any_cast<bool>(value) ? "true" : "false");
    } else if (type == typeid(PlistDate)) {
        out << "date" << boost::any_cast<const PlistDate&>(value).time;
    } else if (type == typeid(PlistData)) {
        out << "data<";
        for (char c : boost::any_cast<const PlistData&>(value)) {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%02x", static_cast<unsigned char>(c));
            out << hex;
        }
        out << '>';
    } else {
        out << "?" << type.name();
    }
}

}  // namespace

std::string Describe(const PlistValue& value)
{
    std::ostringstream out;
    DescribeInto(out, value);
    return out.str();
}

std::string ThrowsWhat(const std::function<void()>& call)
{
    // bad_any_cast is no runtime_error and needs its own handler. Exceptions of other types pass
    // through and fail the calling test.
    try {
        call();
    } catch (const boost::bad_any_cast&) {
        return "bad_any_cast";
    } catch (const std::runtime_error& error) {
        return std::string("runtime_error: ") + error.what();
    }
    return "no exception";
}

std::string LoadDescribed(const std::string& bytes)
{
    PlistDict dict;
    const std::string failure = ThrowsWhat([&] { LoadPlistBytes(bytes.data(), bytes.size(), dict); });
    return failure == "no exception" ? Describe(dict) : failure;
}

uint32_t BinaryPlistBuilder::Add(const std::string& objectBytes)
{
    objects_.push_back(objectBytes);
    return static_cast<uint32_t>(objects_.size() - 1);
}

uint64_t BinaryPlistBuilder::OffsetTableOffset() const
{
    // Starts behind the 8 bytes of the signature. Objects of 1 and 3 bytes put the table at 12,
    // the same place where Build writes it.
    uint64_t offset = 8;
    for (const std::string& object : objects_)
        offset += object.size();
    return offset;
}

std::string BinaryPlistBuilder::Build(uint64_t topObject) const
{
    std::string file = "bplist00";
    std::string table;
    for (const std::string& object : objects_) {
        // The offset is taken before the object is appended, so object 0 is at 8. Offsets above
        // 255 need an offsetSize_ greater than 1.
        table += BigEndian(file.size(), offsetSize_);
        file += object;
    }
    const uint64_t tableOffset = file.size();
    file += table;
    // The trailer is 32 bytes: 6 zeros, two sizes of one byte each, and three numbers of 8 bytes.
    file += std::string(6, '\0');
    file += static_cast<char>(offsetSize_);
    file += static_cast<char>(refSize_);
    file += BigEndian(objects_.size(), 8);
    file += BigEndian(topObject, 8);
    file += BigEndian(tableOffset, 8);
    return file;
}

std::string BinaryPlistBuilder::BigEndian(uint64_t value, int size)
{
    // Filled from the last byte backwards: 0x1234 in 4 bytes gives 00 00 12 34. High bytes that do
    // not fit in size are dropped.
    std::string bytes(static_cast<size_t>(size), '\0');
    for (int i = size - 1; i >= 0 && value != 0; --i, value >>= 8)
        bytes[static_cast<size_t>(i)] = static_cast<char>(value & 0xFF);
    return bytes;
}

std::string BinaryPlistBuilder::Int(uint64_t value, int sizeLog2)
{
    // The low half of the marker is the exponent of the length: Int(300, 1) gives 11 01 2C.
    return static_cast<char>(0x10 | sizeLog2) + BigEndian(value, 1 << sizeLog2);
}

std::string BinaryPlistBuilder::Real(double value)
{
    uint64_t bits;
    // Copies the bit pattern, since a cast would convert the number: 1.5 becomes 3FF8000000000000.
    std::memcpy(&bits, &value, sizeof bits);
    return "\x23" + BigEndian(bits, 8);
}

std::string BinaryPlistBuilder::Real4(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return "\x22" + BigEndian(bits, 4);
}

std::string BinaryPlistBuilder::Date(double secondsSince2001)
{
    uint64_t bits;
    std::memcpy(&bits, &secondsSince2001, sizeof bits);
    return "\x33" + BigEndian(bits, 8);
}

std::string BinaryPlistBuilder::Counted(unsigned char kind, uint64_t count)
{
    // A low half of 15 announces a separate count, so 14 is the largest that fits: 3 characters of
    // ASCII start with 53, 300 of them with 5F 11 01 2C.
    if (count < 15)
        return std::string(1, static_cast<char>(kind << 4 | count));
    const int sizeLog2 = count < 0x100 ? 0 : count < 0x10000 ? 1 : count < 0x100000000 ? 2 : 3;
    return static_cast<char>(kind << 4 | 0x0F) + Int(count, sizeLog2);
}

std::string BinaryPlistBuilder::Ascii(const std::string& text)
{
    return Counted(0x5, text.size()) + text;
}

std::string BinaryPlistBuilder::Utf16(const std::u16string& text)
{
    std::string object = Counted(0x6, text.size());
    for (char16_t unit : text)
        object += BigEndian(unit, 2);
    return object;
}

std::string BinaryPlistBuilder::Data(const std::string& bytes)
{
    return Counted(0x4, bytes.size()) + bytes;
}

std::string BinaryPlistBuilder::Refs(const std::vector<uint32_t>& refs) const
{
    std::string bytes;
    for (uint32_t ref : refs)
        bytes += BigEndian(ref, refSize_);
    return bytes;
}

std::string BinaryPlistBuilder::Array(const std::vector<uint32_t>& refs) const
{
    return Counted(0xA, refs.size()) + Refs(refs);
}

std::string BinaryPlistBuilder::Dict(const std::vector<uint32_t>& keys, const std::vector<uint32_t>& values) const
{
    // All keys come first, then all values in the same order. The count is taken from keys alone,
    // so both lists need the same length.
    return Counted(0xD, keys.size()) + Refs(keys) + Refs(values);
}
