// Temporary names of one run; every name handed out is deleted as a file at the end.
#pragma once

#include <string>

// A fresh full path in the run's private temporary folder, reserved but not created,
// with its extension replaced by `extension` (with its ".") when one is given.
// Returns "" when no name can be had, after an "[ERROR]" line naming the folder where nothing
// could be made (the first time in a run).
std::string MakeTempFileName(const char* extension);

// Deletes every name handed out, as a file; folders made under them stay.
void DeleteTempFiles();
