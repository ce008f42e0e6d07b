// The remembered input folder `.imput`: the folder the add-files dialog starts in, with its
// trailing "/", no line end, UTF-8.
#pragma once

#include <QString>

// Replaces the file whole with the folder. False when it could not be written.
bool writeInputFolderFile(const QString& file, const QString& folder);

// The file's first line; empty when it is missing or unreadable.
QString readInputFolderFile(const QString& file);
