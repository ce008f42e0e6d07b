// The usage block on a table of every kind; bookferry's own help text is checked on the built program.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "usage.h"

namespace {

// The rows only need addresses of a fitting type here. The expected text shows none of these
// variables' values, so they stay unset.
int32_t flag;
int32_t number;
double ratio;
char text[16];

// PrintUsage is given no row count, so the row with a null name has to stay last.
const OptionEntry everyKind[] = {
    {"-f", OPTION_FLAG, &flag, 0, "A flag"},
    {"-n", OPTION_INT, &number, 0, "A number"},
    {"-r", OPTION_FP, &ratio, 0, "A ratio"},
    {"-s", OPTION_STRING, text, sizeof text, "A text"},
    // Rows the parser never matches still count for the column and show their tags.
    {"-shown-flag", OPTION_SHOWN_FLAG, &flag, 0, "Shown flag"},
    {"-shown-number", OPTION_SHOWN_INT, &number, 0, "Shown number"},
    {"-sr", OPTION_SHOWN_FP, &ratio, 0, nullptr},
    {"-ss", OPTION_SHOWN_STRING, text, sizeof text, "Shown text"},
    {nullptr, OPTION_FLAG, nullptr, 0, nullptr},
};

TEST(PrintUsage, LinesUpTheColonsOverEveryRow)
{
    testing::internal::CaptureStdout();
    PrintUsage("tool", "FILE", everyKind);
    // The colon column follows the longest name, not the longest name with its tag:
    // "-shown-number" has 13 characters, and 9 more hold a space and "<string>", so names and tags
    // fill 22. The "-sr" row has no description, so it is padded to that width but gets no colon.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Usage: tool [options] FILE\n"
                                                      "  -f                    : A flag\n"
                                                      "  -n <int>              : A number\n"
                                                      "  -r <fp>               : A ratio\n"
                                                      "  -s <string>           : A text\n"
                                                      "  -shown-flag           : Shown flag\n"
                                                      "  -shown-number <int>   : Shown number\n"
                                                      "  -sr <fp>              \n"
                                                      "  -ss <string>          : Shown text\n");
}

TEST(PrintUsage, WithoutExtraText)
{
    const OptionEntry table[] = {{"-x", OPTION_FLAG, &flag, 0, "X"}, {nullptr, OPTION_FLAG, nullptr, 0, nullptr}};
    testing::internal::CaptureStdout();
    PrintUsage("tool", nullptr, table);
    // With a null extra text the first line ends right after "[options]", with no trailing space.
    // The column is 2 + 9 = 11 wide, although no row has a tag.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Usage: tool [options]\n  -x         : X\n");
}

}  // namespace
