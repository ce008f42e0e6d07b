#include "conversion/settings_file.h"

#include "common/whole_file.h"

bool writeSettingsFile(const QString& path, const std::array<TextSlot, kSlotCount>& values)
{
    QByteArray content;
    for (int k = 0; k < kSavedSlotCount; ++k) {
        const QByteArray value = slot_bytes(values[static_cast<size_t>(k)]);
        content += value.isEmpty() ? QByteArray(1, kValueEnd) : value;
    }
    return writeWholeFile(path, content);
}

QStringList readSettingsFile(const QString& path)
{
    return QString::fromUtf8(readTextBytes(path)).split(QChar(kValueEnd));
}
