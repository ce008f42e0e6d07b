#include "conversion/setting_tables.h"

#include <algorithm>
#include <cstring>

namespace {

// The bytes without zero bytes, which would end a slot's string early (its backtick included), cut
// to at most `limit` bytes without splitting a UTF-8 character.
QByteArray fitted(QByteArray bytes, qsizetype limit)
{
    bytes.replace('\0', QByteArray());
    if (bytes.size() <= limit)
        return bytes;
    qsizetype end = limit;
    while (end > 0 && (static_cast<unsigned char>(bytes[end]) & 0xC0) == 0x80)
        --end;
    return bytes.left(end);
}

}  // namespace

QByteArray to_local_chars(const QString& text)
{
    return text.toUtf8();
}

void copy_to_slot(TextSlot& slot, const QByteArray& bytes)
{
    const QByteArray text = fitted(bytes, kSlotSize - 1);
    std::memcpy(slot.data(), text.constData(), static_cast<size_t>(text.size()));
    slot[static_cast<size_t>(text.size())] = '\0';
}

void store_value(TextSlot& slot, const QString& value)
{
    copy_to_slot(slot, fitted(to_local_chars(value), kSlotSize - 2) + kValueEnd);
}

QByteArray slot_bytes(const TextSlot& slot)
{
    const auto end = std::find(slot.begin(), slot.end(), '\0');
    return QByteArray(slot.data(), end - slot.begin());
}
