/*
 * Runs EPUBCheck once over a whole list of books and reduces the result to one string, empty on
 * success.
 */
#include "epubcheck_run.h"

#include <sstream>

#include "child_process.h"

std::string EpubCheckErrors(const std::vector<std::string>& books)
{
    // The quick-starting compiler and collector: the run is short.
    std::vector<std::string> arguments = {"-XX:TieredStopAtLevel=1", "-XX:+UseSerialGC", "-XX:-UsePerfData",
                                          "-cp",  EPUBCHECK_CLASSPATH,  "EpubCheckMany"};
    arguments.insert(arguments.end(), books.begin(), books.end());
    const ToolRun run = RunProgramCapture(JAVA_PATH, arguments);
    if (run.exitCode == 0)
        return "";
    std::string errors = run.output;
    // Standard output is kept whole, but only lines that start with a severity word survive from
    // the error stream.
    std::istringstream messages(run.errors);
    for (std::string line; std::getline(messages, line);)
        if (line.rfind("ERROR", 0) == 0 || line.rfind("FATAL", 0) == 0 || line.rfind("WARNING", 0) == 0)
            errors += line + "\n";
    // A failed run without such lines still returns text, so it can't pass for success.
    return errors.empty() ? "EPUBCheck failed: " + run.errors : errors;
}
