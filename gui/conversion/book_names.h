// Where the converter writes the books: names that never replace an existing file.
#pragma once

#include <QString>

// The book of one input in `folder`: folder/base.epub, else folder/base0.epub, base1.epub ... the
// first that does not exist. The numbered names of later inputs have every "//" made one "/".
QString bookPath(const QString& folder, const QString& baseName, bool firstInput);

// The merged book in `folder`: folder/merge.epub (with every "//" made one "/"), else
// folder/merge0.epub, merge1.epub ... the first that does not exist.
QString mergedBookPath(const QString& folder);

// The book of input `index` of a merge in the work folder. The converter merges the folder's books
// in the order of their names, so these names keep the order of the list.
QString workBookPath(const QString& workFolder, int index);
