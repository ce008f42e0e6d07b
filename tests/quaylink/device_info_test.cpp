// FsSetValue("ShowInfo", path): nine lines with LF ends, replacing the file, laid out as the home
// window reads them by position and prefix length.
#include <gtest/gtest.h>

#include <sys/statvfs.h>

#include <cstdio>
#include <sstream>

#include "quaylink_fixture.h"

namespace {

// Has the plug-in write its description of the device to a local file and checks it as raw text,
// as split lines and as values cut out by position. Values come from `.device-info` in the
// device's root or, where that gives none, from defaults and the root's file system. ShowInfo asks
// afresh at each call, so a test can change the control file or QUAYLINK_ROOT beforehand.
// Splitting drops the LF but keeps a carriage return, and a final LF adds no empty line.
// ReadAsTheHomeWindow uses fixed positions without checks, so it needs all nine lines with their
// usual prefixes.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Searching backwards from position 0 can match only at the very start, so the rest of the text is
// not scanned.
bool StartsWith(const std::string& text, const std::string& prefix)
{
    return text.rfind(prefix, 0) == 0;
}

// Empty text fails, so a line with nothing after its prefix is not taken for a valid value.
bool AllOf(const std::string& text, const char* allowed)
{
    return !text.empty() && text.find_first_not_of(allowed) == std::string::npos;
}

// "<digits>.<two digits>GB"
bool IsGigabytes(const std::string& word)
{
    // In "14.80GB" the dot is at 2 and the length is 2 + 5 = 7. The length is tested before the
    // parts after the dot are cut out, so those positions exist; ".80GB" fails because a digit
    // must come first.
    size_t dot = word.find('.');
    return dot != std::string::npos && dot > 0 && AllOf(word.substr(0, dot), "0123456789") && word.size() == dot + 5 &&
           AllOf(word.substr(dot + 1, 2), "0123456789") && word.substr(dot + 3) == "GB";
}

// What the home window takes from the file, by line position and prefix length.
struct HomeWindowView {
    std::string version, type, name, serial;
    // Read back from the printed text, so they are rounded to two decimals.
    double availableGB, capacityGB;
};

std::string LastWord(const std::string& line)
{
    size_t blank = line.rfind(' ');
    return blank == std::string::npos ? line : line.substr(blank + 1);
}

// The word must end in a two-letter unit: "14.80GB" becomes 14.8. std::stod throws if no number is
// left at the start.
double WithoutUnit(const std::string& word)
{
    return std::stod(word.substr(0, word.size() - 2));
}

HomeWindowView ReadAsTheHomeWindow(const std::vector<std::string>& lines)
{
    HomeWindowView view;
    // 15, 12 and 11 are the lengths of "ProductVersion=", "DeviceClass=" and "DeviceName=".
    // Cutting by length keeps any equals sign inside the value, as in a name like "Reading Room =
    // iPad".
    view.version = lines[2].substr(15);
    view.type = lines[3].substr(12);
    view.name = lines[4].substr(11);
    size_t first = lines[5].find('=');
    size_t second = lines[5].find('=', first + 1);
    // The serial number is taken differently: from the first equals sign up to a second one, or to
    // the end of the line when there is no second.
    view.serial = lines[5].substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
    view.availableGB = WithoutUnit(LastWord(lines[7]));
    view.capacityGB = WithoutUnit(LastWord(lines[8]));
    return view;
}

std::string Gigabytes(unsigned long long bytes)
{
    char text[64];
    // A GB here is 1024 to the third power bytes, so 17179869184 bytes print as "16.00GB".
    std::snprintf(text, sizeof text, "%.2fGB", static_cast<double>(bytes) / (1024.0 * 1024.0 * 1024.0));
    return text;
}

class DeviceInfoTest : public QuaylinkTest {
protected:
    std::string infoPath() const { return local() + "/info.txt"; }
    std::vector<std::string> ShowInfo()
    {
        EXPECT_EQ(fs.FsSetValue("ShowInfo", infoPath().c_str()), 1);
        return Lines(ReadFileBytes(infoPath()));
    }
};

TEST_F(DeviceInfoTest, DefaultsDescribeADemoIPhone)
{
    // The comma operator makes the call finish before the file is read. The raw text is needed
    // because Lines would hide whether the last line has its end.
    const std::string text = (fs.FsSetValue("ShowInfo", infoPath().c_str()), ReadFileBytes(infoPath()));
    EXPECT_EQ(text.find('\r'), std::string::npos);
    ASSERT_EQ(text.back(), '\n');
    std::vector<std::string> lines = Lines(text);
    ASSERT_EQ(lines.size(), 9u);
    ASSERT_TRUE(StartsWith(lines[0], "UniqueDeviceID=")) << lines[0];
    // The prefix has 15 characters and the identifier 40 hexadecimal digits.
    EXPECT_EQ(lines[0].size(), 15u + 40u) << lines[0];
    EXPECT_TRUE(AllOf(lines[0].substr(15), "0123456789abcdefABCDEF")) << lines[0];
    EXPECT_TRUE(StartsWith(lines[1], "ProductType=iPhone")) << lines[1];
    ASSERT_TRUE(StartsWith(lines[2], "ProductVersion=")) << lines[2];
    EXPECT_TRUE(AllOf(lines[2].substr(15), "0123456789.")) << lines[2];
    EXPECT_EQ(lines[3], "DeviceClass=iPhone");
    EXPECT_EQ(lines[4], "DeviceName=Demo iPhone");
    ASSERT_TRUE(StartsWith(lines[5], "SerialNumber=")) << lines[5];
    EXPECT_TRUE(AllOf(lines[5].substr(13), "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ")) << lines[5];
    ASSERT_TRUE(StartsWith(lines[6], "CPUArchitecture=")) << lines[6];
    EXPECT_GT(lines[6].size(), 16u) << lines[6];

    // Capacity and free space are those of the root's file system.
    struct statvfs fileSystem;
    ASSERT_EQ(statvfs(root().c_str(), &fileSystem), 0);
    // f_blocks counts units of f_frsize bytes. The total can be compared exactly, while the free
    // space may change between the two queries, so only its form is checked.
    EXPECT_EQ(lines[8], "Total capacity: " + Gigabytes(fileSystem.f_blocks * fileSystem.f_frsize));
    ASSERT_TRUE(StartsWith(lines[7], "Available space: ")) << lines[7];
    EXPECT_TRUE(IsGigabytes(lines[7].substr(17))) << lines[7];

    HomeWindowView view = ReadAsTheHomeWindow(lines);
    EXPECT_EQ(view.type, "iPhone");
    EXPECT_EQ(view.name, "Demo iPhone");
    EXPECT_GT(view.capacityGB, 0);
}

// Two device folders are two devices: each has a serial number of its own, the same at every query.
TEST_F(DeviceInfoTest, EachDeviceFolderHasASerialNumberOfItsOwn)
{
    const std::string first = ShowInfo()[5];
    EXPECT_EQ(ShowInfo()[5], first);
    EXPECT_EQ(first.size(), 13u + 12u) << first;
    const std::string other = base() + "/other-root";
    MakeFolders(other);
    // The next query follows the variable at once. Going back to the first folder must give the
    // first number again, so it cannot depend on the order or number of queries.
    setenv("QUAYLINK_ROOT", other.c_str(), 1);
    const std::string second = ShowInfo()[5];
    setenv("QUAYLINK_ROOT", root().c_str(), 1);
    EXPECT_NE(second, first);
    EXPECT_EQ(ShowInfo()[5], first);
}

TEST_F(DeviceInfoTest, DeviceInfoFileGivesEveryValue)
{
    // Mixes CRLF and LF ends, a comment, an unknown key and a line without an equals sign; none of
    // these may reach the output. The name holds an equals sign itself, so a line must be split
    // only at its first one.
    WriteFileBytes(device("/.device-info"), "# a demo iPad\r\n"
                                            "UniqueDeviceID=00112233445566778899aabbccddeeff00112233\r\n"
                                            "ProductType=iPad13,1\n"
                                            "ProductVersion=17.1.2\n"
                                            "DeviceClass=iPad\n"
                                            "DeviceName=Reading Room = iPad\n"
                                            "SerialNumber=DMPXQ1234567\n"
                                            "CPUArchitecture=arm64\n"
                                            "TotalCapacity=17179869184\n"
                                            "FreeSpace=8589934592\n"
                                            "Unknown=ignored\n"
                                            "no equals sign\n");
    std::vector<std::string> lines = ShowInfo();
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "UniqueDeviceID=00112233445566778899aabbccddeeff00112233",
                         "ProductType=iPad13,1",
                         "ProductVersion=17.1.2",
                         "DeviceClass=iPad",
                         "DeviceName=Reading Room = iPad",
                         "SerialNumber=DMPXQ1234567",
                         "CPUArchitecture=arm64",
                         "Available space: 8.00GB",
                         "Total capacity: 16.00GB",
                     }));
    HomeWindowView view = ReadAsTheHomeWindow(lines);
    EXPECT_EQ(view.version, "17.1.2");
    EXPECT_EQ(view.type, "iPad");
    EXPECT_EQ(view.name, "Reading Room = iPad");
    EXPECT_EQ(view.serial, "DMPXQ1234567");
    EXPECT_DOUBLE_EQ(view.availableGB, 8.0);
    EXPECT_DOUBLE_EQ(view.capacityGB, 16.0);
}

