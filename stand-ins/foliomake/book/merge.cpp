// Joins books: each keeps its files under a folder of its own in the merged book, so that links
// between its pages still hold, and becomes one entry of the contents list.
#include "book/merge.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstdio>
#include <map>

#include "book/book_file.h"
#include "book/book_info.h"
#include "book/book_style.h"
#include "book/cover.h"
#include "book/epub_reader.h"
#include "book/epub_writer.h"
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

struct MergedBook {
    std::string path;
    ReadBook book;
};

// The readable books of the folder; a damaged one is left out, not the merge given up: the others
// are worth a book.
std::vector<MergedBook> ReadBooks(const std::vector<std::string>& paths)
{
    Progress progress(static_cast<int>(paths.size()));
    std::vector<MergedBook> books;
    for (const std::string& path : paths) {
        try {
            books.push_back({path, ReadEpub(path)});
            if (books.back().book.rightToLeftLost)
                std::fprintf(stderr,
                             "foliomake: %s sets text right to left in its style sheets, which ePub 3 cannot say: "
                             "that text may read left to right\n",
                             path.c_str());
        } catch (const ConversionError& error) {
            std::fprintf(stderr, "foliomake: %s is left out of the merge: %s\n", path.c_str(), error.what());
        }
        progress.PageDone();
    }
    return books;
}

// The given information, with the first book's wherever none was given. The identifier is the
// one all the books share, as the books of one conversion with a given identifier do; books that
// differ give the merged book a new one.
BookInfo MergedInfo(BookInfo given, const std::vector<MergedBook>& books)
{
    const BookInfo& first = books.front().book.info;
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
    const bool shared = std::all_of(books.begin(), books.end(), [&first](const MergedBook& merged) {
        return merged.book.info.identifier == first.identifier;
    });
    if (shared)
        fill(given.identifier, first.identifier);
    return CompleteInfo(given, {}, "merge");
}

// Each book's entry is titled after the book, or after its file when it has no title or shares
// its title with another book of the merge, as the books of one conversion with a given title do.
std::vector<std::string> EntryTitles(const std::vector<MergedBook>& books)
{
    std::map<QString, int> holders;
    for (const MergedBook& merged : books)
        ++holders[QString::fromStdString(merged.book.info.title).trimmed()];
    std::vector<std::string> titles;
    for (const MergedBook& merged : books) {
        const QString title = QString::fromStdString(merged.book.info.title).trimmed();
        titles.push_back(title.isEmpty() || holders[title] > 1
                             ? XmlText(QFileInfo(QFile::decodeName(merged.path.c_str())).completeBaseName())
                             : XmlText(title));
    }
    return titles;
}

}  // namespace

void Merge(const Options& options)
{
    const std::vector<std::string> paths = BooksIn(options.mergeFolder);
    if (paths.empty())
        throw ConversionError("no books to merge in " + options.mergeFolder);
    std::vector<MergedBook> books = ReadBooks(paths);
    if (books.empty())
        throw ConversionError("no readable books to merge in " + options.mergeFolder);

    Book merged;
    merged.info = MergedInfo(options.info, books);
    merged.styleSheet = StyleSheet(options.layout);
    AddCover(options.cover, merged);
    const std::vector<std::string> titles = EntryTitles(books);
    for (size_t i = 0; i < books.size(); ++i) {
        // Each book keeps its files in a folder of its own, so that links between its pages hold.
        const std::string folder = "book" + std::to_string(i + 1) + "/";
        merged.contents.push_back({titles[i], folder + books[i].book.firstPage});
        for (BookFile& file : books[i].book.files) {
            file.path = folder + file.path;
            merged.files.push_back(std::move(file));
        }
    }
    SaveBookAs(EpubBytes(merged), options.bookPath);
}

}  // namespace foliomake
