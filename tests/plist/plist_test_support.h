// Helpers shared by the property-list tests.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "plist/plist_value.h"
#include "test_files.h"

// A readable rendering of a value with its kind, for comparing whole trees in one assertion:
// {"Name": s"A", "n": i5, "large": u18446744073709551615}, [r1.5, true, date123, data<616263>].
std::string Describe(const PlistValue& value);

// The message of the exception that call throws, prefixed by its kind: "runtime_error: ...",
// "bad_any_cast" or "no exception".
std::string ThrowsWhat(const std::function<void()>& call);

// Loads bytes with LoadPlistBytes; gives Describe of the dictionary or ThrowsWhat's text.
std::string LoadDescribed(const std::string& bytes);

// Lays out a binary property list byte by byte: objects in the order they are added (object 0
// first), then the offset table and the trailer. Each object is given as its bytes.
class BinaryPlistBuilder {
public:
    BinaryPlistBuilder(int offsetSize = 1, int refSize = 1) : offsetSize_(offsetSize), refSize_(refSize) { }

    // Adds one object; gives its number.
    uint32_t Add(const std::string& objectBytes);
    // The whole file; topObject only fills the trailer field that names the top object.
    std::string Build(uint64_t topObject = 0) const;
    // Where Build puts the offset table.
    uint64_t OffsetTableOffset() const;

    // Object encodings.
    static std::string Int(uint64_t value, int sizeLog2);
    static std::string Real(double value);
    static std::string Real4(float value);
    static std::string Date(double secondsSince2001);
    static std::string Ascii(const std::string& text);
    // A UTF-16 string object (marker 0x6n): count in units, each big-endian.
    static std::string Utf16(const std::u16string& text);
    static std::string Data(const std::string& bytes);
    std::string Array(const std::vector<uint32_t>& refs) const;
    std::string Dict(const std::vector<uint32_t>& keys, const std::vector<uint32_t>& values) const;

    // A marker with its count: in the marker below 15, else 0xn F and an integer object.
    static std::string Counted(unsigned char kind, uint64_t count);
    // size bytes of value, big-endian.
    static std::string BigEndian(uint64_t value, int size);

private:
    std::string Refs(const std::vector<uint32_t>& refs) const;

    int offsetSize_;
    int refSize_;
    std::vector<std::string> objects_;
};
