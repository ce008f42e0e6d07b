#include "plist/plist_binary_reader.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>

#include "plist/plist_binary_strings.h"
#include "plist/plist_limits.h"

namespace {

const int64_t kHeaderSize = 8;
const int64_t kTrailerSize = 32;
const double kSecondsFrom1970To2001 = 978307200.0;
// An object referred to from several places is built once per reference, so a small file can
// describe an enormous tree: it may build no more values than the readers' limit, and no more
// string and data bytes than this, or than a multiple of the file's size, up to what the largest
// file may hold.
const uint64_t kMinByteLimit = 32 << 20;
const uint64_t kByteLimitPerFileByte = 16;

// A view of bytes, never copied: every read goes through GetRange.
struct ByteRange {
    const unsigned char* bytes;
    int64_t length;
};

[[noreturn, gnu::noinline]] void ThrowRangeError(bool outOfBounds)
{
    if (outOfBounds)
        throw std::runtime_error("Out of bounds getRange");
    throw std::runtime_error("Plist::vecData trying to get pointer to empty std::vector");
}

// Checked on every read, so kept small enough to inline. Only a range of 0 bytes at index 0
// passes the bounds test on empty bytes.
inline const unsigned char* GetRange(const ByteRange& range, int64_t index, int64_t size)
{
    const bool outOfBounds = index < 0 || size < 0 || index > range.length || size > range.length - index;
    if (outOfBounds || range.length == 0)
        ThrowRangeError(outOfBounds);
    return range.bytes + index;
}

// The low 64 bits of an unsigned big-endian number of size bytes.
uint64_t ReadBigEndian(const unsigned char* bytes, int64_t size)
{
    switch (size) {
    case 1:
        return bytes[0];
    case 2:
        return uint64_t{bytes[0]} << 8 | bytes[1];
    case 4:
        return uint64_t{bytes[0]} << 24 | uint64_t{bytes[1]} << 16 | uint64_t{bytes[2]} << 8 | bytes[3];
    default: {
        uint64_t value = 0;
        for (int64_t i = std::max<int64_t>(0, size - 8); i < size; ++i)
            value = value << 8 | bytes[i];
        return value;
    }
    }
}

struct BinaryPlistState {
    ByteRange objectData;
    std::vector<uint32_t> offsetTable;
    uint32_t offsetSize;
    uint32_t refSize;
    int64_t offsetTableOffset;
};

void ReadBinaryTrailer(BinaryPlistState& state, const unsigned char* trailer)
{
    state.offsetSize = trailer[6];
    state.refSize = trailer[7];
    state.offsetTableOffset = static_cast<int64_t>(ReadBigEndian(trailer + 24, 8));
    // A zero offset size would never advance through the table.
    if (state.offsetSize == 0)
        throw std::runtime_error("Plist: offset size 0");
}

void ReadOffsetTable(BinaryPlistState& state, const ByteRange& table)
{
    // Each object is a value at least: a longer table is refused before room is made for it.
    if (static_cast<uint64_t>(table.length / state.offsetSize) > kMaxPlistValues)
        throw std::runtime_error("Plist: binary property list of more than " + std::to_string(kMaxPlistValues) +
                                 " objects");
    state.offsetTable.reserve(static_cast<size_t>(table.length / state.offsetSize));
    for (int64_t i = 0; i < table.length; i += state.offsetSize) {
        const unsigned char* entry = GetRange(table, i, state.offsetSize);
        const uint64_t position = ReadBigEndian(entry, state.offsetSize);
        // Not cut to 32 bits: its low bits would name another place.
        if (position > UINT32_MAX)
            throw std::runtime_error("Out of bounds getRange");
        state.offsetTable.push_back(static_cast<uint32_t>(position));
    }
}

struct ObjectStart {
    int64_t position;
    unsigned char marker;
};

ObjectStart LocateObject(const BinaryPlistState& state, uint64_t object)
{
    if (object >= state.offsetTable.size())
        throw std::runtime_error("Out of bounds getRange");
    const int64_t position = state.offsetTable[object];
    return {position, *GetRange(state.objectData, position, 1)};
}

int64_t ReadBinaryInt(const BinaryPlistState& state, int64_t position, int64_t& size)
{
    const unsigned char marker = *GetRange(state.objectData, position, 1);
    size = int64_t{1} << (marker & 0x0F);
    return static_cast<int64_t>(ReadBigEndian(GetRange(state.objectData, position + 1, size), size));
}

struct Payload {
    int64_t start;
    uint32_t count;
};

// A count of 15 or more: an integer object after the marker holds it. A count of more than 32
// bits is damage: cut to its low bits it would read as a smaller one.
[[gnu::noinline]] Payload ReadExtendedPayload(const BinaryPlistState& state, const ObjectStart& object)
{
    int64_t intSize = 0;
    const uint64_t count = static_cast<uint64_t>(ReadBinaryInt(state, object.position + 1, intSize));
    const unsigned char* countBytes = state.objectData.bytes + object.position + 2;
    const bool highBytesZero = std::all_of(countBytes, countBytes + std::max<int64_t>(0, intSize - 8),
                                           [](unsigned char byte) { return byte == 0; });
    if (count > UINT32_MAX || !highBytesZero)
        throw std::runtime_error("Plist: count of more than 32 bits");
    return {object.position + 2 + intSize, static_cast<uint32_t>(count)};
}

// Counts below 15 sit in the marker.
inline Payload ReadPayload(const BinaryPlistState& state, const ObjectStart& object)
{
    const uint32_t lowBits = object.marker & 0x0F;
    if (lowBits != 0x0F)
        return {object.position + 1, lowBits};
    return ReadExtendedPayload(state, object);
}

// The references of an array, or of a dictionary (its keys, then its values).
struct ObjectRefs {
    const unsigned char* bytes = nullptr;
    uint64_t count = 0;
    uint32_t refSize = 0;

