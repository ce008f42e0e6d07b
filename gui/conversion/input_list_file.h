// The saved input list `file`: each document's path followed by a backtick, nothing else, UTF-8.
#pragma once

#include <QString>
#include <QStringList>

// Writes the paths in order, the file replaced whole. A path holding a backtick is left out: it
// would split into parts that name no file and end the next restore there. False when it could not
// be written.
bool writeInputListFile(const QString& file, const QStringList& paths);

// The paths the file holds, in order, up to the first empty part; none when it is missing.
QStringList readInputListFile(const QString& file);
