// The usage block and the help text of bookferry.
#pragma once

#include "options.h"

// "Usage: <name> [options][ <extra>]" and one row per table entry, the ":" of every row in one column.
void PrintUsage(const char* name, const char* extra, const OptionEntry* table);

// The whole help text; the examples use the running program's own name.
void PrintHelp(const OptionEntry* table, const char* programName);
