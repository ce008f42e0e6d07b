// One owner-only temporary folder per run, made on first need, so that no name
// handed out can be taken over by another user of the shared /tmp.
#pragma once

#include <string>

// A fresh full path "<private folder>/<prefix>XXXXXX" that no file holds; "" on failure.
std::string ReserveTempName(const char* prefix);

// Removes the run's private folder when one was made and it is empty.
void RemovePrivateTempDirIfEmpty();
