/*
 * Builds paths from the running executable's folder, not the current directory.
 */
#include "common/program_files.h"

#include <QCoreApplication>
#include <QDir>

QString programFolder()
{
    return QCoreApplication::applicationDirPath() + "/";
}

QString pictureFolder()
{
    const QString folder = programFolder() + "myimage/";
    // Replaces the prefix's list, so repeated calls do not pile up entries.
    QDir::setSearchPaths("myimage", {folder});
    return folder;
}