TEST_F(DeviceInfoTest, SizesHaveTwoDecimals)
{
    // 15891378995 / 1073741824 is just under 14.8 and prints as 14.80. A free space of 0 is a
    // value given, not a missing one, so it must not fall back to the file system's figure.
    WriteFileBytes(device("/.device-info"), "TotalCapacity=15891378995\nFreeSpace=0\n");
    std::vector<std::string> lines = ShowInfo();
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(lines[7], "Available space: 0.00GB");
    EXPECT_EQ(lines[8], "Total capacity: 14.80GB");
}

TEST_F(DeviceInfoTest, MissingOrBadKeysTakeTheirDefaults)
{
    // "12abc" must be refused as a whole: taken as 12 bytes it would print 0.00GB instead of the
    // file system's capacity.
    WriteFileBytes(device("/.device-info"), "DeviceName=Ana's iPhone\nTotalCapacity=12abc\nFreeSpace=\n");
    std::vector<std::string> lines = ShowInfo();
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(lines[3], "DeviceClass=iPhone");
    EXPECT_EQ(lines[4], "DeviceName=Ana's iPhone");
    struct statvfs fileSystem;
    ASSERT_EQ(statvfs(root().c_str(), &fileSystem), 0);
    EXPECT_EQ(lines[8], "Total capacity: " + Gigabytes(fileSystem.f_blocks * fileSystem.f_frsize));
}

