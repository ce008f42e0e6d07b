#include "transfer/book_list_file.h"

#include <QFile>
#include <QTextStream>

BookRecord parseBookLine(const QString& line)
{
    BookRecord book;
    book.persistentId = line.section(']', 0, 0).mid(1);
    book.sizeText = line.section(']', 1, 1).mid(2);
    book.devicePath = line.section(']', 2, 2).mid(2);
    book.name = line.section(']', 3, 4).mid(1);
    return book;
}

BookKind bookKind(const BookRecord& book)
{
    if (book.devicePath.endsWith('b', Qt::CaseInsensitive))
        return BookKind::Epub;
    if (book.devicePath.endsWith('f', Qt::CaseInsensitive))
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
        const BookRecord book = parseBookLine(stream.readLine());
        switch (bookKind(book)) {
        case BookKind::Epub:
            list.epubBooks << book;
            break;
        case BookKind::Pdf:
            list.pdfBooks << book;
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
    return QString::number(books) + " books, " + QString::number(totalKB / 1000, 'g', 6) + " MB" + " in total";
}
