/*
 * Turns the command line into writes to gSettings, through a table whose rows carry the address to
 * write. ParseOptions walks argv, FindOption matches an argument to a row, and GrabOptionValue
 * stores the value and takes the used arguments out, so argv ends as argv[0] and whatever was not
 * used. GrabOptionValue also sets firstCutOption, which CutOptionValue reports, so ask for it only
 * after parsing.
 */
#include "options.h"

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "tool_settings.h"

namespace {

// Spellings that share a target, such as -l and -list, act as one switch. The nullptr row must
// stay last: without a match, FindOption stops only there.
const OptionEntry optionTable[] = {
    {"-l", OPTION_FLAG, &gSettings.list, 0, "List Books"},
    {"-ls", OPTION_FLAG, &gSettings.list, 0, "List Books, same as -l"},
    {"-list", OPTION_FLAG, &gSettings.list, 0, "List Books, same as -l"},
    {"-listepubsize", OPTION_FLAG, &gSettings.listepubsize, 0, "Count size for EPUB files"},
    {"-ping", OPTION_FLAG, &gSettings.ping, 0, "Check the status of iPhone, iPad and iPod"},
    {"-showinfo", OPTION_FLAG, &gSettings.showinfo, 0, "Show information of iPhone, iPad and iPod"},
    {"-showbooksize", OPTION_FLAG, &gSettings.showbooksize, 0, "Show book size"},
    {"-getfile", OPTION_FLAG, &gSettings.getfile, 0, "Get file on iPhone or iPad and write it to localpath"},
    {"-putfile", OPTION_FLAG, &gSettings.putfile, 0, "Put file to iPhone or iPad System"},
    {"-delfile", OPTION_FLAG, &gSettings.delfile, 0, "Delete file from IOS"},
    {"-iosfile", OPTION_STRING, gSettings.iosfile, sizeof gSettings.iosfile, "The file name on iPhone or iPad system"},
    {"-pcfile", OPTION_STRING, gSettings.pcfile, sizeof gSettings.pcfile, "The file name on local disk"},
    {"-logfile", OPTION_STRING, gSettings.logfile, sizeof gSettings.logfile, "Output book information to a disk file"},
    {"-v", OPTION_FLAG, &gSettings.version, 0, "Print copyright and version info"},
    {"-h", OPTION_FLAG, &gSettings.help, 0, "Print usage information"},
    {"-help", OPTION_FLAG, &gSettings.help, 0, "Print usage information"},
    {"--help", OPTION_FLAG, &gSettings.help, 0, "Print usage information"},
    {"-?", OPTION_FLAG, &gSettings.help, 0, "Print usage information"},
    {"-debug", OPTION_FLAG, &gSettings.debug, 0, "Print debug information"},
    {nullptr, OPTION_FLAG, nullptr, 0, nullptr},
};

// Set once and never cleared, so a second parse in the same process would still report the first
// cut.
const char* firstCutOption = nullptr;

// Removes `consumed` arguments at `position`; the later ones move down in order.
void RemoveArguments(char** argv, int position, int consumed, int& argc)
{
    // With argc 5, position 1 and consumed 2, argv[3] and argv[4] move to 1 and 2 and argc becomes
    // 3. The slots past the new argc keep their old pointers, so argc alone marks the end.
    for (int i = position; i + consumed < argc; ++i)
        argv[i] = argv[i + consumed];
    argc -= consumed;
}

const char* SkipSign(const char* text)
{
    return (*text == '+' || *text == '-') ? text + 1 : text;
}

// Adds to the count without resetting it, which lets IsFpArg total the digits on both sides of the
// point.
const char* SkipDigits(const char* text, int& digits)
{
    // The cast matters: isdigit is undefined for a negative char, which a byte from 0x80 up can
    // be.
    while (isdigit(static_cast<unsigned char>(*text))) {
        ++text;
        ++digits;
    }
    return text;
}

}  // namespace

const OptionEntry* GetOptionTable()
{
    return optionTable;
}

int ParseOptions(const OptionEntry* table, int& argc, char** argv)
{
    int result = 1;
    int position = 1;
    while (position < argc) {
        if (strcmp(argv[position], "--") == 0) {
            // What follows stays in argv, even where it looks like a switch.
            RemoveArguments(argv, position, 1, argc);
            return result;
        }
        const OptionEntry* row = FindOption(table, argv[position]);
        if (!row) {
            // An argument that matches no row is no error here; it stays in argv for the caller.
            ++position;
            continue;
        }
        // The arguments that followed now stand at this position.
        if (!GrabOptionValue(argv, *row, position, argc))
            result = 0;
    }
    return result;
}

const OptionEntry* FindOption(const OptionEntry* table, const char* text)
{
    for (const OptionEntry* row = table; row->option; ++row) {
        if (row->kind < OPTION_SHOWN_FLAG && strcmp(row->option, text) == 0)
            return row;
    }
    return nullptr;
}

int GrabOptionValue(char** argv, const OptionEntry& row, int position, int& argc)
{
    const char* value = position + 1 < argc ? argv[position + 1] : nullptr;
    // Stays 1 when a value is missing or refused: only the switch goes, and the refused argument
    // is examined next in its own right.
    int consumed = 1;
    int result = 1;
    switch (row.kind) {
    case OPTION_FLAG:
        *static_cast<int32_t*>(row.target) = 1;
        break;
    case OPTION_INT:
        if (value && IsIntArg(value)) {
            *static_cast<int32_t*>(row.target) = atoi(value);
            consumed = 2;
        } else {
            result = 0;
        }
        break;
    case OPTION_FP:
        if (value && IsFpArg(value)) {
            *static_cast<double*>(row.target) = atof(value);
            consumed = 2;
        } else {
            result = 0;
        }
        break;
    case OPTION_STRING:
        // The next argument is taken even if it starts with a dash: "-pcfile -l" stores "-l" and
        // sets no list flag.
        if (value) {
            char* target = static_cast<char*>(row.target);
            if (strlen(value) >= row.size && !firstCutOption)
                firstCutOption = row.option;
            // strncpy writes no zero when the value fills the room, hence the next line: with size
            // 8, a value of 8 letters keeps 7.
            strncpy(target, value, row.size - 1);
            target[row.size - 1] = '\0';
            consumed = 2;
        } else {
            result = 0;
        }
        break;
    // The shown-only kinds would land here, but FindOption never returns them.
    default:
        printf("Internal error in arg table\n");
        break;
    }
    RemoveArguments(argv, position, consumed, argc);
    return result;
}

const char* CutOptionValue()
{
    return firstCutOption;
}

int IsIntArg(const char* text)
{
    int digits = 0;
    return *SkipDigits(SkipSign(text), digits) == '\0';
}

int IsFpArg(const char* text)
{
    int digits = 0;
    const char* p = SkipDigits(SkipSign(text), digits);
    if (*p == '.')
        ++p;
    p = SkipDigits(p, digits);
    if (digits == 0)
        return *p == '\0';
    // An exponent needs a digit of its own: "1.5e-3" passes, "1.5e" does not.
    if (*p == 'e' || *p == 'E') {
        int exponentDigits = 0;
        p = SkipDigits(SkipSign(p + 1), exponentDigits);
        return exponentDigits > 0 && *p == '\0';
    }
    return *p == '\0';
}
