// The two output channels of a run: the debug channel on standard output,
// and the -logfile file.
#pragma once

// Prints only with -debug, and flushes at once so a watching process sees each line
// while a copy is still running. Lines longer than 2047 bytes are cut. A line that begins
// "[ERROR]" is printed without -debug too.
void DebugLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Appends to the -logfile file, reopened for every call; "\n" is stored as CR LF.
// Lines longer than 4095 bytes are cut. Does nothing without -logfile.
void AppendLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Appends text to a file with every "\n" stored as CR LF; false when the file cannot be opened.
bool AppendCrLfText(const char* path, const char* text);

// Watches standard output from now on for lines that begin "[ERROR]"; call before printing.
void WatchForErrorLines();

// Marks the run failed where no "[ERROR]" line says so.
void MarkRunFailed();

// True once an "[ERROR]" line was printed or the run was marked failed.
bool RunFailed();
