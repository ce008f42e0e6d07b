// Reads and writes zip archives with libzip. An archive is read through a descriptor opened as an
// input file, so that only a regular file is ever opened; an item is written through a source of
// our own, which tells how far compression has come.
#include "zip_archive.h"

#include <zip.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "errors.h"
#include "input_file.h"

namespace foliomake {
namespace {

constexpr size_t kReadBlock = 1024 * 1024;
// zlib's default: books a few hundredths larger than at 9, written several times faster.
constexpr zip_uint32_t kCompressionLevel = 6;

// The text belongs to the error; returning a std::string copies it, so callers may finish the
// error afterwards.
std::string ZipError(zip_error_t* error)
{
    return zip_error_strerror(error);
}

// One item's bytes as libzip reads them for the archive.
struct ItemSource {
    // Keeps a pointer to the item, not a copy, so the item has to outlive the source.
    explicit ItemSource(const ZipItem& source) : item(&source) { zip_error_init(&error); }
    ~ItemSource() { zip_error_fini(&error); }
    // libzip holds this object's address as its callback data, so it must stay one object in one
    // place.
    ItemSource(const ItemSource&) = delete;
    ItemSource& operator=(const ItemSource&) = delete;

    const ZipItem* item;
    // Bytes handed to libzip since the last open.
    size_t at = 0;
    // Set by a command that fails and fetched by libzip through ZIP_SOURCE_ERROR.
    zip_error_t error;

    // The callback libzip drives the source with; self is the pointer given to
    // zip_source_function, and -1 reports failure.
    static zip_int64_t Command(void* self, void* data, zip_uint64_t length, zip_source_cmd_t command)
    {
        ItemSource& source = *static_cast<ItemSource*>(self);
        const std::string& bytes = *source.item->bytes;
        switch (command) {
        case ZIP_SOURCE_OPEN:
            // An item opened again is read from its start.
            source.at = 0;
            return 0;
        case ZIP_SOURCE_READ: {
            // Once everything is read the count is 0, which libzip takes as the end of the data.
            // Reads of 60 from an item of 100 bytes give 60, 40, then 0.
            const size_t count = std::min<size_t>(length, bytes.size() - source.at);
            std::memcpy(data, bytes.data() + source.at, count);
            source.at += count;
            if (source.item->onWritten)
                source.item->onWritten(source.at);
            return static_cast<zip_int64_t>(count);
        }
        case ZIP_SOURCE_CLOSE:
        case ZIP_SOURCE_FREE:
            // Nothing to free: BuildZip's list owns the ItemSource.
            return 0;
        case ZIP_SOURCE_STAT: {
            auto* stat = static_cast<zip_stat_t*>(data);
            zip_stat_init(stat);
            stat->size = bytes.size();
            // Only fields flagged as valid are believed, and the size is the only one known here.
            stat->valid |= ZIP_STAT_SIZE;
            return sizeof(zip_stat_t);
        }
        case ZIP_SOURCE_ERROR:
            return zip_error_to_data(&source.error, data, length);
        case ZIP_SOURCE_SUPPORTS:
            // The list ends with -1. No seeking is offered, so libzip reads an item from front to
            // back.
            return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                                  ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
        default:
            zip_error_set(&source.error, ZIP_ER_OPNOTSUPP, 0);
            return -1;
        }
    }
};

}  // namespace

ZipReader::ZipReader(const std::string& path) : path_(path)
{
    InputFile file(path);
    int code = 0;
    // Takes over the descriptor only on success; after a failure it still belongs to file.
    archive_ = zip_fdopen(file.fd(), ZIP_RDONLY, &code);
    if (!archive_) {
        zip_error_t error;
        // zip_fdopen gives a bare code, which has to be wrapped in an error before libzip can put
        // it into words.
        zip_error_init_with_code(&error, code);
        const std::string text = ZipError(&error);
        zip_error_fini(&error);
        throw ConversionError("cannot open " + path + " as a zip archive: " + text);
    }
    // The archive owns the descriptor now.
    file.Release();
}

ZipReader::~ZipReader()
{
    // Closes the archive without writing anything back.
    zip_discard(archive_);
}

bool ZipReader::Has(const std::string& name) const
{
    return zip_name_locate(archive_, name.c_str(), 0) >= 0;
}

std::string ZipReader::Read(const std::string& name, size_t limit) const
{
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat(archive_, name.c_str(), 0, &stat) != 0)
        throw ConversionError(path_ + " holds no " + name);
    const std::string tooLarge = name + " in " + path_ + " is larger than " + std::to_string(limit / kMegabyte) + " MB";
    // Refuses early by the size the archive claims. The claim may be absent or too low, so the
    // loop below also counts the bytes that really come.
    if ((stat.valid & ZIP_STAT_SIZE) && stat.size > limit)
        throw ConversionError(tooLarge);
    const std::unique_ptr<zip_file_t, decltype(&zip_fclose)> file(zip_fopen(archive_, name.c_str(), 0), zip_fclose);
    if (!file)
        throw ConversionError("cannot read " + name + " in " + path_);
    // Room for all the limit allows, so that the text is never copied as it grows; only what is
    // read takes memory.
    std::string bytes;
    // A round starts with at most limit bytes and adds one block, so the string never outgrows
    // this reserve.
    bytes.reserve(limit + kReadBlock);
    for (;;) {
        const size_t used = bytes.size();
        bytes.resize(used + kReadBlock);
        const zip_int64_t got = zip_fread(file.get(), bytes.data() + used, kReadBlock);
        if (got < 0)
            throw ConversionError("cannot read " + name + " in " + path_);
        // Cuts off the part of the block that was not filled; at the end of the entry got is 0 and
        // the whole block goes.
        bytes.resize(used + static_cast<size_t>(got));
        if (bytes.size() > limit)
            throw ConversionError(tooLarge);
        if (got == 0)
            return bytes;
    }
}

