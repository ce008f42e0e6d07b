// The output channels of a run: standard output with its report and "[ERROR]" lines, the debug
// channel on standard output, and the -logfile file. Whatever a line shows of a device, a
// catalogue or a file name is shown on that line: every control character in a printed line, but
// the "\n" that ends it, becomes a blank.
#pragma once

#include <string>
#include <string_view>

// The text with every control character (those below 0x20, DEL, Unicode's C1 range in UTF-8, and
// a byte of that range that is no part of a UTF-8 character) a blank: nothing a device or a file
// name holds can start a line, move the cursor or ring.
std::string OnOneLine(std::string_view text);

// Prints a report line on standard output.
void PrintLine(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Prints "[ERROR] " and the text on standard output and marks the run failed. The window learns of
// a failed file from that line alone; the exit code follows the run's own errors, never text
// that a catalogue or a device supplied.
void PrintError(const char* format, ...) __attribute__((format(printf, 1, 2)));

// True once an error was printed.
bool RunFailed();

// Prints only with -debug, and flushes at once so a watching process sees each line
// while a copy is still running. Lines longer than 2047 bytes are cut.
void DebugLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Appends to the -logfile file, reopened for every call; "\n" is stored as CR LF.
// Lines longer than 4095 bytes are cut. Does nothing without -logfile; false when the file
// cannot be written.
bool AppendLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Appends text to a file with every "\n" stored as CR LF; false when it cannot be written.
bool AppendCrLfText(const char* path, const char* text);
