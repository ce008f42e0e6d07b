// One owner-only temporary folder per run, made on first need, so that no name handed out can be
// taken over by another user of the shared /tmp. The run holds a lock on it while it lives: a
// run that finds a folder of its user's whose lock it can take knows that run was killed, and
// removes what it left.
#pragma once

#include <string>

// Where no temporary name could be had: the folder nothing could be made in (the temporary folder
// itself, or the private folder in it) and the system's error code.
struct TempNameFailure {
    std::string folder;
    int errorCode = 0;
};

// A fresh full path "<private folder>/<prefix>XXXXXX" that no file holds; "" on failure, which
// failure then tells.
std::string ReserveTempName(const char* prefix, TempNameFailure& failure);

// Removes the run's private folder when one was made and it is empty.
void RemovePrivateTempDirIfEmpty();