    uint64_t operator[](uint64_t i) const { return ReadBigEndian(bytes + i * refSize, refSize); }
};

ObjectRefs ReadObjectRefs(const BinaryPlistState& state, const ObjectStart& object)
{
    const Payload payload = ReadPayload(state, object);
    const uint64_t count = (object.marker >> 4) == 0xD ? uint64_t{2} * payload.count : payload.count;
    if (count == 0)
        return {};
    // References of no bytes cannot name the objects the count promises.
    if (state.refSize == 0)
        throw std::runtime_error("Plist: reference size 0 with references to read");
    const unsigned char* bytes = GetRange(state.objectData, payload.start, static_cast<int64_t>(count * state.refSize));
    return {bytes, count, state.refSize};
}

bool IsContainer(unsigned char marker)
{
    return (marker >> 4) == 0xA || (marker >> 4) == 0xD;
}

// Bytes of a string object: one per character (marker 0x5n) or two (UTF-16, marker 0x6n).
int64_t StringBytesPerCount(unsigned char marker)
{
    return (marker >> 4) == 0x6 ? 2 : 1;
}

// At most the bytes the build makes for the content of a leaf: data as it is, a character
// of a string as up to two (Latin-1) or three (UTF-16) bytes of UTF-8. Throws where reading
// the leaf would.
uint64_t LeafBytes(const BinaryPlistState& state, const ObjectStart& object)
{
    const unsigned char kind = object.marker >> 4;
    if (kind != 0x4 && kind != 0x5 && kind != 0x6)
        return 0;
    const Payload payload = ReadPayload(state, object);
    GetRange(state.objectData, payload.start, StringBytesPerCount(object.marker) * payload.count);
    const uint64_t bytesPerCount = kind == 0x4 ? 1 : kind == 0x5 ? 2 : 3;
    return bytesPerCount * payload.count;
}

// Walks the containers reachable from the root, each once, before anything is built, in the
// order the build will take: refuses cycles, nesting deeper than the readers allow and trees of
// more values or string and data bytes than the limits. At the first fault of another kind the
// walk stops: the build fails there too, having built no more than the walk has counted.
class ExpansionCheck {
public:
    ExpansionCheck(const BinaryPlistState& state, uint64_t valueLimit, uint64_t byteLimit)
        : state_(state), valueLimit_(valueLimit), byteLimit_(byteLimit), visits_(state.offsetTable.size())
    {
    }

