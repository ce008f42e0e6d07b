#include "transfer/computer_files.h"

#include <QFileInfo>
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
    const qsizetype dot = fileName.lastIndexOf('.');
    const QString stem = dot < 0 ? fileName : fileName.left(dot);
    const QString extension = dot < 0 ? QString() : fileName.mid(dot);
    for (int number = 1;; ++number) {
        const QString path = folder + stem + QString(" (%1)").arg(number) + extension;
        if (!pathTaken(path))
            return path;
    }
}
