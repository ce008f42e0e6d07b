// Removing the ePub work folders on the computer. Both walks see links as links,
// so nothing outside the work folder is ever touched.
#pragma once

#include <string>

// Deletes the folder's tree with a line per entry, printed at its end in the order of the walk;
// entries named with a leading "." stay. Sub-folders go side by side, on a few threads.
void DeleteLocalDir(const std::string& localFolder);
// Removes the folder's tree with a line per entry; 1 when the folder stayed, -1 when a sub-folder did.
int RemoveLocalDirTree(const std::string& localFolder);