// Adding an item only registers its source; the bytes are read and compressed in zip_close, which
// is also when onWritten is called. The items and their bytes must therefore stay unchanged until
// this returns.
std::string BuildZip(const std::vector<ZipItem>& items)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_t* archive = target ? zip_open_from_source(target, ZIP_TRUNCATE, &error) : nullptr;
    if (!archive) {
        const std::string text = ZipError(&error);
        zip_error_fini(&error);
        // An archive that failed to open has not taken the source over, so it is freed here;
        // freeing null does nothing.
        zip_source_free(target);
        throw ConversionError("cannot make a zip archive: " + text);
    }
    zip_error_fini(&error);
    // The archive lives in the target source, which must outlive zip_close.
    zip_source_keep(target);
    // Held by pointer so that their addresses stay the same as the vector grows, and kept until
    // the archive is closed or discarded, since libzip calls into them until then.
    std::vector<std::unique_ptr<ItemSource>> sources;
    for (const ZipItem& item : items) {
        sources.push_back(std::make_unique<ItemSource>(item));
        zip_source_t* source = zip_source_function(archive, &ItemSource::Command, sources.back().get());
        // On success the archive owns the source; on failure it is still ours and is freed below.
        const zip_int64_t index = source ? zip_file_add(archive, item.name.c_str(), source, ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0) {
            zip_source_free(source);
            zip_discard(archive);
            // Gives up the reference kept above; zip_discard has dropped the archive's own.
            zip_source_free(target);
            throw ConversionError("cannot add " + item.name + " to the archive");
        }
        zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), item.stored ? ZIP_CM_STORE : ZIP_CM_DEFLATE,
                                 item.stored ? 0 : kCompressionLevel);
    }
    // A failed close leaves the archive open, so its error can still be read and it has to be
    // discarded.
    if (zip_close(archive) != 0) {
        const std::string text = zip_strerror(archive);
        zip_discard(archive);
        zip_source_free(target);
        throw ConversionError("cannot make the archive: " + text);
    }
    std::string bytes;
    // The finished archive now lies in the target, which is opened again as a source to copy it
    // out.
    if (zip_source_open(target) == 0) {
        char buffer[65536];
        zip_int64_t got;
        while ((got = zip_source_read(target, buffer, sizeof buffer)) > 0)
            bytes.append(buffer, static_cast<size_t>(got));
        zip_source_close(target);
    }
    zip_source_free(target);
    // A target that could not be opened leaves bytes empty and ends here too.
    if (bytes.empty())
        throw ConversionError("cannot read the archive back");
    return bytes;
}

}  // namespace foliomake
