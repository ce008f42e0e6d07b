// foliomake: converts a document into an ePub book, or merges the books of a folder into one.
#include <QCoreApplication>
#include <cstdio>
#include <string>
#include <vector>

#include "command_line.h"
#include "conversion.h"
#include "errors.h"
#include "book/merge.h"

int main(int argc, char** argv)
{
    // Taken before Qt sees the command line, which it may shorten.
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    QCoreApplication application(argc, argv);
    try {
        const foliomake::Options options = foliomake::ParseCommandLine(arguments);
        if (options.mergeFolder.empty())
            foliomake::Convert(options);
        else
            foliomake::Merge(options);
        return 0;
    } catch (const foliomake::UsageError& error) {
        std::fprintf(stderr, "foliomake: %s\n%s", error.what(), foliomake::UsageText());
        return 2;
    } catch (const foliomake::OfficeNeeded& error) {
        // The conversion page watches for this phrase and offers the Office add-in.
        std::printf("Please install MS Office 2007 to convert %s\r\n", error.what());
        return 1;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "foliomake: %s\n", error.what());
        return 1;
    }
}
