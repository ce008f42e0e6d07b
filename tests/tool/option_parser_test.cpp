// The option parser over bookferry's own table, writing into gSettings.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "options.h"
#include "tool_settings.h"

namespace {

// Runs the option parser on argument lists built in memory and compares its return code, the
// values it stored and the arguments it left in argv. Parse uses the program's own table and
// resets the global gSettings before each line, and Flags folds the switches into one string for
// comparison. ParseWith does the same for a table given by the caller, whose rows point into a
// NumberTargets of the test. The remaining tests call the parser's helpers directly, down to the
// checks that decide whether a text counts as a number.
struct ParsedLine {
    int result;
    std::vector<std::string> remaining;  // argv after parsing, program included
};

// The list is taken by value because argv holds writable pointers into its strings; what remains
// is copied into ParsedLine before those strings die.
ParsedLine Parse(std::vector<std::string> arguments)
{
    // gSettings is global, so without this reset a switch set by one case would still be set in
    // the next.
    gSettings = ToolSettings{};
    // The program name must go in before the pointers are gathered, since an insertion can move
    // the strings and leave earlier pointers dangling.
    arguments.insert(arguments.begin(), "bookferry");
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    // Counted from the strings, not from argv, so that the closing null pointer is not taken for
    // an argument.
    int argc = static_cast<int>(arguments.size());
    ParsedLine parsed;
    parsed.result = ParseOptions(GetOptionTable(), argc, argv.data());
    // The parser lowers argc as it removes what it used. For "-ls -list -l" it goes from 4 to 1,
    // and only the program name is copied.
    parsed.remaining.assign(argv.begin(), argv.begin() + argc);
    return parsed;
}

// The fields a command line can change, as one comparable text.
std::string Flags()
{
    const ToolSettings& s = gSettings;
    // The order must stay that of ParseCase::flags, because cases are compared by position: list
    // is the fourth digit, so "-l" alone gives "00010000000".
    const int32_t flags[] = {s.version, s.help, s.debug,    s.list,         s.getfile,     s.putfile,
                             s.delfile, s.ping, s.showinfo, s.showbooksize, s.listepubsize};
    std::string text;
    // Values are printed as numbers, not as yes or no, so a switch that counted its uses would
    // show a 3 in ListTwiceStaysOne.
    for (int32_t flag : flags)
        text += std::to_string(flag);
    return text;
}

struct ParseCase {
    const char* name;
    std::vector<std::string> arguments;
    // 1 when the whole line was parsed, 0 when a switch lacked its value. Unknown arguments do not
    // make it 0.
    int result;
    std::string flags;  // version help debug list getfile putfile delfile ping showinfo showbooksize listepubsize
    std::string iosfile;
    std::string pcfile;
    std::string logfile;
    std::vector<std::string> remaining;
};

const ParseCase parseCases[] = {
    {"EmptyLine", {}, 1, "00000000000", "", "", "", {"bookferry"}},
    {"EachListSwitch", {"-l"}, 1, "00010000000", "", "", "", {"bookferry"}},
    {"ListTwiceStaysOne", {"-ls", "-list", "-l"}, 1, "00010000000", "", "", "", {"bookferry"}},
    {"EveryFlag",
     {"-listepubsize", "-ping", "-showinfo", "-showbooksize", "-getfile", "-putfile", "-delfile", "-v", "-debug"},
     1,
     "10101111111",
     "",
     "",
     "",
     {"bookferry"}},
    {"HelpSpellings", {"-h", "-help", "--help", "-?"}, 1, "01000000000", "", "", "", {"bookferry"}},
    // "--" ends the parsing and is removed; what follows stays as it is.
    {"DoubleDashEndsParsing", {"-list", "--", "-ping"}, 1, "00010000000", "", "", "", {"bookferry", "-ping"}},
    {"UpperCaseMatchesNothing", {"-LIST", "-Ping"}, 1, "00000000000", "", "", "", {"bookferry", "-LIST", "-Ping"}},
    {"NoPrefixMatch", {"-lis", "-pingx"}, 1, "00000000000", "", "", "", {"bookferry", "-lis", "-pingx"}},
    {"UnknownArgumentsStayInOrder", {"one", "-ping", "two"}, 1, "00000001000", "", "", "", {"bookferry", "one", "two"}},
    {"StringValues",
     {"-iosfile", "/Books/a.pdf", "-pcfile", "out.pdf", "-logfile", "book.txt", "-getfile"},
     1,
     "00001000000",
     "/Books/a.pdf",
     "out.pdf",
     "book.txt",
     {"bookferry"}},
    {"StringSwitchLastStoresNothing", {"-delfile", "-iosfile"}, 0, "00000010000", "", "", "", {"bookferry"}},
    // A value is taken whatever it looks like, so the next switch becomes the value.
    {"ValueBeginningWithDash",
     {"-iosfile", "-pcfile", "/data/a.pdf"},
     1,
     "00000000000",
     "-pcfile",
     "",
     "",
     {"bookferry", "/data/a.pdf"}},
    {"RepeatedStringKeepsLast",
     {"-logfile", "first.txt", "-logfile", "second.txt"},
     1,
     "00000000000",
     "",
     "",
     "second.txt",
     {"bookferry"}},
    {"EmptyValue", {"-pcfile", "", "-ping"}, 1, "00000001000", "", "", "", {"bookferry"}},
    // A failed switch does not stop the rest of the line.
    {"FailedSwitchStillParsesRest", {"-ping", "-logfile"}, 0, "00000001000", "", "", "", {"bookferry"}},
};

// GoogleTest finds this overload through the argument's namespace and shows the case name in place
// of a dump of the bytes.
void PrintTo(const ParseCase& c, std::ostream* out)
{
    *out << c.name;
}

class ParseOptionsTest : public testing::TestWithParam<ParseCase> { };

// Every text field is checked in every case, so a value stored in the wrong field is noticed as
// well as a missing one.
TEST_P(ParseOptionsTest, StoresValuesAndRemovesWhatItUsed)
{
    const ParseCase& c = GetParam();
    const ParsedLine parsed = Parse(c.arguments);
    EXPECT_EQ(parsed.result, c.result);
    EXPECT_EQ(Flags(), c.flags);
    EXPECT_EQ(gSettings.iosfile, c.iosfile);
    EXPECT_EQ(gSettings.pcfile, c.pcfile);
    EXPECT_EQ(gSettings.logfile, c.logfile);
    EXPECT_EQ(parsed.remaining, c.remaining);
}

INSTANTIATE_TEST_SUITE_P(CommandLines, ParseOptionsTest, testing::ValuesIn(parseCases),
                         [](const testing::TestParamInfo<ParseCase>& test) { return test.param.name; });

TEST(ParseOptions, LongValueIsCutTo2047Bytes)
{
    // The two letters tell the ends of the value apart: the first 2047 bytes are all 'a', so
    // keeping any of the tail would bring in a 'b'.
    const std::string longValue = std::string(2500, 'a') + std::string(500, 'b');
    Parse({"-pcfile", longValue, "-iosfile", "/x"});
    EXPECT_EQ(std::string(gSettings.pcfile), longValue.substr(0, 2047));
    // The cut value ends in a zero inside the field; the next field is untouched.
    EXPECT_EQ(gSettings.pcfile[2047], '\0');
    EXPECT_STREQ(gSettings.iosfile, "/x");
}

TEST(ParseOptions, ShorterValueLeavesNoTraceOfLongerOne)
{
    Parse({"-logfile", std::string(100, 'x'), "-logfile", "ab"});
    EXPECT_STREQ(gSettings.logfile, "ab");
    // Index 2 already holds the terminator of "ab". EXPECT_STREQ stops there, so only this loop
    // would notice an 'x' left from the longer value at index 3 to 99.
    for (size_t i = 2; i < sizeof gSettings.logfile; ++i)
        ASSERT_EQ(gSettings.logfile[i], '\0') << "byte " << i;
}

// A table of every kind, to reach the number rows and the table error that bookferry's own rows never use.
struct NumberTargets {
    // The targets start at -1, which no test input asks for, so an untouched target differs from
    // one that was set to 0 or 1.
    int32_t count = -1;
    double ratio = -1;
    int32_t shown = -1;
};

// The rows keep raw pointers to the targets, which must therefore outlive the table. The row with
// a null name marks its end.
std::vector<OptionEntry> NumberTable(NumberTargets& targets)
{
    return {
        {"-count", OPTION_INT, &targets.count, 0, nullptr},
        {"-ratio", OPTION_FP, &targets.ratio, 0, nullptr},
        {"-shown", OPTION_SHOWN_FLAG, &targets.shown, 0, nullptr},
        {nullptr, OPTION_FLAG, nullptr, 0, nullptr},
    };
}

// Unlike in Parse, argv gets no closing null pointer here, so argc alone bounds the parser.
int ParseWith(const std::vector<OptionEntry>& table, std::vector<std::string> arguments,
              std::vector<std::string>& remaining)
{
    arguments.insert(arguments.begin(), "program");
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    int argc = static_cast<int>(argv.size());
    const int result = ParseOptions(table.data(), argc, argv.data());
    remaining.assign(argv.begin(), argv.begin() + argc);
    return result;
}

TEST(ParseOptions, NumberValues)
{
    NumberTargets targets;
    std::vector<std::string> remaining;
    // "-42" begins with a dash like a switch, yet it is taken as the value of "-count".
    EXPECT_EQ(ParseWith(NumberTable(targets), {"-count", "-42", "-ratio", "+1.5e3", "rest"}, remaining), 1);
    EXPECT_EQ(targets.count, -42);
    EXPECT_DOUBLE_EQ(targets.ratio, 1500.0);
    EXPECT_EQ(remaining, (std::vector<std::string>{"program", "rest"}));
}

TEST(ParseOptions, BadNumberConsumesOnlyTheSwitch)
{
    NumberTargets targets;
    std::vector<std::string> remaining;
    // "4.5" is no whole number and "1e" has no exponent digits, so both switches go and both texts
    // stay as ordinary arguments. The last "-count" has no value at all.
    EXPECT_EQ(ParseWith(NumberTable(targets), {"-count", "4.5", "-ratio", "1e", "-count"}, remaining), 0);
    EXPECT_EQ(targets.count, -1);
    EXPECT_DOUBLE_EQ(targets.ratio, -1);
    EXPECT_EQ(remaining, (std::vector<std::string>{"program", "4.5", "1e"}));
}

// The switch has a row of its own, yet it is treated like an unknown argument: it stays in argv,
// its target keeps -1 and the result is still 1.
TEST(ParseOptions, ShownOnlyRowsAreNeverMatched)
{
    NumberTargets targets;
    std::vector<std::string> remaining;
    EXPECT_EQ(ParseWith(NumberTable(targets), {"-shown"}, remaining), 1);
    EXPECT_EQ(targets.shown, -1);
    EXPECT_EQ(remaining, (std::vector<std::string>{"program", "-shown"}));
}

TEST(GrabOptionValue, UnknownKindIsReportedAndConsumedAlone)
{
    int32_t target = 0;
    // The cast gives the row a kind the parser has no handling for, which a table written with the
    // named kinds would not reach.
    const OptionEntry broken = {"-odd", static_cast<OptionKind>(9), &target, 0, nullptr};
    std::string program = "program", option = "-odd", next = "next";
    char* argv[] = {program.data(), option.data(), next.data()};
    int argc = 3;
    testing::internal::CaptureStdout();
    // The 1 passed in is the index of the switch. Only that entry is removed, so argc falls from 3
    // to 2 and "next" moves down to index 1.
    EXPECT_EQ(GrabOptionValue(argv, broken, 1, argc), 1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Internal error in arg table\n");
    EXPECT_EQ(argc, 2);
    EXPECT_STREQ(argv[1], "next");
    EXPECT_EQ(target, 0);
}

// "-lista" begins with the whole of "-list" and still must not match. "--" has no row either,
// although ParseOptions gives it a meaning.
TEST(FindOption, MatchesWholeSwitchOnly)
{
    const OptionEntry* table = GetOptionTable();
    ASSERT_NE(FindOption(table, "-listepubsize"), nullptr);
    EXPECT_STREQ(FindOption(table, "-listepubsize")->option, "-listepubsize");
    EXPECT_EQ(FindOption(table, "-lista"), nullptr);
    EXPECT_EQ(FindOption(table, ""), nullptr);
    EXPECT_EQ(FindOption(table, "--"), nullptr);
}

struct TextTest {
    const char* text;
    int expected;
};

void PrintTo(const TextTest& c, std::ostream* out)
{
    *out << '"' << c.text << '"';
}

class IsIntArgTest : public testing::TestWithParam<TextTest> { };

// The text is printed in quotes so that an empty one or a leading space can be seen in a failure.
TEST_P(IsIntArgTest, Decides)
{
    EXPECT_EQ(IsIntArg(GetParam().text), GetParam().expected) << '"' << GetParam().text << '"';
}

// Only one leading sign and digits are accepted, so "--1" fails at its second dash and "1e3" at
// the letter, though the latter is a valid floating-point text.
INSTANTIATE_TEST_SUITE_P(Texts, IsIntArgTest,
                         testing::Values(TextTest{"0", 1}, TextTest{"123", 1}, TextTest{"+7", 1}, TextTest{"-42", 1},
                                         // A lone sign and an empty text pass.
                                         TextTest{"", 1}, TextTest{"+", 1}, TextTest{"-", 1}, TextTest{"1.5", 0},
                                         TextTest{".", 0}, TextTest{"12a", 0}, TextTest{"a", 0}, TextTest{"--1", 0},
                                         TextTest{"1-", 0}, TextTest{" 1", 0}, TextTest{"1e3", 0}));

class IsFpArgTest : public testing::TestWithParam<TextTest> { };

TEST_P(IsFpArgTest, Decides)
{
    EXPECT_EQ(IsFpArg(GetParam().text), GetParam().expected) << '"' << GetParam().text << '"';
}

// An exponent needs a digit before it and after it: "1e" and "1e+" fail for want of the second,
// ".e5" for want of the first. It takes no fraction, so "1e2.5" fails at the dot.
INSTANTIATE_TEST_SUITE_P(Texts, IsFpArgTest,
                         testing::Values(TextTest{"12", 1}, TextTest{"-1.25e-3", 1}, TextTest{"+3.5E+10", 1},
                                         TextTest{".5", 1}, TextTest{"5.", 1}, TextTest{"1e5", 1}, TextTest{"-.5e2", 1},
                                         // No digits at all pass only when nothing follows.
                                         TextTest{"", 1}, TextTest{"+", 1}, TextTest{".", 1}, TextTest{"-.", 1},
                                         TextTest{"e5", 0}, TextTest{".e5", 0}, TextTest{"-e", 0}, TextTest{"1e", 0},
                                         TextTest{"1e+", 0}, TextTest{"1.5x", 0}, TextTest{"1e5x", 0},
                                         TextTest{"1..2", 0}, TextTest{"1e2.5", 0}, TextTest{"abc", 0}));

}  // namespace
