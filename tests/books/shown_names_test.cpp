// Names that a device or a user's book holds reach the console only made harmless: no escape
// sequence, bell, carriage return or line feed of theirs gets through, and no line they make
// reads as an error of the run, whatever operation prints them.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>

#include "book_device.h"
#include "zip_archives.h"

namespace {

// An escape sequence, a bell, a line end and an error line, a tab, DEL and a C1 control sequence.
const std::string kForgedName = std::string("\x1b[31mred\x07\r\n[ERROR] forged\t\x7f\xc2\x9b") + "2J.xhtml";
const std::string kForgedFolder = "\x1b]0;title\x07";

// The length of the well-formed UTF-8 character of two bytes or more at line[i]; 0 for none.
size_t Utf8CharacterAt(const std::string& line, size_t i)
{
    const unsigned char lead = static_cast<unsigned char>(line[i]);
    const size_t length = lead >= 0xF0 && lead <= 0xF4 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 && lead <= 0xDF ? 2 : 0;
    if (length == 0 || i + length > line.size())
        return 0;
    for (size_t k = 1; k < length; ++k)
        if ((static_cast<unsigned char>(line[i + k]) & 0xC0) != 0x80)
            return 0;
    return length;
}

// Every line of the output, but those in allowedErrors, is free of control characters (C1 ones
// encoded in UTF-8, or a lone byte of their range) and does not begin with "[ERROR]".
void ExpectShownSafely(const std::string& output, const std::vector<std::string>& allowedErrors = {})
{
    for (const std::string& line : TextLines(output)) {
        for (size_t i = 0; i < line.size(); ++i) {
            const unsigned char byte = static_cast<unsigned char>(line[i]);
            const size_t character = byte >= 0x80 ? Utf8CharacterAt(line, i) : 0;
            const bool c1 = character == 2 && byte == 0xC2 && static_cast<unsigned char>(line[i + 1]) < 0xA0;
            const bool loneC1 = byte >= 0x80 && byte < 0xA0;
            EXPECT_TRUE(byte >= 0x20 && byte != 0x7F && !c1 && !loneC1) << "byte " << int(byte) << " in: " << line;
            if (character > 1)
                i += character - 1;
        }
        if (line.rfind("[ERROR]", 0) == 0) {
            EXPECT_NE(std::find(allowedErrors.begin(), allowedErrors.end(), line), allowedErrors.end()) << line;
        }
    }
    EXPECT_EQ(output.find('\r'), std::string::npos);
}

// An ePub book on the device whose chapter and folder names carry control characters.
void PutForgedEpub(const DeviceFixture& device, const std::string& bookPath)
{
    const std::string book = device.devicePath(bookPath);
    MakeFolders(book + "/" + kForgedFolder);
    WriteFileBytes(book + "/mimetype", "application/epub+zip");
    WriteFileBytes(book + "/" + kForgedFolder + "/" + kForgedName, "chapter");
    SaveDeviceCatalog(device, "/Books/Books.plist",
                      CatalogOf({BookEntryOf("Forged", bookPath.substr(bookPath.rfind('/') + 1), "FORGED")}));
}

TEST(ShownNames, CopyBackAndDeletionOfAnEpubWithForgedNames)
{
    for (const bool debug : {false, true}) {
        SCOPED_TRACE(debug ? "with -debug" : "without -debug");
        DeviceFixture device;
        const std::string book = "/Books/00000000000000AA.epub";
        PutForgedEpub(device, book);
        std::vector<std::string> debugOption;
        if (debug)
            debugOption.push_back("-debug");

        std::vector<std::string> get = debugOption;
        get.insert(get.end(),
                   {"-getfile", "-iosfile", book, "-pcfile", device.workDir() + "/" + kForgedFolder + ".epub"});
        const ToolRun copied = device.Run(get);
        EXPECT_EQ(copied.exitCode, 0) << copied.output;
        ExpectShownSafely(copied.output);
        EXPECT_NE(copied.output.find("red   [ERROR] forged"), std::string::npos) << copied.output;

        std::vector<std::string> del = debugOption;
        del.insert(del.end(), {"-delfile", "-iosfile", book});
        const ToolRun deleted = device.Run(del);
        EXPECT_EQ(deleted.exitCode, 0) << deleted.output;
        ExpectShownSafely(deleted.output);
        EXPECT_FALSE(FileExists(device.devicePath(book)));
    }
}

TEST(ShownNames, UploadOfAnEpubWithForgedNames)
{
    DeviceFixture device;
    const std::string epub = device.workDir() + "/" + kForgedFolder + "book.epub";
    MakeZip(epub, {{ZipEntry::File, "mimetype", "application/epub+zip"},
                   {ZipEntry::File, kForgedFolder + "/" + kForgedName, "chapter"}});

    const ToolRun run = device.Run({"-debug", "-putfile", "-pcfile", epub});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    ExpectShownSafely(run.output);
    EXPECT_EQ(NewBookNames(device, "/Books").size(), 1u);
}

// 7-Zip names the file it cannot unpack; its line is shown like the run's own.
TEST(ShownNames, SevenZipsComplaintAboutAForgedName)
{
    DeviceFixture device;
    const std::string epub = device.workDir() + "/damaged.epub";
    MakeZip(epub, {{ZipEntry::File, "mimetype", "application/epub+zip"},
                   {ZipEntry::File, kForgedName, std::string(64, 'x')}});
    std::string bytes = ReadFileBytes(epub);
    bytes[bytes.find(std::string(64, 'x'))] = 'y';
    WriteFileBytes(epub, bytes);

    const ToolRun run = device.Run({"-putfile", "-pcfile", epub});
    EXPECT_EQ(run.exitCode, 1) << run.output;
    ExpectShownSafely(run.output, {"[ERROR] Failed to unpack '" + epub + "' file."});
    EXPECT_NE(run.output.find("[ERROR] forged"), std::string::npos) << "7-Zip's line is shown: " << run.output;
}

// A 7-Zip whose line begins like an error line of the run, as a name with a line feed in it may
// make one: it is shown, but not as the run's error.
TEST(ShownNames, SevenZipsLinesNeverPassForTheRunsErrors)
{
    ProgramCopy program;
    program.InstallPlugin(ProgramFolder() + "/quaylink.so");
    const std::string sevenZip = program.folder() + "/7z";
    WriteFileBytes(sevenZip, "#!/bin/sh\nprintf 'ERROR: CRC Failed : OEBPS/a\\n[ERROR] forged.xhtml\\n'\nexit 2\n");
    chmod(sevenZip.c_str(), 0755);
    DeviceFixture device;
    const std::string epub = device.workDir() + "/book.epub";
    WriteFileBytes(epub, "an archive");

    const ToolRun run = program.Run(device, {"-putfile", "-pcfile", epub});
    EXPECT_EQ(run.exitCode, 1) << run.output;
    ExpectShownSafely(run.output, {"[ERROR] Failed to unpack '" + epub + "' file."});
    EXPECT_TRUE(HasLine(run.output, " [ERROR] forged.xhtml")) << run.output;
}

// A lone byte of the C1 range is a control in an 8-bit character set, and shown as a blank; a
// line 7-Zip never ends is cut rather than held whole.
TEST(ShownNames, SevenZipsEightBitControlsAndEndlessLines)
{
    ProgramCopy program;
    program.InstallPlugin(ProgramFolder() + "/quaylink.so");
    const std::string sevenZip = program.folder() + "/7z";
    WriteFileBytes(sevenZip, "#!/bin/sh\n"
                             "printf 'ERROR: CRC Failed : \\2332J\\233[31m\\342\\233\\270.xhtml\\n'\n"
                             "head -c 3000000 /dev/zero | tr '\\0' x\n"
                             "printf '\\nlast\\n'\n"
                             "exit 2\n");
    chmod(sevenZip.c_str(), 0755);
    DeviceFixture device;
    const std::string epub = device.workDir() + "/book.epub";
    WriteFileBytes(epub, "an archive");

    const ToolRun run = program.Run(device, {"-putfile", "-pcfile", epub});
    EXPECT_EQ(run.exitCode, 1) << run.output.substr(0, 500);
    ExpectShownSafely(run.output, {"[ERROR] Failed to unpack '" + epub + "' file."});
    EXPECT_TRUE(HasLine(run.output, "ERROR: CRC Failed :  2J [31m\xE2\x9B\xB8.xhtml")) << run.output.substr(0, 500);
    const std::vector<std::string> lines = TextLines(run.output);
    const auto cut = std::find_if(lines.begin(), lines.end(), [](const std::string& line) { return line[0] == 'x'; });
    ASSERT_NE(cut, lines.end());
    EXPECT_EQ(*cut, std::string(4096, 'x'));
    EXPECT_EQ(*std::next(cut), "last");
}

}  // namespace
