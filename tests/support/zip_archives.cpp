/*
 * Makes and inspects zip archives by running short Python scripts in a child process. Names and
 * contents cross the process boundary as hex, because command-line arguments cannot hold NUL bytes
 * and a name may contain blanks or line ends that would break the line-by-line output. A script
 * that exits with anything but 0 becomes an exception carrying its standard error.
 */
#include "zip_archives.h"

#include <sstream>
#include <stdexcept>

#include "child_process.h"

namespace {

// Takes the archive path, then three hex arguments per entry: kind, name, data. create_system 3
// means Unix, which makes the upper 16 bits of external_attr the file mode: 0o120777 for a link,
// and a regular file with no permission bits for "locked".
const char* const makeScript = R"(
import stat, sys, zipfile
args = [bytes.fromhex(a) for a in sys.argv[2:]]
with zipfile.ZipFile(sys.argv[1], 'w') as z:
    for kind, name, data in zip(args[0::3], args[1::3], args[2::3]):
        info = zipfile.ZipInfo(name.decode('utf-8'))
        if kind == b'link':
            info.create_system = 3
            info.external_attr = (stat.S_IFLNK | 0o777) << 16
        if kind == b'locked':
            info.create_system = 3
            info.external_attr = stat.S_IFREG << 16
        z.writestr(info, data)
)";

const char* const readScript = R"(
import sys, zipfile
with zipfile.ZipFile(sys.argv[1]) as z:
    for name in z.namelist():
        print(name.encode('utf-8').hex(), z.read(name).hex())
)";

// Reads the extra field's length, two little-endian bytes at offset 28, from the local header
// itself, since zipfile's info.extra comes from the central directory and may differ.
const char* const layoutScript = R"(
import struct, sys, zipfile
with open(sys.argv[1], 'rb') as raw, zipfile.ZipFile(sys.argv[1]) as z:
    for info in z.infolist():
        raw.seek(info.header_offset + 28)
        extra = struct.unpack('<H', raw.read(2))[0]
        stored = 1 if info.compress_type == zipfile.ZIP_STORED else 0
        print(info.filename.encode('utf-8').hex(), stored, extra, info.header_offset)
)";

std::string Hex(const std::string& bytes)
{
    // The loop variable is unsigned so that bytes from 0x80 up do not give a negative index: 0xC3
    // yields digits 12 and 3, "c3".
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (unsigned char byte : bytes) {
        hex += digits[byte >> 4];
        hex += digits[byte & 15];
    }
    return hex;
}

std::string Unhex(const std::string& hex)
{
    std::string bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return bytes;
}

}  // namespace

void MakeZip(const std::string& path, const std::vector<ZipEntry>& entries)
{
    std::vector<std::string> arguments = {"-c", makeScript, path};
    for (const ZipEntry& entry : entries) {
        // Indexed by ZipEntry::Kind, so the order must match the enum. Empty data still adds an
        // argument, "", which keeps the script's groups of three aligned.
        const char* const kinds[] = {"file", "link", "locked"};
        arguments.push_back(Hex(kinds[entry.kind]));
        arguments.push_back(Hex(entry.name));
        arguments.push_back(Hex(entry.data));
    }
    const ToolRun run = RunProgramCapture(PYTHON3_PATH, arguments);
    if (run.exitCode != 0)
        throw std::runtime_error("cannot make " + path + ": " + run.errors);
}

std::map<std::string, std::string> ReadZip(const std::string& path)
{
    const ToolRun run = RunProgramCapture(PYTHON3_PATH, {"-c", readScript, path});
    if (run.exitCode != 0)
        throw std::runtime_error("cannot read " + path + ": " + run.errors);
    std::map<std::string, std::string> entries;
    size_t start = 0;
    for (size_t end = run.output.find('\n'); end != std::string::npos; end = run.output.find('\n', start)) {
        const std::string line = run.output.substr(start, end - start);
        const size_t blank = line.find(' ');
        // An empty entry prints its name and a trailing blank; substr then starts exactly at the
        // end of the line and gives "".
        entries[Unhex(line.substr(0, blank))] = Unhex(line.substr(blank + 1));
        start = end + 1;
    }
    return entries;
}

std::vector<ZipEntryLayout> ReadZipLayout(const std::string& path)
{
    const ToolRun run = RunProgramCapture(PYTHON3_PATH, {"-c", layoutScript, path});
    if (run.exitCode != 0)
        throw std::runtime_error("cannot read " + path + ": " + run.errors);
    std::vector<ZipEntryLayout> entries;
    std::istringstream lines(run.output);
    std::string name;
    ZipEntryLayout entry;
    // Extraction into a bool accepts only 0 or 1, which is why the script prints a number instead
    // of True or False.
    while (lines >> name >> entry.stored >> entry.extraBytes >> entry.offset) {
        entry.name = Unhex(name);
        entries.push_back(entry);
    }
    return entries;
}
