/*
 * Sorts dropped files into those offered and those refused, and words the refusals for one closing
 * message.
 */
#include "common/not_added.h"

#include <QFileInfo>
#include <QUrl>

#include "common/failure_summary.h"

QString notAddedName(const QString& path, const QString& reason)
{
    // Without a slash lastIndexOf() gives -1, so the whole text is kept.
    return QString("%1 (%2)").arg(path.mid(path.lastIndexOf('/') + 1), reason);
}

void offerDroppedFiles(const QList<QUrl>& urls, bool (*takes)(const QString& path), const QString& kindRefusal,
                       const std::function<void(const QString& path)>& offer, QStringList& notAdded)
{
    for (const QUrl& url : urls) {
        // Empty for a URL that is not a file URL, such as a web link.
        const QString file = url.toLocalFile();
        if (file.isEmpty())
            notAdded << url.toDisplayString() + " (not a file on this computer)";
        else if (!takes(file))
            notAdded << notAddedName(file, kindRefusal);
        else
            offer(file);
    }
}

QString unreadableReason(const QString& path)
{
    const QFileInfo file(path);
    // Asked first because a folder also exists and would otherwise be reported as "cannot be
    // read".
    if (file.isDir())
        return "a folder";
    return file.exists() ? "cannot be read" : "not found";
}

QString notAddedMessage(const QStringList& notAdded, qsizetype offered, const QString& noun)
{
    // `offered` is the total in "2 of 5", so it has to count the refused files too.
    return failureSummary(notAdded, static_cast<int>(offered), noun, "could not be added");
}