TEST_F(DeviceInfoTest, ReplacesALongerFile)
{
    std::string old;
    // Forty lines against nine: writing over the old file without cutting it would leave old lines
    // at the end and a count above nine.
    for (int i = 0; i < 40; ++i)
        old += "an old line of another device\r\n";
    WriteFileBytes(infoPath(), old);
    EXPECT_EQ(ShowInfo().size(), 9u);
}

TEST_F(DeviceInfoTest, ReplacesALinkInsteadOfWritingThroughIt)
{
    MakeLink(outside() + "/canary.txt", infoPath());
    EXPECT_EQ(ShowInfo().size(), 9u);
    // Nine lines would be read back even if the plug-in had written through the link, so only the
    // unchanged file behind it shows that the link was replaced.
    EXPECT_EQ(ReadFileBytes(outside() + "/canary.txt"), kCanaryBytes);
}

TEST_F(DeviceInfoTest, WritesNothingForAnEmptyPathOrWithoutADevice)
{
    const auto before = FolderNames(local());
    EXPECT_EQ(fs.FsSetValue("ShowInfo", ""), 0);
    EXPECT_EQ(fs.FsSetValue("ShowInfo", nullptr), 0);
    unsetenv("QUAYLINK_ROOT");
    EXPECT_EQ(fs.FsSetValue("ShowInfo", infoPath().c_str()), 0);
    // The listing must be the same after all three refused calls, so not even an empty file may be
    // created.
    EXPECT_EQ(FolderNames(local()), before);
}

TEST_F(DeviceInfoTest, MissingFolderWritesNothing)
{
    // The result 0 stands for nothing written here too, just as for an unusable path or a missing
    // device.
    EXPECT_EQ(fs.FsSetValue("ShowInfo", (local() + "/missing/info.txt").c_str()), 0);
}

}  // namespace
