/*
 * Prints the option table as aligned rows, followed in the help text by fixed example commands.
 * The help text goes through the usage block, which walks the table twice: once to measure the
 * longest option, then to print the rows.
 */
#include "usage.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// " <string>", the longest tag, is exactly this wide.
enum { TAG_WIDTH = 9 };

const char* KindTag(OptionKind kind)
{
    switch (kind) {
    case OPTION_INT:
    case OPTION_SHOWN_INT:
        return " <int>";
    case OPTION_FP:
    case OPTION_SHOWN_FP:
        return " <fp>";
    case OPTION_STRING:
    case OPTION_SHOWN_STRING:
        return " <string>";
    // Other kinds take no tag; the caller still pads the empty text, so the column holds.
    default:
        return "";
    }
}

// The table must end with a row whose option is null; a table with no other rows gives 0.
int LongestOption(const OptionEntry* table)
{
    size_t longest = 0;
    for (const OptionEntry* row = table; row->option; ++row)
        longest = std::max(longest, strlen(row->option));
    return static_cast<int>(longest);
}

}  // namespace

void PrintUsage(const char* name, const char* extra, const OptionEntry* table)
{
    const int width = LongestOption(table);
    printf("Usage: %s [options]", name);
    if (extra)
        printf(" %s", extra);
    printf("\n");
    for (const OptionEntry* row = table; row->option; ++row) {
        printf("  %s", row->option);
        // The padding makes up for a short option as well as a short tag: with a longest option of
        // 10, "-list" gets 10 - 5 + 9 = 14, and 5 + 14 equals the 10 + 9 of the longest row.
        printf("%-*s", width - static_cast<int>(strlen(row->option)) + TAG_WIDTH, KindTag(row->kind));
        if (row->help)
            printf(": %s", row->help);
        printf("\n");
    }
}

void PrintHelp(const OptionEntry* table, const char* programName)
{
    printf("List, Upload PDF and Epub files to iPhone, iPad, iPod devices\n");
    PrintUsage("bookferry", " ", table);
    printf("Example:\n");
    printf("   %s -list\n", programName);
    printf("   %s -putfile -pcfile \"output.epub\"\n", programName);
    printf("   %s -putfile -pcfile \"output.pdf\"\n", programName);
    printf("   %s -getfile -iosfile LXBY.pdf -pcfile D:\\temp\\out.pdf\n", programName);
    printf("   %s -getfile -iosfile /iBooks/LXBY.pdf -pcfile D:\\temp\\out.pdf\n", programName);
    printf("   %s -getfile -iosfile 156EE7BF51CA4077.epub D:\\temp\\out.epub\n", programName);
    printf("   %s -delfile -iosfile /Books/Purchases/1234.pdf\n", programName);
    printf("   %s -delfile -iosfile /Books/Purchases/1234.epub\n", programName);
    printf("   %s -delfile -iosfile /Books/QKUY.pdf\n", programName);
}
