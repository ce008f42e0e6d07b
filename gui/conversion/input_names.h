// The input documents' names, and which dropped files the list takes.
#pragma once

#include <QString>

// The input list holds at most this many documents.
inline constexpr int kInputCapacity = 1024;

// The file name after the path's last "/", without its extension: "/docs/a.b.pdf" gives "a.b". A
// name without a dot, or whose only dot leads it, is taken whole.
QString inputBaseName(const QString& path);

// The file name after the path's last "/", extension included.
QString inputFileName(const QString& path);

// The text before the path's last "/": the folder without its trailing "/".
QString folderOf(const QString& path);

// Whether a dropped file's extension is one the converter reads, in any case, as the file dialog
// takes it: ".pdf", ".PDF" and ".Pdf" alike.
bool hasAcceptedExtension(const QString& path);
