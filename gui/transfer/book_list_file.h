// The book list file book.txt that bookferry writes: its lines, the size texts and the summary.
#pragma once

#include <QList>
#include <QString>

#include <optional>

// One device book as a line of the list gives it.
struct BookRecord {
    QString persistentId;
    QString sizeText;    // bytes with "," thousands separators, as listed
    QString devicePath;  // folder + "/" + file name on the device
    QString name;        // the catalogue name
};

// What kind of book a line names, by the last character of its device path.
enum class BookKind { Epub, Pdf, Other };

// The books of one list file, in file order.
struct BookList {
    QList<BookRecord> epubBooks;
    QList<BookRecord> pdfBooks;
};

// The four texts of a line "[id]\t[size]\t[path]\tname", split at its three tabs; nothing for a
// line of another form.
std::optional<BookRecord> parseBookLine(const QString& line);

// The kind of book at a device path: ePub for a path ending in "b" or "B", PDF for one ending in
// "f" or "F".
BookKind bookKind(const QString& devicePath);

// Every ePub and PDF line of the file; nothing when it cannot be opened.
BookList readBookList(const QString& path);

// The size column: whole thousands of bytes followed by "KB"; under 1,000 bytes "0KB".
QString sizeInKB(const QString& sizeText);

// The kilobytes a size column text stands for; 0 when its digits do not form a number.
long long kilobytesOf(const QString& kbText);

// "N books, X MB in total" for `books` books of `totalKB` kilobytes; X written out in full digits,
// "1500000" rather than "1.5e+06".
QString bookSummary(int books, double totalKB);
