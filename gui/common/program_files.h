// Where shelfdesk finds the programs it runs and its pictures: its own program folder.
#pragma once

#include <QString>

// File names of the programs started from the program folder.
inline const QString kBookferryProgram = QStringLiteral("bookferry");
inline const QString kConverterProgram = QStringLiteral("foliomake");

// The program folder with a trailing "/".
QString programFolder();

// The picture folder myimage/ in the program folder, with a trailing "/"; also makes it the
// search prefix "myimage:" through which the forms name their pictures.
QString pictureFolder();
