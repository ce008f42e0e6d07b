#include "conversion/input_list_file.h"

#include "common/whole_file.h"

namespace {

constexpr char kPathEnd = '`';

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
    for (const QString& part : QString::fromUtf8(readTextBytes(file)).split(QChar(kPathEnd))) {
        if (part.isEmpty())
            break;
        paths << part;
    }
    return paths;
}
