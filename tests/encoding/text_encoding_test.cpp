/*
 * Checks conversions between UTF-8, UTF-16 and the locale's character set, and the printing of
 * UTF-8 text. Most cases are tables of pairs run through one function. The locale is state shared
 * by the whole process: the tests that change it do so through LocaleSwitch or Latin1Locale, whose
 * destructors set C.UTF-8 again for the tests that follow.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/run_program.h"
#include "test_files.h"
#include "text_encoding.h"

namespace {

// One text in its two forms; malformed UTF-8 is read as U+FFFD.
struct Utf8Case {
    const char* utf8;
    std::u16string wide;
};

// Bad bytes are marked one by one: C0 AF gives two U+FFFD, and so does E4 B8, a three-byte
// character cut short. Literals are split where a following letter such as "e" would be read as
// part of the hex escape.
const Utf8Case utf8ToWideCases[] = {
    {"", u""},
    {"My Book", u"My Book"},
    {"caf\xc3\xa9", u"caf\u00e9"},
    {"Stra\xc3\x9f"
     "e",
     u"Stra\u00dfe"},
    {"\xe4\xb8\xad\xe6\x96\x87", u"\u4e2d\u6587"},
    {"\xf0\x9f\x93\x96", u"\xd83d\xdcd6"},
    {"a\xff"
     "b",
     u"a\ufffd"
     "b"},
    {"\xc3", u"\ufffd"},
    {"\xc0\xaf", u"\ufffd\ufffd"},
    {"x\xe4\xb8", u"x\ufffd\ufffd"},
};

TEST(Utf8ToWide, ConvertsEveryCharacter)
{
    for (const Utf8Case& c : utf8ToWideCases) {
        const std::optional<std::u16string> wide = Utf8ToWide(c.utf8);
        ASSERT_TRUE(wide.has_value()) << c.utf8;
        EXPECT_EQ(*wide, c.wide) << c.utf8;
    }
}

const Utf8Case wideToUtf8Cases[] = {
    {"", u""},
    {"caf\xc3\xa9", u"caf\u00e9"},
    {"\xe4\xb8\xad\xe6\x96\x87", u"\u4e2d\u6587"},
    {"\xf0\x9f\x93\x96", u"\xd83d\xdcd6"},
    // a surrogate without its partner
    {"a\xef\xbf\xbd", u"a\xd83d"},
    {"\xef\xbf\xbd"
     "b",
     u"\xdcd6"
     "b"},
};

TEST(WideToUtf8, ConvertsEveryCharacter)
{
    for (const Utf8Case& c : wideToUtf8Cases) {
        // The old content must be replaced, not added to; the empty case shows this most plainly.
        std::string utf8 = "left over";
        EXPECT_TRUE(WideToUtf8(c.wide, utf8));
        EXPECT_EQ(utf8, c.utf8);
    }
}

struct AnsiCase {
    const char* ansi;
    const char* utf8;
};

// Under a UTF-8 locale the local character set is UTF-8 itself.
const AnsiCase utf8LocaleCases[] = {
    {"", ""},
    {"My Book", "My Book"},
    {"caf\xc3\xa9", "caf\xc3\xa9"},
    {"\xe4\xb8\xad\xe6\x96\x87 \"$`;'", "\xe4\xb8\xad\xe6\x96\x87 \"$`;'"},
    {"bad\xff", "bad\xef\xbf\xbd"},
};

TEST(AnsiToUtf8, UnderUtf8LocaleKeepsTheText)
{
    for (const AnsiCase& c : utf8LocaleCases) {
        std::string utf8;
        EXPECT_TRUE(AnsiToUtf8(c.ansi, utf8));
        EXPECT_EQ(utf8, c.utf8) << c.ansi;
    }
}

// Switches the process to another locale for one test.
class LocaleSwitch {
public:
    // setlocale returns null and changes nothing when the locale is not installed, so a test must
    // check ok() before relying on the switch.
    explicit LocaleSwitch(const char* name) : ok_(setlocale(LC_ALL, name) != nullptr) { }
    ~LocaleSwitch() { setlocale(LC_ALL, "C.UTF-8"); }
    bool ok() const { return ok_; }

private:
    bool ok_;
};

// A run started without a locale (a service, env -i) is given UTF-8 names all the same.
TEST(AnsiToUtf8, UnderAsciiLocaleTakesNamesAsUtf8)
{
    const AnsiCase cases[] = {
        {"Book 1", "Book 1"},
        {"Caf\xc3\xa9 \xe4\xb8\xad", "Caf\xc3\xa9 \xe4\xb8\xad"},
        {"caf\xe9", "caf\xef\xbf\xbd"},  // not UTF-8: the byte is marked, as under a UTF-8 locale
    };
    for (const char* name : {"C", "POSIX"}) {
        // Made inside the loop, so the locale is set back after each name, and also when an ASSERT
        // leaves the test early.
        LocaleSwitch locale(name);
        ASSERT_TRUE(locale.ok()) << name;
        for (const AnsiCase& c : cases) {
            std::string utf8;
            EXPECT_TRUE(AnsiToUtf8(c.ansi, utf8));
            EXPECT_EQ(utf8, c.utf8) << name << ": " << c.ansi;
        }
    }
}

// A Latin-1 locale compiled into a folder of the test's own, as few systems install one.
class Latin1Locale {
public:
    Latin1Locale()
    {
        const std::string name = "en_US.ISO-8859-1";
        // localedef exits with 1 on mere warnings.
        if (RunProgram({"/usr/bin/localedef", "-i", "en_US", "-f", "ISO-8859-1", folder_ / name},
                       [](const std::string&) {}) > 1)
            return;
        // LOCPATH tells glibc where to find compiled locales, so it must be set before setlocale
        // is asked for the new one.
        setenv("LOCPATH", folder_.path().c_str(), 1);
        ok_ = setlocale(LC_ALL, name.c_str()) != nullptr;
    }
    ~Latin1Locale()
    {
        // Cleared first, so that C.UTF-8 is looked up in the system's own places. The folder is a
        // member and goes after this body, when its locale is no longer in use.
        unsetenv("LOCPATH");
        setlocale(LC_ALL, "C.UTF-8");
    }
    bool ok() const { return ok_; }

private:
    TempFolder folder_;
    bool ok_ = false;
};

TEST(AnsiToUtf8, UnderLatin1LocaleGivesTwoByteLetters)
{
    Latin1Locale locale;
    if (!locale.ok())
        GTEST_SKIP() << "no Latin-1 locale can be made here";
    std::string utf8;
    EXPECT_TRUE(AnsiToUtf8("caf\xe9 Stra\xdf"
                           "e",
                           utf8));
    EXPECT_EQ(utf8, "caf\xc3\xa9 Stra\xc3\x9f"
                    "e");
    // U+4E2D has no Latin-1 byte and becomes "?", while U+00E9 becomes the single byte E9.
    EXPECT_EQ(WideToAnsi(u"caf\u00e9 \u4e2d"), "caf\xe9 ?");
}

TEST(WideToAnsi, GivesTheIdentifierInSingleBytes)
{
    EXPECT_EQ(WideToAnsi(u"0123456789ABCDEF"), "0123456789ABCDEF");
    EXPECT_EQ(WideToAnsi(u""), "");
    EXPECT_EQ(WideToAnsi(u"\u4e2d\u6587"), "\xe4\xb8\xad\xe6\x96\x87");
}

TEST(WideToAnsi, UnderAsciiLocaleGivesUtf8)
{
    LocaleSwitch locale("C");
    ASSERT_TRUE(locale.ok());
    EXPECT_EQ(WideToAnsi(u"0123456789ABCDEF"), "0123456789ABCDEF");
    // The surrogate pair D83D DCD6 is one character and gives the four bytes F0 9F 93 96. No "?"
    // appears here, unlike under Latin-1.
    EXPECT_EQ(WideToAnsi(u"caf\u00e9 \xd83d\xdcd6!"), "caf\xc3\xa9 \xf0\x9f\x93\x96!");
}

TEST(WideToAnsi, EndsAtTheFirstZero)
{
    // The length of 5 is passed because the constructor would otherwise stop at the zero itself
    // and leave nothing to test.
    EXPECT_EQ(WideToAnsi(std::u16string(u"AB\0CD", 5)), "AB");
}

std::string PrintedBy(const char* utf8)
{
    testing::internal::CaptureStdout();
    PrintUtf8(utf8);
    fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

TEST(PrintUtf8, WritesTheNameAsUtf8)
{
    EXPECT_EQ(PrintedBy("My Book"), "My Book");
    EXPECT_EQ(PrintedBy("\xe4\xb8\xad\xe6\x96\x87 caf\xc3\xa9 Stra\xc3\x9f"
                        "e"),
              "\xe4\xb8\xad\xe6\x96\x87 caf\xc3\xa9 Stra\xc3\x9f"
              "e");
    // Malformed input is repaired on the way out: the byte FF is printed as U+FFFD, EF BF BD.
    EXPECT_EQ(PrintedBy("bad\xff"), "bad\xef\xbf\xbd");
    EXPECT_EQ(PrintedBy(""), "");
}

}  // namespace
