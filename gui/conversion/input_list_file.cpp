#include "conversion/input_list_file.h"

#include <climits>

#include "common/whole_file.h"
#include "conversion/input_names.h"

namespace {

constexpr char kPathEnd = '`';
// Every path the list can hold, each ended; a larger file, however it came to be, is read no
// further.
constexpr qint64 kListFileLimit = qint64{kInputCapacity} * (PATH_MAX + 1);

}  // namespace

bool writeInputListFile(const QString& file, const QStringList& paths)
{
    QByteArray content;
    for (const QString& path : paths) {
        if (!path.contains(QChar(kPathEnd)))
            content += path.toUtf8() + kPathEnd;
    }
    return writeWholeFile(file, content);
}

QStringList readInputListFile(const QString& file)
{
    QStringList paths;
    for (const QString& part : QString::fromUtf8(readTextBytes(file, kListFileLimit)).split(QChar(kPathEnd))) {
        if (part.isEmpty())
            break;
        paths << part;
    }
    return paths;
}
