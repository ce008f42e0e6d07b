#include "transfer/book_list_file.h"

#include <QFile>
#include <QTextStream>

#include "common/number_text.h"

namespace {

// The text inside a field's one "[" and one "]"; nothing when the field is not bracketed so.
std::optional<QString> unbracketed(const QString& field)
{
    if (field.size() < 2 || !field.startsWith('[') || !field.endsWith(']'))
        return std::nullopt;
    return field.mid(1, field.size() - 2);
}

}  // namespace

std::optional<BookRecord> parseBookLine(const QString& line)
{
    // bookferry keeps tabs out of every field, so a "]" inside a field is only text.
    const QStringList fields = line.split('\t');
    if (fields.size() != 4)
        return std::nullopt;
    const std::optional<QString> id = unbracketed(fields[0]);
    const std::optional<QString> size = unbracketed(fields[1]);
    const std::optional<QString> path = unbracketed(fields[2]);
    if (!id || !size || !path)
        return std::nullopt;
    return BookRecord{*id, *size, *path, fields[3]};
}

BookKind bookKind(const QString& devicePath)
{
    if (devicePath.endsWith('b', Qt::CaseInsensitive))
        return BookKind::Epub;
    if (devicePath.endsWith('f', Qt::CaseInsensitive))
        return BookKind::Pdf;
    return BookKind::Other;
}

BookList readBookList(const QString& path)
{
    BookList list;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return list;
    QTextStream stream(&file);
    stream.setEncoding(QStringConverter::Utf8);
    while (!stream.atEnd()) {
        const std::optional<BookRecord> book = parseBookLine(stream.readLine());
        if (!book)
            continue;
        switch (bookKind(book->devicePath)) {
        case BookKind::Epub:
            list.epubBooks << *book;
            break;
        case BookKind::Pdf:
            list.pdfBooks << *book;
            break;
        case BookKind::Other:
            break;
        }
    }
    return list;
}

QString sizeInKB(const QString& sizeText)
{
    if (sizeText.size() > 3)
        return sizeText.chopped(4) + "KB";
    return "0KB";
}

long long kilobytesOf(const QString& kbText)
{
    QString digits = kbText;
    digits.chop(2);
    bool ok = false;
    const long long kilobytes = digits.remove(',').toLongLong(&ok, 10);
    return ok ? kilobytes : 0;
}

QString bookSummary(int books, double totalKB)
{
    // Whole kilobytes: a thousandth of a megabyte is the last decimal that says anything.
    return QString::number(books) + " books, " + numberText(totalKB / 1000, 3) + " MB" + " in total";
}
