// The computer side of the transfer page: names and sizes of the listed files, the files a drop
// brings, and the file name a device book takes on the computer.
#pragma once

#include <QString>

// The path with every run of "/" made one.
QString cleanedPath(const QString& path);

// The file name: the text after the last "/".
QString fileNameOf(const QString& path);

// The size column: whole kibibytes followed by "KB"; under 1024 bytes "0KB".
QString sizeInKiB(qint64 bytes);

// Whether a dropped file is taken: its name ends in ".pdf" or ".epub", in any case, as the file
// dialog takes it.
bool isDroppedBook(const QString& path);

// The file name of a downloaded book: its catalogue name (ending in ".pdf" or ".epub") from after
// the last "/" or backslash, so that no name can lead out of the chosen folder, without leading
// dots, so that the book is not hidden. A catalogue name that leaves nothing gives the device
// file's own name.
QString downloadedFileName(const QString& catalogueFileName, const QString& devicePath);

// Whether something has the path: a file, a folder, or a link, wherever it leads.
bool pathTaken(const QString& path);

// A path in the folder (ending in "/") for the file name that names nothing there yet: the name
// itself, else "Book (1).pdf", "Book (2).pdf" and so on, so that no file of the user's is replaced.
QString freeFilePath(const QString& folder, const QString& fileName);
