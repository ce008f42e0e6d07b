// Where the converter writes the books: names that never replace an existing file, folder or link.
#pragma once

#include <QString>

#include <optional>

// The output path as typed, its leading "~" made the home folder: "~" is the home folder and
// "~/Books" a folder in it; empty stays empty. None for any other path that does not start with
// "/", which would name a folder relative to wherever the program was started.
std::optional<QString> outputFolderPath(const QString& typed);

// The book of one input in `folder`: folder/base.epub, else folder/base0.epub, base1.epub ... the
// first under which the folder holds no entry at all. The numbered names of later inputs have every
// "//" made one "/".
QString bookPath(const QString& folder, const QString& baseName, bool firstInput);

// The merged book in `folder`: folder/merge.epub (with every "//" made one "/"), else
// folder/merge0.epub, merge1.epub ... the first under which the folder holds no entry.
QString mergedBookPath(const QString& folder);

// The book of input `index` of a merge in the work folder. The converter merges the folder's books
// in the order of their names, so these names keep the order of the list.
QString workBookPath(const QString& workFolder, int index);
