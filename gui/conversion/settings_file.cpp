#include "conversion/settings_file.h"

#include <QFile>
#include <QSaveFile>

bool writeSettingsFile(const QString& path, const std::array<TextSlot, kSlotCount>& values)
{
    QByteArray content;
    for (int k = 0; k < kSavedSlotCount; ++k) {
        const QByteArray value = slot_bytes(values[static_cast<size_t>(k)]);
        content += value.isEmpty() ? QByteArray(1, kValueEnd) : value;
    }
    // commit() alone misses a failure of the last buffered write and renames a short file into place.
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size() && file.flush() && file.commit();
}

QStringList readSettingsFile(const QString& path)
{
    QFile file(path);
    QByteArray bytes;
    if (file.open(QIODevice::ReadOnly))
        bytes = file.readAll();
    const qsizetype zero = bytes.indexOf('\0');
    if (zero >= 0)
        bytes.truncate(zero);
    return QString::fromUtf8(bytes).split(QChar(kValueEnd));
}
