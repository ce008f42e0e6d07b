// Reads and writes zip archives with libzip.
#include "zip_archive.h"

#include <zip.h>

#include "errors.h"

namespace foliomake {
namespace {

// An entry larger than this is no part of a document or book this converter makes or reads.
constexpr zip_uint64_t kLargestEntry = 512u * 1024 * 1024;

std::string ZipError(zip_error_t* error)
{
    return zip_error_strerror(error);
}

}  // namespace

ZipReader::ZipReader(const std::string& path) : path_(path)
{
    int code = 0;
    archive_ = zip_open(path.c_str(), ZIP_RDONLY, &code);
    if (!archive_) {
        zip_error_t error;
        zip_error_init_with_code(&error, code);
        const std::string text = ZipError(&error);
        zip_error_fini(&error);
        throw ConversionError("cannot open " + path + " as a zip archive: " + text);
    }
}

ZipReader::~ZipReader()
{
    zip_discard(archive_);
}

bool ZipReader::Has(const std::string& name) const
{
    return zip_name_locate(archive_, name.c_str(), 0) >= 0;
}

std::string ZipReader::Read(const std::string& name) const
{
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat(archive_, name.c_str(), 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE))
        throw ConversionError(path_ + " holds no " + name);
    if (stat.size > kLargestEntry)
        throw ConversionError(name + " in " + path_ + " is too large");
    zip_file_t* file = zip_fopen(archive_, name.c_str(), 0);
    if (!file)
        throw ConversionError("cannot read " + name + " in " + path_);
    std::string bytes(stat.size, '\0');
    const zip_int64_t got = zip_fread(file, bytes.data(), stat.size);
    zip_fclose(file);
    if (got < 0 || static_cast<zip_uint64_t>(got) != stat.size)
        throw ConversionError("cannot read " + name + " in " + path_);
    return bytes;
}

std::string BuildZip(const std::vector<ZipItem>& items)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_t* archive = target ? zip_open_from_source(target, ZIP_TRUNCATE, &error) : nullptr;
    if (!archive) {
        const std::string text = ZipError(&error);
        zip_error_fini(&error);
        zip_source_free(target);
        throw ConversionError("cannot make a zip archive: " + text);
    }
    zip_error_fini(&error);
    // The archive lives in the target source, which must outlive zip_close.
    zip_source_keep(target);
    for (const ZipItem& item : items) {
        zip_source_t* source = zip_source_buffer(archive, item.bytes->data(), item.bytes->size(), 0);
        const zip_int64_t index = source ? zip_file_add(archive, item.name.c_str(), source, ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0) {
            zip_source_free(source);
            zip_discard(archive);
            zip_source_free(target);
            throw ConversionError("cannot add " + item.name + " to the archive");
        }
        zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), item.stored ? ZIP_CM_STORE : ZIP_CM_DEFLATE,
                                 item.stored ? 0 : 9);
    }
    if (zip_close(archive) != 0) {
        const std::string text = zip_strerror(archive);
        zip_discard(archive);
        zip_source_free(target);
        throw ConversionError("cannot make the archive: " + text);
    }
    std::string bytes;
    if (zip_source_open(target) == 0) {
        char buffer[65536];
        zip_int64_t got;
        while ((got = zip_source_read(target, buffer, sizeof buffer)) > 0)
            bytes.append(buffer, static_cast<size_t>(got));
        zip_source_close(target);
    }
    zip_source_free(target);
    if (bytes.empty())
        throw ConversionError("cannot read the archive back");
    return bytes;
}

}  // namespace foliomake
