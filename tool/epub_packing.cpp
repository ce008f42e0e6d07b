#include "epub_packing.h"

#include <malloc.h>

#include <algorithm>
#include <vector>

#include "output.h"
#include "path_parts.h"
#include "platform/cancel_signals.h"
#include "platform/local_files.h"
#include "platform/program_dir.h"
#include "platform/run_program.h"
#include "platform/zip_library.h"
#include "temp_files.h"

namespace {

// 7-Zip must stand beside bookferry; "" when it does not.
std::string SevenZipPath()
{
    const std::string path = ProgramDir() + "7z";
    return PathExists(path) ? path : "";
}

bool IsEmptyFolder(const std::string& folder)
{
    std::vector<LocalEntry> entries;
    return ListLocalDir(folder, entries) && entries.empty();
}

// The folder's entries by name, so that a book packs the same way every time.
std::vector<LocalEntry> SortedEntries(const std::string& folder, bool& listed)
{
    std::vector<LocalEntry> entries;
    listed = ListLocalDir(folder, entries);
    std::sort(entries.begin(), entries.end(), [](const LocalEntry& a, const LocalEntry& b) { return a.name < b.name; });
    return entries;
}

// Kinds whose data is compressed already: pictures, web fonts, audio, video and archives gain
// nothing from deflating, which would cost the most time of all. Fonts in TrueType and OpenType
// shrink well and are deflated.
bool IsCompressedKind(const std::string& name)
{
    static const char* const kCompressed[] = {
        ".jpg",  ".jpeg",  ".png",  ".gif", ".webp", ".avif", ".heic", ".heif", ".jxl", ".jp2",  // pictures
        ".woff", ".woff2",                                                                       // fonts
        ".mp3",  ".m4a",   ".m4b",  ".aac", ".ogg",  ".oga",  ".opus", ".flac",                  // audio
        ".mp4",  ".m4v",   ".webm", ".mov", ".ogv",  ".mkv",                                     // video
        ".zip",  ".epub",  ".gz",   ".tgz", ".bz2",  ".xz",   ".7z",   ".zst",  ".rar"};         // archives
    const std::string extension = FileExtension(name);
    return std::any_of(std::begin(kCompressed), std::end(kCompressed),
                       [&extension](const char* kind) { return EqualsNoCase(extension, kind); });
}

class ZipWriter {
public:
    ZipWriter(const ZipLibrary& zip, zip_t* archive) : zip_(zip), archive_(archive) { }

    // Adds a regular file under its name in the archive, stored or compressed.
    bool AddFile(const std::string& path, const std::string& name, bool stored)
    {
        zip_source_t* source = zip_.sourceFile(archive_, path.c_str(), 0, -1);
        if (!source)
            return false;
        const zip_int64_t index = zip_.fileAdd(archive_, name.c_str(), source, ZIP_FL_ENC_GUESS);
        if (index < 0) {
            zip_.sourceFree(source);
            return false;
        }
        const zip_uint64_t entry = static_cast<zip_uint64_t>(index);
        return stored ? zip_.setFileCompression(archive_, entry, ZIP_CM_STORE, 0) == 0
                      : zip_.setFileCompression(archive_, entry, ZIP_CM_DEFLATE, kDeflateLevel) == 0;
    }

    // Adds the folder's entries under prefix, sub-folders as entries of their own and walked;
    // false when any could not be, or the folder could not be listed.
    bool AddTree(const std::string& folder, const std::string& prefix)
    {
        bool listed = false;
        const std::vector<LocalEntry> entries = SortedEntries(folder, listed);
        return listed && AddEntries(folder, prefix, entries);
    }

    // Links, which a book copied from the device never holds, and other kinds are passed over.
    bool AddEntries(const std::string& folder, const std::string& prefix, const std::vector<LocalEntry>& entries)
    {
        for (const LocalEntry& entry : entries) {
            const std::string path = folder + "/" + entry.name;
            const std::string name = prefix + entry.name;
            if (entry.isDirectory) {
                if (zip_.dirAdd(archive_, (name + "/").c_str(), ZIP_FL_ENC_GUESS) < 0 || !AddTree(path, name + "/"))
                    return false;
            } else if (entry.isRegular && !AddFile(path, name, IsCompressedKind(entry.name))) {
                return false;
            }
        }
        return true;
    }

private:
    // The fastest: a book's text shrinks to about a fifth, nearly as far as at zlib's default of
    // 6, in less than half the time.
    static const int kDeflateLevel = 1;

    const ZipLibrary& zip_;
    zip_t* archive_;
};

// libzip asks while it writes the archive whether to stop: a cancelled run does.
int CancelWhenAsked(zip_t*, void*)
{
    return CancelRequested() ? 1 : 0;
}

}  // namespace

int ZipFolder(const std::string& folder, const std::string& archivePath)
{
    // zlib takes a few hundred kilobytes for each entry it deflates and gives them back after it.
    // Kept by the allocator rather than returned to the system, they are reused, not mapped and
    // cleared anew for each of a book's thousands of files.
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    const ZipLibrary* zip = LoadZipLibrary();
    if (!zip)
        return 0;
    int error = 0;
    // Never added to: an archive already there is the user's.
    zip_t* archive = zip->open(archivePath.c_str(), ZIP_CREATE | ZIP_EXCL, &error);
    if (!archive)
        return 0;
    zip->registerCancel(archive, CancelWhenAsked, nullptr, nullptr);
    ZipWriter book(*zip, archive);
    bool listed = false;
    std::vector<LocalEntry> entries = SortedEntries(folder, listed);
    // An ePub's first entry is "mimetype", stored, so that a reader can tell the kind of the file
    // from its first bytes.
    const auto mimetype = std::find_if(entries.begin(), entries.end(), [](const LocalEntry& entry) {
        return entry.isRegular && entry.name == "mimetype";
    });
    bool added = listed;
    if (added && mimetype != entries.end()) {
        added = book.AddFile(folder + "/mimetype", "mimetype", true);
        entries.erase(mimetype);
    }
    added = added && book.AddEntries(folder, "", entries);
    // libzip writes a file of its own beside the archive and renames it into place only when whole.
    if (!added || zip->close(archive) != 0) {
        zip->discard(archive);
        return 0;
    }
    return PathExists(archivePath) ? 1 : 0;
}

int UnzipToTemp(const std::string& epubPath, std::string& workFolder)
{
    const std::string sevenZip = SevenZipPath();
    if (sevenZip.empty())
        return 0;
    workFolder = MakeTempFileName(".epub");
    if (workFolder.empty())
        return 0;
    // -spd: a "*" or "?" in a book's name must not pull other archives into the book.
    // 7-Zip names what it cannot unpack, and a book's file names are the user's: none of its lines
    // may pass for an error line of this run.
    const int exitCode =
        RunProgram({sevenZip, "x", "-y", "-spd", "-o" + workFolder, epubPath}, [](const std::string& line) {
            PrintLine("%s%s", line.rfind("[ERROR]", 0) == 0 ? " " : "", line.c_str());
        });
    if (exitCode == 0 && IsDirectory(workFolder) && !IsEmptyFolder(workFolder))
        return 1;
    // 7-Zip stops a damaged archive part-way, and an empty one unpacks nothing: no book to upload.
    RemoveTree(workFolder);
    return 0;
}
