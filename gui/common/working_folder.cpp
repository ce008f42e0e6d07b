#include "common/working_folder.h"

#include <QDir>
#include <QFileInfo>

namespace {

QString chosenFolder()
{
    const QString own = qEnvironmentVariable("SHELFDESK_TEMP");
    if (!own.isEmpty())
        return own;
    // The cache location of the XDG rules: a relative $XDG_CACHE_HOME is ignored.
    QString cache = qEnvironmentVariable("XDG_CACHE_HOME");
    if (!QDir::isAbsolutePath(cache))
        cache = QDir::homePath() + "/.cache";
    return cache + "/shelfdesk/";
}

// Other users must not read or plant working files: the folder is the owner's alone.
void makeOwnerOnly(const QString& folder)
{
    if (QFileInfo::exists(folder))
        return;
    QDir().mkpath(QFileInfo(QDir::cleanPath(folder)).path());
    QDir().mkdir(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

}  // namespace

QString workingFolder()
{
    const QString folder = chosenFolder();
    makeOwnerOnly(folder);
    return folder;
}
