/*
 * Turns paths into the names and sizes the transfer page lists, and works out where a downloaded
 * book is saved. For a download, downloadedFileName reduces the catalogue name to a bare file
 * name, which freeFilePath then numbers until pathTaken finds nothing there. The disk is consulted
 * only through pathTaken.
 */
#include "transfer/computer_files.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace {

// The text after the last "/" or backslash.
QString lastPart(const QString& path)
{
    // A missing separator gives -1, so with neither present the text starts at 0 and stays whole.
    return path.mid(qMax(path.lastIndexOf('/'), path.lastIndexOf('\\')) + 1);
}

// The name without the leading dots that would hide its file.
QString visible(const QString& name)
{
    qsizetype start = 0;
    while (start < name.size() && name[start] == '.')
        ++start;
    return name.mid(start);
}

}  // namespace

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
    // Integer division drops the remainder: 2047 bytes give "1KB".
    return QString::number(bytes / 1024) + "KB";
}

bool isDroppedBook(const QString& path)
{
    return path.endsWith(".pdf", Qt::CaseInsensitive) || path.endsWith(".epub", Qt::CaseInsensitive);
}

QString downloadedFileName(const QString& catalogueFileName, const QString& devicePath)
{
    // The extension is split off before leading dots go; otherwise ".pdf" would become "pdf"
    // instead of falling back to the device name.
    const qsizetype dot = catalogueFileName.lastIndexOf('.');
    const qsizetype nameEnd = dot < 0 ? catalogueFileName.size() : dot;
    const QString name = visible(lastPart(catalogueFileName.left(nameEnd)));
    if (name.isEmpty())
        return visible(lastPart(devicePath));
    return name + catalogueFileName.mid(nameEnd);
}

bool pathTaken(const QString& path)
{
    // A link that leads nowhere names something too: a file written there would land elsewhere.
    const QFileInfo file(path);
    return file.exists() || file.isSymLink();
}

QString freeFilePath(const QString& folder, const QString& fileName)
{
    if (!pathTaken(folder + fileName))
        return folder + fileName;
    // Only the last dot counts: "a.b.pdf" becomes "a.b (1).pdf".
    const qsizetype dot = fileName.lastIndexOf('.');
    const QString stem = dot < 0 ? fileName : fileName.left(dot);
    const QString extension = dot < 0 ? QString() : fileName.mid(dot);
    for (int number = 1;; ++number) {
        const QString path = folder + stem + QString(" (%1)").arg(number) + extension;
        if (!pathTaken(path))
            return path;
    }
}
