/*
 * Packs the value slots into one run of backtick-ended sections and unpacks such a run into texts.
 * Reading splits before it unescapes, so a backtick that belongs to a value is never taken for an
 * end.
 */
#include "conversion/settings_file.h"

#include "common/whole_file.h"

namespace {

constexpr char kEscapedValueEnd = '\xFF';

// The slot's bytes with every backtick but the one that ends the value escaped.
QByteArray escaped(const TextSlot& slot)
{
    QByteArray bytes = slot_bytes(slot);
    // A slot without bytes still needs its section, or every later value would be read one index
    // too low.
    if (bytes.isEmpty())
        return QByteArray(1, kValueEnd);
    const bool ended = bytes.endsWith(kValueEnd);
    if (ended)
        bytes.chop(1);
    // For the slot a`b` the last backtick is set aside, the inner one becomes 0xFF, and the last
    // is put back.
    return bytes.replace(kValueEnd, kEscapedValueEnd) + (ended ? QByteArray(1, kValueEnd) : QByteArray());
}

QString unescaped(QByteArray section)
{
    return QString::fromUtf8(section.replace(kEscapedValueEnd, kValueEnd));
}

}  // namespace

bool writeSettingsFile(const QString& path, const std::array<TextSlot, kSlotCount>& values)
{
    QByteArray content;
    for (int k = 0; k < kSavedSlotCount; ++k)
        content += escaped(values[static_cast<size_t>(k)]);
    return writeWholeFile(path, content);
}

QStringList readSettingsFile(const QString& path)
{
    // Bounded: a huge file would otherwise be read, and split, whole.
    const QByteArray text = readTextBytes(path, kSettingsFileLimit);
    QStringList sections;
    qsizetype start = 0;
    while (sections.size() < kSavedValueCount) {
        const qsizetype end = text.indexOf(kValueEnd, start);
        // What follows the last backtick is a section too: a`b` gives a, b and an empty text.
        sections << unescaped(text.mid(start, end < 0 ? -1 : end - start));
        if (end < 0)
            break;
        start = end + 1;
    }
    return sections;
}