    void Run()
    {
        try {
            Walk(0, 0);
        } catch (const Stop&) {
        }
    }

private:
    struct Stop { };
    enum Mark : unsigned char { kUnvisited, kLeaf, kInProgress, kDone };
    // Kept to 16 bytes: there is one per object.
    struct ObjectVisit {
        Mark mark = kUnvisited;
        uint16_t height = 0;  // container levels from this object down, at most the nesting limit
        uint32_t values = 0;  // values the build makes for this object and its content
        uint64_t bytes = 0;   // string and data bytes among them
    };

    void Count(const ObjectVisit& visit)
    {
        values_ += visit.values;
        bytes_ += visit.bytes;
        if (values_ > valueLimit_ || bytes_ > byteLimit_)
            ThrowTooLarge();
    }

    [[noreturn, gnu::noinline]] void ThrowTooLarge() const
    {
        if (values_ > valueLimit_)
            throw std::runtime_error("Plist: binary property list would build more than " +
                                     std::to_string(valueLimit_) + " values");
        throw std::runtime_error("Plist: binary property list would build more than " + std::to_string(byteLimit_) +
                                 " bytes");
    }

    // Walk without the call for a leaf already seen, by far the most frequent case.
    int WalkChild(uint64_t object, int level)
    {
        if (object < visits_.size() && visits_[object].mark == kLeaf) {
            Count(visits_[object]);
            return 0;
        }
        return Walk(object, level);
    }

    // level: the containers around the object. Gives the object's container height.
    int Walk(uint64_t object, int level)
    {
        if (object >= visits_.size())
            throw Stop();
        ObjectVisit& visit = visits_[object];
        switch (visit.mark) {
        case kLeaf:
            Count(visit);
            return 0;
        case kInProgress:
            throw std::runtime_error("Plist: binary object contains itself");
        case kDone:
            if (level + visit.height > kMaxPlistNesting)
                ThrowNestedTooDeep();
            Count(visit);
            return visit.height;
        case kUnvisited:
            break;
        }
        ObjectStart start;
        try {
            start = LocateObject(state_, object);
        } catch (const std::runtime_error&) {
            throw Stop();
        }
        if (!IsContainer(start.marker)) {
            try {
                visit = {kLeaf, 0, 1, LeafBytes(state_, start)};
            } catch (const std::runtime_error&) {
                throw Stop();
            }
            Count(visit);
            return 0;
        }
        if (level == kMaxPlistNesting)
            ThrowNestedTooDeep();
        ObjectRefs refs;
        try {
            refs = ReadObjectRefs(state_, start);
        } catch (const std::runtime_error&) {
            throw Stop();
        }
        visit.mark = kInProgress;
        const uint64_t valuesBefore = values_, bytesBefore = bytes_;
        Count({kInProgress, 0, 1, 0});
        // Keys and values in the order the build takes them: key 0, value 0, key 1, ...
        const bool dict = (start.marker >> 4) == 0xD;
        const uint64_t steps = dict ? refs.count / 2 : refs.count;
        int childHeight = 0;
        for (uint64_t i = 0; i < steps; ++i) {
            childHeight = std::max(childHeight, WalkChild(refs[i], level + 1));
            if (dict)
                childHeight = std::max(childHeight, WalkChild(refs[steps + i], level + 1));
        }
        // visits_ is not resized during the walk, so the reference is still valid.
        visit = {kDone, static_cast<uint16_t>(childHeight + 1), static_cast<uint32_t>(values_ - valuesBefore),
                 bytes_ - bytesBefore};
        return visit.height;
    }

