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
