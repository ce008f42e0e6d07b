/*
 * Loads and saves two folder paths as UTF-8 lines, told apart only by their order.
 */
#include "transfer/remembered_folders.h"

#include <QFile>
#include <QTextStream>

RememberedFolders readRememberedFolders(QFile& file)
{
    if (!file.exists())
        return {"../", "../"};
    RememberedFolders folders;
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return folders;
    QTextStream stream(&file);
    stream.setEncoding(QStringConverter::Utf8);
    if (!stream.atEnd())
        folders.getPcFile = stream.readLine();
    if (!stream.atEnd())
        folders.iosToPcSave = stream.readLine();
    file.close();
    return folders;
}

bool writeRememberedFolders(QFile& file, const RememberedFolders& folders)
{
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const QByteArray lines = folders.getPcFile.toUtf8() + '\n' + folders.iosToPcSave.toUtf8() + '\n';
    // A short write counts as failure, though the old folders are already gone by then.
    const bool written = file.write(lines) == lines.size();
    file.close();
    return written;
}
