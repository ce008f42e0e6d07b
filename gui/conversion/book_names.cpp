#include "conversion/book_names.h"

#include <QFileInfo>

namespace {

QString singleSlashes(QString path)
{
    return path.replace("//", "/");
}

}  // namespace

QString bookPath(const QString& folder, const QString& baseName, bool firstInput)
{
    const QString first = folder + "/" + baseName + ".epub";
    if (!QFileInfo::exists(first))
        return first;
    for (int j = 0;; ++j) {
        QString candidate = folder + "/" + baseName + QString::number(j) + ".epub";
        if (!firstInput)
            candidate = singleSlashes(candidate);
        if (!QFileInfo::exists(candidate))
            return candidate;
    }
}

QString mergedBookPath(const QString& folder)
{
    const QString first = singleSlashes(folder + "/merge.epub");
    if (!QFileInfo::exists(first))
        return first;
    for (int j = 0;; ++j) {
        const QString candidate = folder + "/merge" + QString::number(j) + ".epub";
        if (!QFileInfo::exists(candidate))
            return candidate;
    }
}

QString workBookPath(const QString& workFolder, int index)
{
    return workFolder + QString("%1.epub").arg(index, 4, 10, QChar('0'));
}
