// Joins books: each keeps its files under a folder of its own in the merged book, so that links
// between its pages still hold, and becomes one entry of the contents list.
#include "merge.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstdio>
#include <optional>

#include "book_file.h"
#include "book_info.h"
#include "book_style.h"
#include "cover.h"
#include "epub_reader.h"
#include "epub_writer.h"
#include "errors.h"
#include "progress.h"
#include "xml_text.h"

namespace foliomake {
namespace {

// The folder's "*.epub" files (any letter case), sorted by their names' bytes; hidden names,
// such as a book still being written, are not taken.
std::vector<std::string> BooksIn(const std::string& folder)
{
    const QDir dir(QFile::decodeName(folder.c_str()));
    if (!dir.exists())
        throw ConversionError("cannot read the folder " + folder);
    std::vector<std::string> names;
    for (const QFileInfo& entry : dir.entryInfoList(QDir::Files))
        if (entry.fileName().endsWith(".epub", Qt::CaseInsensitive))
            names.push_back(QFile::encodeName(entry.fileName()).toStdString());
    std::sort(names.begin(), names.end());
    std::vector<std::string> paths;
    for (const std::string& name : names)
        paths.push_back(folder + "/" + name);
    return paths;
}

// The given information, with the first book's wherever none was given.
BookInfo MergedInfo(BookInfo given, const BookInfo& first)
{
    const auto fill = [](std::string& field, const std::string& fallback) {
        if (QString::fromStdString(field).trimmed().isEmpty())
            field = fallback;
    };
    fill(given.title, first.title);
    fill(given.author, first.author);
    fill(given.date, first.date);
    fill(given.language, first.language);
    fill(given.subject, first.subject);
    fill(given.publisher, first.publisher);
    fill(given.description, first.description);
    return CompleteInfo(given, {}, "merge");
}

}  // namespace

void Merge(const Options& options)
{
    const std::vector<std::string> paths = BooksIn(options.mergeFolder);
    if (paths.empty())
        throw ConversionError("no books to merge in " + options.mergeFolder);

    Book merged;
    merged.styleSheet = StyleSheet(options.layout);
    AddCover(options.cover, merged);
    Progress progress(static_cast<int>(paths.size()));
    int taken = 0;
    for (const std::string& path : paths) {
        // A damaged book is left out, not the merge given up: the others are worth a book.
        std::optional<ReadBook> book;
        try {
            book = ReadEpub(path);
        } catch (const ConversionError& error) {
            std::fprintf(stderr, "foliomake: %s is left out of the merge: %s\n", path.c_str(), error.what());
        }
        progress.PageDone();
        if (!book)
            continue;
        if (taken++ == 0)
            merged.info = MergedInfo(options.info, book->info);
        const std::string folder = "book" + std::to_string(taken) + "/";
        const QString title = QString::fromStdString(book->info.title).trimmed();
        merged.contents.push_back(
            {title.isEmpty() ? XmlText(QFileInfo(QFile::decodeName(path.c_str())).completeBaseName()) : title.toStdString(),
             folder + book->firstPage});
        for (BookFile& file : book->files) {
            file.path = folder + file.path;
            merged.files.push_back(std::move(file));
        }
    }
    if (taken == 0)
        throw ConversionError("no readable books to merge in " + options.mergeFolder);
    SaveBookAs(EpubBytes(merged), options.bookPath);
}

}  // namespace foliomake
