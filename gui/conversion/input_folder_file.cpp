/*
 * Keeps one folder path in a small file, written whole and read back up to its first line feed.
 */
#include "conversion/input_folder_file.h"

#include <climits>

#include "common/whole_file.h"

bool writeInputFolderFile(const QString& file, const QString& folder)
{
    return writeWholeFile(file, folder.toUtf8());
}

QString readInputFolderFile(const QString& file)
{
    return QString::fromUtf8(readTextBytes(file, PATH_MAX)).section('\n', 0, 0);
}
