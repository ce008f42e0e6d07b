// The remembered-folders file .limad: the last folders of the page's two folder dialogs.
#pragma once

#include <QString>

class QFile;

// Line 1 and line 2 of the file.
struct RememberedFolders {
    QString getPcFile;    // last folder of "Add computer files"
    QString iosToPcSave;  // last folder chosen for "Transfer to computer"
};

// The folders the file holds: "../" for both when it does not exist, empty ones when it cannot be
// read, and an empty folder for a line it lacks.
RememberedFolders readRememberedFolders(QFile& file);

// Rewrites the file with the two folders, one a line; false when it cannot be written.
bool writeRememberedFolders(QFile& file, const RememberedFolders& folders);
