/*
 * Chooses the paths books are written to, taking the plain name when it is free and otherwise
 * numbering from 0. Nothing is created here, so a name counts as taken only once something exists
 * under it.
 */
#include "conversion/book_names.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>

namespace {

QString singleSlashes(QString path)
{
    return path.replace("//", "/");
}

// Any entry under the name is taken, a link whose target is gone included: the book would replace it.
bool taken(const QString& path)
{
    struct stat entry { };
    return ::lstat(QFile::encodeName(path).constData(), &entry) == 0;
}

}  // namespace

std::optional<QString> outputFolderPath(const QString& typed)
{
    // Empty text passes through as an empty path, not as a refusal.
    if (typed.isEmpty() || typed.startsWith('/'))
        return typed;
    // "~/Books" becomes the home folder plus "/Books"; "~ann/x" and relative paths give no value.
    if (typed == "~" || typed.startsWith("~/"))
        return QDir::homePath() + typed.mid(1);
    return std::nullopt;
}

QString bookPath(const QString& folder, const QString& baseName, bool firstInput)
{
    const QString first = folder + "/" + baseName + ".epub";
    if (!taken(first))
        return first;
    for (int j = 0;; ++j) {
        QString candidate = folder + "/" + baseName + QString::number(j) + ".epub";
        // With folder "/out/" a later input gets "/out/a0.epub", while the first keeps
        // "/out//a0.epub".
        if (!firstInput)
            candidate = singleSlashes(candidate);
        if (!taken(candidate))
            return candidate;
    }
}

QString mergedBookPath(const QString& folder)
{
    const QString first = singleSlashes(folder + "/merge.epub");
    if (!taken(first))
        return first;
    for (int j = 0;; ++j) {
        const QString candidate = folder + "/merge" + QString::number(j) + ".epub";
        if (!taken(candidate))
            return candidate;
    }
}

QString workBookPath(const QString& workFolder, int index)
{
    // Index 7 gives "0007.epub", so names sort in index order up to 9999. No slash is added, so
    // `workFolder` must end in one.
    return workFolder + QString("%1.epub").arg(index, 4, 10, QChar('0'));
}