    const BinaryPlistState& state_;
    const uint64_t valueLimit_;
    const uint64_t byteLimit_;
    std::vector<ObjectVisit> visits_;
    uint64_t values_ = 0;
    uint64_t bytes_ = 0;
};

PlistValue ParseBinaryObject(const BinaryPlistState& state, uint64_t object);

double ReadBinaryReal(const BinaryPlistState& state, const ObjectStart& object)
{
    const int64_t size = int64_t{1} << (object.marker & 0x0F);
    if (size != 4 && size != 8)
        throw std::runtime_error("Plist: real of " + std::to_string(size) + " bytes not supported");
    const uint64_t bits = ReadBigEndian(GetRange(state.objectData, object.position + 1, size), size);
    if (size == 4) {
        const uint32_t singleBits = static_cast<uint32_t>(bits);
        float single;
        std::memcpy(&single, &singleBits, sizeof single);
        return single;
    }
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// Integers of up to 4 bytes are unsigned, of 8 bytes signed; wider ones (writers use 16 bytes for
// 2^63 and above) are signed numbers that keep their value up to 2^64 - 1, as the unsigned kind
// from 2^63 on; beyond the 64 bits they take the nearest limit.
PlistValue ReadBinaryInteger(const BinaryPlistState& state, const ObjectStart& object)
{
    int64_t size;
    const uint64_t low = static_cast<uint64_t>(ReadBinaryInt(state, object.position, size));
    if (size <= 8)
        return static_cast<int64_t>(low);
    const unsigned char* high = GetRange(state.objectData, object.position + 1, size - 8);
    const auto allAre = [&](unsigned char byte) {
        return std::all_of(high, high + size - 8, [&](unsigned char b) { return b == byte; });
    };
    const bool lowIsNegative = low > static_cast<uint64_t>(INT64_MAX);
    if (allAre(0x00))
        return lowIsNegative ? PlistValue(low) : PlistValue(static_cast<int64_t>(low));
    if (allAre(0xFF) && lowIsNegative)
        return static_cast<int64_t>(low);
    return high[0] >= 0x80 ? PlistValue(INT64_MIN) : PlistValue(UINT64_MAX);
}

PlistDate ReadBinaryDate(const BinaryPlistState& state, const ObjectStart& object)
{
    const uint64_t bits = ReadBigEndian(GetRange(state.objectData, object.position + 1, 8), 8);
    double secondsSince2001;
    std::memcpy(&secondsSince2001, &bits, sizeof secondsSince2001);
    const double seconds = secondsSince2001 + kSecondsFrom1970To2001;
    // NaN fails both comparisons.
    if (!(seconds >= -9223372036854775808.0 && seconds < 9223372036854775808.0))
        throw std::runtime_error("Plist: date outside the range of 64-bit seconds");
    return PlistDate(static_cast<int64_t>(seconds));
}

std::string ReadBinaryString(const BinaryPlistState& state, const ObjectStart& object)
{
    const Payload payload = ReadPayload(state, object);
    const int64_t bytesPerCount = StringBytesPerCount(object.marker);
    const auto* bytes = GetRange(state.objectData, payload.start, bytesPerCount * payload.count);
    return bytesPerCount == 2 ? Utf16ToUtf8(bytes, payload.count) : Latin1ToUtf8(bytes, payload.count);
}

PlistData ReadBinaryData(const BinaryPlistState& state, const ObjectStart& object)
{
    const Payload payload = ReadPayload(state, object);
    const auto* bytes = reinterpret_cast<const char*>(GetRange(state.objectData, payload.start, payload.count));
    return PlistData(bytes, bytes + payload.count);
}

PlistArray ParseBinaryArray(const BinaryPlistState& state, const ObjectStart& object)
{
    const ObjectRefs refs = ReadObjectRefs(state, object);
    PlistArray array;
    array.reserve(refs.count);
    for (uint64_t i = 0; i < refs.count; ++i)
        array.push_back(ParseBinaryObject(state, refs[i]));
    return array;
}

bool IsString(unsigned char marker)
{
    return (marker >> 4) == 0x5 || (marker >> 4) == 0x6;
}

// A key of another kind is still read whole first, so that a kind the reader refuses fails
// with its own text.
std::string ParseBinaryKey(const BinaryPlistState& state, uint64_t object)
{
    const ObjectStart start = LocateObject(state, object);
    if (IsString(start.marker))
        return ReadBinaryString(state, start);
    ParseBinaryObject(state, object);
    throw std::runtime_error("Error parsing dictionary.  Key can't be parsed as a string");
}

PlistDict ParseBinaryDict(const BinaryPlistState& state, const ObjectStart& object)
{
    const ObjectRefs refs = ReadObjectRefs(state, object);
    const uint64_t entries = refs.count / 2;
    PlistDict dict;
    for (uint64_t i = 0; i < entries; ++i) {
        std::string key = ParseBinaryKey(state, refs[i]);
        // Writers usually sort the keys, so the end is the right place for most of them.
        dict.insert_or_assign(dict.end(), std::move(key), ParseBinaryObject(state, refs[entries + i]));
    }
    return dict;
}

PlistValue ParseBinaryObject(const BinaryPlistState& state, uint64_t object)
{
    const ObjectStart start = LocateObject(state, object);
    const unsigned char marker = start.marker;
    switch (marker >> 4) {
    case 0x0:
        if (marker == 0x08)
            return false;
        if (marker == 0x09)
            return true;
        if (marker == 0x00)
            throw std::runtime_error("Plist: null byte encountered, unsure how to parse");
        if (marker == 0x0F)
            throw std::runtime_error("Plist: fill byte encountered, unsure how to parse");
        throw std::runtime_error(std::string("Plist: unknown header ") + static_cast<char>(marker));
    case 0x1:
        return ReadBinaryInteger(state, start);
    case 0x2:
        return ReadBinaryReal(state, start);
    case 0x3:
        return ReadBinaryDate(state, start);
    case 0x4:
        return ReadBinaryData(state, start);
    case 0x5:
    case 0x6:
        return ReadBinaryString(state, start);
    case 0xA:
        return ParseBinaryArray(state, start);
    case 0xD:
        return ParseBinaryDict(state, start);
    default:
        throw std::runtime_error("This type is not supported");
    }
}

}  // namespace

PlistValue ParseBinaryPlist(const char* data, int64_t size)
{
    const ByteRange all{reinterpret_cast<const unsigned char*>(data), size};
    // A trailer that overlaps the header cannot describe a readable object: such short data
    // fails like any other range outside the data.
    if (size < kHeaderSize + kTrailerSize)
        throw std::runtime_error("Out of bounds getRange");
    BinaryPlistState state;
    ReadBinaryTrailer(state, GetRange(all, size - kTrailerSize, kTrailerSize));
    state.objectData = {GetRange(all, 0, state.offsetTableOffset), state.offsetTableOffset};
    const int64_t tableLength = size - kTrailerSize - state.offsetTableOffset;
    ReadOffsetTable(state, {GetRange(all, state.offsetTableOffset, tableLength), tableLength});
    const uint64_t byteLimit = std::clamp(kByteLimitPerFileByte * static_cast<uint64_t>(size), kMinByteLimit,
                                          static_cast<uint64_t>(kMaxPlistBytes));
    ExpansionCheck(state, kMaxPlistValues, byteLimit).Run();
    return ParseBinaryObject(state, 0);
}
