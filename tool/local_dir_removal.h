// Removing the ePub work folders on the computer. Both walks see links as links,
// so nothing outside the work folder is ever touched.
#pragma once

#include <string>

// Deletes the folder's tree with a line per entry; entries named with a leading "." stay.
void DeleteLocalDir(const std::string& localFolder);
// Removes the folder's tree with a line per entry; 1 when the folder stayed, -1 when a sub-folder did.
int RemoveLocalDirTree(const std::string& localFolder);
