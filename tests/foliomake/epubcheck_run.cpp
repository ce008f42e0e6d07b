#include "epubcheck_run.h"

#include <sstream>

#include "child_process.h"

namespace {

// EPUBCheck's messages on the books, those of warnings too when asked; "" when there are none.
std::string EpubCheckMessages(const std::vector<std::string>& books, bool warnings)
{
    // The quick-starting compiler and collector: the run is short.
    std::vector<std::string> arguments = {"-XX:TieredStopAtLevel=1", "-XX:+UseSerialGC", "-XX:-UsePerfData",
                                          "-cp",  EPUBCHECK_CLASSPATH,  "EpubCheckMany"};
    arguments.insert(arguments.end(), books.begin(), books.end());
    const ToolRun run = RunProgramCapture(JAVA_PATH, arguments);
    if (run.exitCode == 0 && !warnings)
        return "";
    // Standard output names the invalid books.
    std::string messages = run.exitCode == 0 ? "" : run.output;
    std::istringstream lines(run.errors);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("ERROR", 0) == 0 || line.rfind("FATAL", 0) == 0 || (warnings && line.rfind("WARNING", 0) == 0))
            messages += line + "\n";
    return messages.empty() && run.exitCode != 0 ? "EPUBCheck failed: " + run.errors : messages;
}

}  // namespace

std::string EpubCheckErrors(const std::vector<std::string>& books)
{
    return EpubCheckMessages(books, false);
}

std::string EpubCheckErrorsAndWarnings(const std::vector<std::string>& books)
{
    return EpubCheckMessages(books, true);
}
