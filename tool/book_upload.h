// The -putfile operation: copying a PDF or an ePub book into a device folder with a new
// entry in that folder's catalogue.
#pragma once

#include <string>

// The book becomes folder + "/" + a new identifier + the local file's extension. It is copied
// under its partial name first, catalogued, and only then named (partial_books.h); a run that
// fails or is cancelled before the catalogue went up takes its copy back; a catalogue too large to
// read is refused before anything is copied (FS_FILE_READERROR). Returns the plug-in's result for
// the copy that failed (0 = all done), FS_FILE_WRITEERROR when the book could not take its name,
// or 0 when the catalogue has no "Books". A PDF upload backs the catalogue up first.
int PutPdfToIOS(const std::string& folder, const std::string& catalogPath, const std::string& localFile);

// The ePub is unpacked and copied as a folder, then catalogued, without a backup. Returns -1 when
// the book was not unpacked or copied, else as PutPdfToIOS.
int PutEpubToIOS(const std::string& folder, const std::string& catalogPath, const std::string& localFile);
