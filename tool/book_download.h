// The -getfile operation: copying a book from the device to the computer.
#pragma once

#include <string>

// Copies a device file into the work folder and moves it to localPath, never over a file there; 1
// only when the plug-in reports the copy done and the file is in place.
int DownloadIOSFile(const std::string& devicePath, const std::string& localPath, const std::string& workFolder);

// Every copy is made in a work folder of the run's own beside the target, locked while the run
// lives, and gets the target's name only once whole: a run that fails, is cancelled or killed
// leaves nothing in the target's folder but what was there, and the next download into it removes
// the work folders killed runs left. Nothing at localPath, a link included, is ever replaced: what
// is there at the start refuses the download before anything is copied, and what appears during
// the copy fails it. An ePub is packed into a zip archive; a book with a part that could not be
// copied gives no archive.
int GetFileFromIOS(const std::string& devicePath, const std::string& localPath);
