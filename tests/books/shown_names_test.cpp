// Names that a device or a user's book holds reach the console only made harmless: no escape
// sequence, bell, carriage return or line feed of theirs gets through, and no line they make
// reads as an error of the run, whatever operation prints them.
#include <gtest/gtest.h>

#include <algorithm>

#include "book_device.h"
#include "zip_archives.h"

namespace {

// An escape sequence, a bell, a line end and an error line, a tab, DEL and a C1 control sequence.
const std::string kForgedName = std::string("\x1b[31mred\x07\r\n[ERROR] forged\t\x7f\xc2\x9b") + "2J.xhtml";
const std::string kForgedFolder = "\x1b]0;title\x07";

// Every line of the output, but those in allowedErrors, is free of control characters and does
// not begin with "[ERROR]".
void ExpectShownSafely(const std::string& output, const std::vector<std::string>& allowedErrors = {})
{
    for (const std::string& line : TextLines(output)) {
        for (size_t i = 0; i < line.size(); ++i) {
            const unsigned char byte = static_cast<unsigned char>(line[i]);
            const bool c1 =
                byte == 0xC2 && i + 1 < line.size() && (static_cast<unsigned char>(line[i + 1]) & 0xE0) == 0x80;
            EXPECT_TRUE(byte >= 0x20 && byte != 0x7F && !c1) << "byte " << int(byte) << " in: " << line;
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

}  // namespace
