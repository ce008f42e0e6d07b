#include "command_line.h"

#include <string>

#include "options.h"
#include "output.h"
#include "path_parts.h"
#include "tool_settings.h"
#include "usage.h"

namespace {

enum { PROGRAM_NAME_MAX = 199 };

}  // namespace

int ParseCommandLine(int argc, char** argv)
{
    const int givenCount = argc;
    // The name is the user's: shown on one line like every other file name.
    const std::string programName = OnOneLine(FileName(argc > 0 ? argv[0] : "").substr(0, PROGRAM_NAME_MAX));
    ParseOptions(GetOptionTable(), argc, argv);
    if (givenCount <= 1 || gSettings.version || gSettings.help) {
        PrintHelp(GetOptionTable(), programName.c_str());
        return 0;
    }
    return 1;
}
