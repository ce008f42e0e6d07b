/*
 * Works on path text alone, never asking the disk: names and folders are cut at the last "/",
 * extensions compared with a fixed list.
 */
#include "conversion/input_names.h"

#include <QStringList>

namespace {

const QStringList kAcceptedExtensions = {".pdf",  ".doc", ".docx", ".ppt",  ".pptx", ".xls", ".xlsx",
                                         ".rtf",  ".txt", ".html", ".htm",  ".jpg",  ".jpeg", ".png",
                                         ".gif",  ".tiff", ".tif", ".bmp",  ".jpe"};

}  // namespace

QString inputFileName(const QString& path)
{
    return path.mid(path.lastIndexOf('/') + 1);
}

QString inputBaseName(const QString& path)
{
    const QString name = inputFileName(path);
    const qsizetype dot = name.lastIndexOf('.');
    return dot > 0 ? name.left(dot) : name;
}

QString folderOf(const QString& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    return slash < 0 ? QString() : path.left(slash);
}

bool hasAcceptedExtension(const QString& path)
{
    const qsizetype dot = path.lastIndexOf('.');
    // The dot is sought in the whole path: "/a.pdf/readme" yields ".pdf/readme", which equals no
    // entry, so a dotted folder lets nothing through.
    return dot >= 0 && kAcceptedExtensions.contains(path.mid(dot), Qt::CaseInsensitive);
}
