#include "transfer/computer_files.h"

#include <QRegularExpression>

QString cleanedPath(const QString& path)
{
    static const QRegularExpression slashes("/{2,}");
    QString cleaned = path;
    return cleaned.replace(slashes, "/");
}

QString fileNameOf(const QString& path)
{
    return path.mid(path.lastIndexOf('/') + 1);
}

QString sizeInKiB(qint64 bytes)
{
    return QString::number(bytes / 1024) + "KB";
}

bool isDroppedBook(const QString& path)
{
    const qsizetype dot = path.lastIndexOf('.');
    if (dot < 0)
        return false;
    const QString extension = path.mid(dot);
    return extension == ".pdf" || extension == ".epub" || extension == ".PDF" || extension == ".EPUB";
}

QString downloadedFileName(const QString& catalogueFileName)
{
    const qsizetype separator = qMax(catalogueFileName.lastIndexOf('/'), catalogueFileName.lastIndexOf('\\'));
    return catalogueFileName.mid(separator + 1);
}
