/*
 * Takes a PDF and an ePub through upload, listing, download and deletion on one device, and checks
 * that the contents come back and that nothing else changed. The catalogue starts with values from
 * ForeignCatalogue that the program has no use for, and its bytes are saved before the first edit.
 * The steps depend on each other: the listing supplies the device paths, found by title through
 * DevicePathOf, which the downloads and deletions then use. The whole sequence runs once for each
 * pair of names at the end.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "book_device.h"

namespace {

// A catalogue as the device might hold it: keys and values bookferry does not know, on the
// root and in an entry, which every edit must keep.
PlistDict ForeignCatalogue()
{
    // A list inside a dictionary inside the root, so that values are checked at depth and not only
    // at the top level.
    PlistDict nested;
    nested["Deep"] = PlistArray{std::string("shelf"), true, PlistDate(1356662186)};
    PlistDict oldBook = BookEntryOf("Old Chart", "00000000000000AA.pdf", "00000000000000AA");
    oldBook["Artist"] = std::string("Harbour Office");
    oldBook["Added"] = PlistDate(1356662186);
    // Too large for 32 bits, so a writer that narrowed integers would change it.
    oldBook["Size"] = int64_t{5000000000};
    oldBook["PlaylistID"] = int64_t{0};
    oldBook["isSample"] = false;
    PlistDict catalog = CatalogOf({oldBook});
    catalog["Version"] = int64_t{3};
    // One half has an exact binary form, so writing and reading it back cannot shift it by
    // rounding.
    catalog["Ratio"] = 0.5;
    // Holds a zero byte and 0xFF, which would be cut short or altered if the data were handled as
    // text.
    catalog["Blob"] = PlistData{'\0', '\x01', '\xFF', 'z'};
    catalog["Nested"] = nested;
    return catalog;
}

// Titles without extension. Each serves as the local file name and as the name looked up in the
// list.
struct RoundTripNames {
    const char* pdf;
    const char* epub;
};

class RoundTripTest : public testing::TestWithParam<RoundTripNames> { };

// An uploaded book gets a new file name on the device, so its title is the way to find it. The
// first match counts; no match gives an empty string, which the caller must check before using it
// as a path.
std::string DevicePathOf(const std::vector<BookLine>& lines, const std::string& name)
{
    for (const BookLine& line : lines)
        if (line.name == name)
            return line.devicePath;
    return "";
}

TEST_P(RoundTripTest, PutListGetDeleteKeepsEverythingElse)
{
    const std::string pdfName = GetParam().pdf;
    const std::string epubName = GetParam().epub;
    DeviceFixture device;
    TempFolder local;
    // Local names are read in the locale's character set.
    const std::map<std::string, std::string> utf8Locale = {{"LC_ALL", "C.UTF-8"}};
    // Nine bytes, the size this book shows in the last listing.
    WriteFileBytes(device.devicePath("/Books/00000000000000AA.pdf"), "old chart");
    SaveDeviceCatalog(device, "/Books/Books.plist", ForeignCatalogue());
    // Must be read before the first upload, as the final comparison is against these bytes.
    const std::string catalogueBefore = ReadFileBytes(device.devicePath("/Books/Books.plist"));

    std::string pdfBytes = "%PDF-1.4\n";
    // The header's 9 bytes and these 100,000 make the listed 100,009. As 7 is odd, the low byte of
    // i * 7 runs through all 256 values, including zero and line ends, so a transfer that treats
    // the file as text would show.
    for (int i = 0; i < 100000; ++i)
        pdfBytes += static_cast<char>(i * 7);
    WriteFileBytes(local / (pdfName + ".pdf"), pdfBytes);
    // The three files hold 20 + 12 + 16 = 48 bytes, the size expected for the unpacked book on the
    // device.
    const std::map<std::string, std::string> epubFiles = {{"mimetype", "application/epub+zip"},
                                                          {"META-INF/container.xml", "<container/>"},
                                                          {"OEBPS/ch 1.xhtml", "<html>one</html>"}};
    MakeEpub(local / (epubName + ".epub"), epubFiles);

    for (const std::string& book : {local / (pdfName + ".pdf"), local / (epubName + ".epub")}) {
        const ToolRun put = device.Run({"-putfile", "-pcfile", book}, utf8Locale);
        EXPECT_EQ(put.output.find("[ERROR]"), std::string::npos) << put.output;
    }

    const std::string listFile = local / "book.txt";
    device.Run({"-list", "-listepubsize", "-logfile", listFile}, utf8Locale);
    const std::vector<BookLine> listed = ParseBookLines(ReadFileBytes(listFile));
    // The old book and the two uploads.
    ASSERT_EQ(listed.size(), 3u) << ReadFileBytes(listFile);
    const std::string pdfOnDevice = DevicePathOf(listed, pdfName);
    const std::string epubOnDevice = DevicePathOf(listed, epubName);
    ASSERT_FALSE(pdfOnDevice.empty());
    ASSERT_FALSE(epubOnDevice.empty());
    for (const BookLine& line : listed) {
        if (line.devicePath == pdfOnDevice) {
            EXPECT_EQ(line.size, "100,009");
        } else if (line.devicePath == epubOnDevice) {
            EXPECT_EQ(line.size, "48");
        }
    }

    const std::string pdfBack = local / ("back/" + pdfName + ".pdf");
    const std::string epubBack = local / ("back/" + epubName + ".epub");
    MakeFolders(local / "back");
    device.Run({"-getfile", "-iosfile", pdfOnDevice, "-pcfile", pdfBack}, utf8Locale);
    device.Run({"-getfile", "-iosfile", epubOnDevice, "-pcfile", epubBack}, utf8Locale);
    EXPECT_EQ(ReadFileBytes(pdfBack), pdfBytes);
    std::map<std::string, std::string> unpacked = UnpackArchive(epubBack, local.path());
    std::map<std::string, std::string> expected = epubFiles;
    // The downloaded archive has entries for its folders, which the list of files used to make the
    // ePub does not name.
    expected.insert({{"META-INF", "<folder>"}, {"OEBPS", "<folder>"}});
    EXPECT_EQ(unpacked, expected);

    for (const std::string& book : {pdfOnDevice, epubOnDevice}) {
        const ToolRun deleted = device.Run({"-delfile", "-iosfile", book}, utf8Locale);
        // Skips the 7 characters of "/Books/", leaving the path as the catalogue's entry holds it.
        EXPECT_TRUE(HasLine(deleted.output, "Delete '" + book.substr(7) + "' from '/Books/Books.plist' file, return 1"))
            << deleted.output;
    }
    const ToolRun listAgain = device.Run({"-list"}, utf8Locale);
    EXPECT_EQ(ParseBookLines(listAgain.output),
              (std::vector<BookLine>{{"00000000000000AA", "9", "/Books/00000000000000AA.pdf", "Old Chart"}}));
    // Both uploaded books must be gone from the folder itself, not just from the catalogue.
    EXPECT_EQ(NewBookNames(device, "/Books"), std::vector<std::string>{"00000000000000AA.pdf"});
    // Written by the same writer, the catalogue after all four edits is the one before, byte for byte.
    EXPECT_EQ(ReadFileBytes(device.devicePath("/Books/Books.plist")), catalogueBefore);
}

// The second pair mixes quotes, characters a shell would act on and letters beyond ASCII. The
// names must pass through as plain text, from the local path to the title in the list.
INSTANTIATE_TEST_SUITE_P(Names, RoundTripTest,
                         testing::Values(RoundTripNames{"Harbour Charts", "Sea Tales"},
                                         RoundTripNames{
                                             "it's \"charts\" $HOME `id`; rm -rf x",
                                             "\xC3\xA9t\xC3\xA9 \xC3\x9F \xE4\xB8\xAD\xE6\x96\x87 & $(true)"}));

}  // namespace
