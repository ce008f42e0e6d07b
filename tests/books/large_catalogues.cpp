/*
 * Generates XML and binary property lists for tests, building repeated content in memory only up
 * to about a megabyte before it goes to disk. The XML writer counts bytes as it goes and stops
 * before the first piece that would pass the limit; the book catalogue is built on it and treats
 * an early stop as an error. The binary writer works out offsets while it streams, so its objects
 * must reach the file in the order they are numbered.
 */
#include "large_catalogues.h"

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <vector>

#include "plist/plist_limits.h"

namespace {

const char kHead[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                     "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                     "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                     "<plist version=\"1.0\">\n";
const char kTail[] = "</plist>\n";

const size_t kBlockBytes = 1 << 20;

// The low `bytes` bytes of value, highest first: BigEndian(5, 4) gives 00 00 00 05. Higher bits
// are dropped by the cast.
std::string BigEndian(uint64_t value, int bytes)
{
    std::string text;
    for (int shift = (bytes - 1) * 8; shift >= 0; shift -= 8)
        text += static_cast<char>(value >> shift);
    return text;
}

// A binary object's marker with its count: in the marker below 15, else in an integer after it.
std::string Marker(unsigned char kind, uint64_t count)
{
    if (count < 15)
        return std::string(1, static_cast<char>(kind << 4 | count));
    // 0x13 marks an integer of eight bytes, so a string of 20 characters starts 5F 13 and then 20
    // in eight bytes.
    return std::string(1, static_cast<char>(kind << 4 | 0x0F)) + '\x13' + BigEndian(count, 8);
}

// A failed open or write leaves the stream failed, so the writers call this once, after their last
// write.
void Check(const std::ofstream& file, const std::string& path)
{
    if (!file)
        throw std::runtime_error("cannot write " + path);
}

}  // namespace

long RunMemoryBoundKb()
{
    long bound = 400L * 1000 * 1000 / 1024;
#ifdef __SANITIZE_ADDRESS__
    // The sanitizer gives every small block guard zones several times its size and holds freed
    // blocks back in a quarantine of 256 MB.
    bound *= 4;
#endif
    return bound;
}

size_t Largest(size_t count)
{
#ifdef __SANITIZE_ADDRESS__
    return count / 4;
#else
    return count;
#endif
}

size_t WriteXmlCatalogue(const std::string& path, const XmlCatalogue& catalogue, bool throughTree)
{
    std::ofstream file(path, std::ios::binary);
    const std::string open =
        kHead + std::string(throughTree ? "<!-- read through the element tree -->" : "") + catalogue.open;
    // What may precede catalogue.close. sizeof kTail counts the terminating null, which is not
    // written, hence the + 1.
    const size_t room = static_cast<size_t>(kMaxPlistBytes) - catalogue.close.size() - sizeof kTail + 1;
    size_t written = open.size();
    file << open;
    std::string block;
    size_t pieces = 0;
    for (; pieces < catalogue.pieces; ++pieces) {
        const std::string piece = catalogue.piece(pieces);
        // written holds what has gone to the file and block what is still waiting, so both count
        // towards the limit. A piece that does not fit is dropped whole, and pieces stays at the
        // number kept.
        if (written + block.size() + piece.size() > room)
            break;
        block += piece;
        if (block.size() >= kBlockBytes) {
            file << block;
            written += block.size();
            block.clear();
        }
    }
    file << block << catalogue.close << kTail;
    Check(file, path);
    return pieces;
}

std::string BookPath(size_t book)
{
    char path[32];
    // Sixteen upper-case hex digits, zero-padded: book 10 is 000000000000000A.pdf.
    std::snprintf(path, sizeof path, "%016zX.pdf", book);
    return path;
}

void WriteBooksCatalogue(const std::string& path, size_t books)
{
    const XmlCatalogue catalogue{"\t<dict>\n\t\t<key>Books</key>\n\t\t<array>\n",
                                 [](size_t book) {
                                     const std::string bookPath = BookPath(book);
                                     return "\t\t\t<dict>\n\t\t\t\t<key>Name</key>\n\t\t\t\t<string>Book " +
                                            std::to_string(book) +
                                            "</string>\n\t\t\t\t<key>Path</key>\n\t\t\t\t<string>" + bookPath +
                                            "</string>\n\t\t\t\t<key>Persistent ID</key>\n\t\t\t\t<string>" +
                                            bookPath.substr(0, 16) +
                                            "</string>\n\t\t\t\t<key>PlaylistID</key>\n\t\t\t\t<integer>0</integer>"
                                            "\n\t\t\t\t<key>isSample</key>\n\t\t\t\t<false />\n\t\t\t</dict>\n";
                                 },
                                 books, "\t\t</array>\n\t</dict>\n"};
    // Fewer pieces than asked for means the byte limit cut the list short; the shortened file
    // stays on disk.
    if (WriteXmlCatalogue(path, catalogue, false) != books)
        throw std::runtime_error(std::to_string(books) + " books do not fit in a catalogue");
}

void WriteSharedTextCatalogue(const std::string& path, const std::string& text, size_t count)
{
    // Objects: 0 the root, 1 "Books", 2 "Notes", 3 the empty array, 4 the array of notes, 5 text.
    const int refSize = 4;
    std::string objects = "bplist00";
    std::vector<uint64_t> offsets;
    // An object's number is its place in offsets, so the calls must follow the numbering above.
    const auto add = [&](const std::string& object) {
        offsets.push_back(objects.size());
        objects += object;
    };
    // A dictionary lists its key references first, then its values: 1 and 2 pair with 3 and 4.
    add(Marker(0xD, 2) + BigEndian(1, refSize) + BigEndian(2, refSize) + BigEndian(3, refSize) + BigEndian(4, refSize));
    add(Marker(0x5, 5) + "Books");
    add(Marker(0x5, 5) + "Notes");
    add(Marker(0xA, 0));
    // Only the array's marker; its references must come next in the file, and are streamed below
    // instead of joining objects.
    add(Marker(0xA, count));
    std::ofstream file(path, std::ios::binary);
    file << objects;
    const std::string ref = BigEndian(5, refSize);
    std::string block;
    for (size_t i = 0; i < count; ++i) {
        block += ref;
        if (block.size() >= kBlockBytes) {
            file << block;
            block.clear();
        }
    }
    file << block;
    // The references never entered objects, so their bytes are added here: with a count of 3, text
    // starts 12 bytes after the array's marker.
    const uint64_t textOffset = objects.size() + count * refSize;
    const std::string textObject = Marker(0x5, text.size()) + text;
    offsets.push_back(textOffset);
    file << textObject;
    const uint64_t tableOffset = textOffset + textObject.size();
    for (uint64_t offset : offsets)
        file << BigEndian(offset, 8);
    // The 32-byte trailer: six unused bytes, the width of a table offset, the width of a
    // reference, the object count, the root's number and where the table starts.
    file << std::string(6, '\0') << '\x08' << static_cast<char>(refSize) << BigEndian(offsets.size(), 8)
         << BigEndian(0, 8) << BigEndian(tableOffset, 8);
    Check(file, path);
}
