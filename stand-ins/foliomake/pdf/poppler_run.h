// poppler's command-line tools, which read PDFs for foliomake, run within bounds of time and
// output; a tool never outlives the run that started it.
#pragma once

#include <QStringList>
#include <chrono>
#include <string>

namespace foliomake {

struct PopplerRun {
    enum Ending {
        Finished,   // exit code 0
        Failed,     // any other end: a document the tool cannot read
        OutOfTime,  // killed at the time bound
        OutOfRoom,  // killed at the output bound
    };
    Ending ending = Finished;
    std::string output;  // standard output, up to the end or the bound
};

// Runs the tool ("pdftotext") with the arguments, taking its standard output; its standard error
// is dropped. Throws ConversionError when it cannot be started.
PopplerRun RunPoppler(const char* tool, const QStringList& arguments, std::chrono::seconds timeLimit,
                      size_t outputLimit);

}  // namespace foliomake
