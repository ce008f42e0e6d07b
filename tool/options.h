// The table-driven parser of bookferry's command line.
#pragma once

#include <cstddef>

// 4 to 7 are rows the usage shows but the parser never matches.
enum OptionKind : int {
    OPTION_FLAG = 0,
    OPTION_INT = 1,
    OPTION_FP = 2,
    OPTION_STRING = 3,
    OPTION_SHOWN_FLAG = 4,
    OPTION_SHOWN_INT = 5,
    OPTION_SHOWN_FP = 6,
    OPTION_SHOWN_STRING = 7,
};

struct OptionEntry {
    const char* option;  // with its dashes; nullptr ends the table
    OptionKind kind;
    void* target;      // int32_t for flag and int, double for fp, char[size] for string
    size_t size;       // capacity of a string target, terminating zero included
    const char* help;  // may be nullptr
};

// The rows of bookferry, writing into gSettings.
const OptionEntry* GetOptionTable();

// Stores the value of every switch found and removes it from argv (argv[0] is never looked at);
// parsing stops at "--", which is removed too. Returns 0 when a switch lacked a valid value.
int ParseOptions(const OptionEntry* table, int& argc, char** argv);

// The first parsable row whose switch equals the text exactly; nullptr when none.
const OptionEntry* FindOption(const OptionEntry* table, const char* text);

// Stores the value of the switch at `position` and removes the arguments it used. A string value
// longer than its text is cut to fit, and remembered for CutOptionValue.
int GrabOptionValue(char** argv, const OptionEntry& row, int position, int& argc);

// The switch whose string value was the first too long for its text; nullptr when none was.
const char* CutOptionValue();

int IsIntArg(const char* text);
int IsFpArg(const char* text);
