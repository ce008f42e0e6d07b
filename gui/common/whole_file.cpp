#include "common/whole_file.h"

#include <QFile>
#include <QSaveFile>

bool writeWholeFile(const QString& path, const QByteArray& bytes)
{
    // commit() alone misses a failure of the last buffered write and renames a short file into place.
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush() && file.commit();
}

QByteArray readTextBytes(const QString& path, qint64 limit)
{
    QFile file(path);
    QByteArray bytes;
    if (file.open(QIODevice::ReadOnly))
        bytes = file.read(limit);
    const qsizetype zero = bytes.indexOf('\0');
    if (zero >= 0)
        bytes.truncate(zero);
    return bytes;
}
