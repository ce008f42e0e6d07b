// What the command line asked for; filled once by the option parser, then read everywhere.
#pragma once

#include <cstdint>

enum { OPTION_TEXT_SIZE = 2048 };

struct ToolSettings {
    char iosfile[OPTION_TEXT_SIZE];
    char pcfile[OPTION_TEXT_SIZE];
    char logfile[OPTION_TEXT_SIZE];
    int32_t version;
    int32_t help;
    int32_t debug;
    int32_t list;
    int32_t getfile;
    int32_t putfile;
    int32_t delfile;
    int32_t ping;
    int32_t showinfo;
    int32_t showbooksize;
    int32_t listepubsize;
};

extern ToolSettings gSettings;
