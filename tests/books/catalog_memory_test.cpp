// Whatever a catalogue within the readers' limits holds, a run reads it, or refuses it, within the
// memory bound: every piece of an XML document counts toward the limit of values, whether it is
// an element or not; the largest catalogues of each kind are read whole; and a run holds one
// catalogue at a time, however many it lists or edits.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "book_device.h"
#include "large_catalogues.h"
#include "plist/plist_limits.h"

namespace {

const size_t kAsMany = static_cast<size_t>(-1);  // as many pieces as the byte limit allows
const char kShortText[] = "0123456789abcdef";    // just too long to lie inside its string

// A key of its own for each of millions of entries.
std::string DistinctKey(size_t i)
{
    char key[24];
    std::snprintf(key, sizeof key, "%016zu", i);
    return key;
}

struct Hostile {
    const char* what;
    XmlCatalogue catalogue;
    bool throughTree;
};

ToolRun ListOnce(const DeviceFixture& device, const Hostile& hostile)
{
    WriteXmlCatalogue(device.devicePath("/Books/Books.plist"), hostile.catalogue, hostile.throughTree);
    return device.Run({"-list"});
}

// Sections, comments and processing instructions that cut a string's text into millions of
// pieces, and attributes by the million, are no values: each would take the element tree's room
// all the same (an empty CDATA section five times its bytes), and counts.
TEST(CatalogMemory, EveryPieceOfAnXmlCatalogueCountsTowardTheLimit)
{
    const std::string note = "<dict><key>Books</key><array/><key>Note</key>";
    const Hostile cases[] = {
        {"empty CDATA sections",
         {note + "<string>", [](size_t) { return "<![CDATA[]]>"; }, kAsMany, "</string></dict>\n"},
         false},
        {"text cut by comments",
         {note + "<string>", [](size_t) { return "a<!---->"; }, kAsMany, "</string></dict>\n"},
         false},
        {"text cut by processing instructions",
         {note + "<string>", [](size_t) { return "a<?p?>"; }, kAsMany, "</string></dict>\n"},
         false},
        {"attributes", {note + "<true", [](size_t) { return " a=\"\""; }, kAsMany, "/></dict>\n"}, false},
    };
    for (const Hostile& hostile : cases) {
        SCOPED_TRACE(hostile.what);
        const DeviceFixture device;
        const ToolRun run = ListOnce(device, hostile);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(HasLine(run.output, "[ERROR] Failed to load '/Books/Books.plist' file: Plist: XML property list "
                                        "of more than " +
                                            std::to_string(kMaxPlistValues) + " elements."))
            << run.output;
        EXPECT_LT(run.peakMemoryKb, RunMemoryBoundKb());
    }
}

// The catalogues that take the most memory a value, as many values as the limits let in: short
// strings in an array and in a dictionary, empty dictionaries; and what costs nothing, however
// much of it: spaces between comments, references to characters.
void ExpectReadWithinTheBound(const Hostile& hostile)
{
    SCOPED_TRACE(hostile.what);
    const DeviceFixture device;
    const ToolRun run = ListOnce(device, hostile);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output, "[OK] iOS Status: IPOD_ERR_OK\n");
    EXPECT_LT(run.peakMemoryKb, RunMemoryBoundKb());
}

const XmlCatalogue kShortStrings{"<dict><key>Books</key><array/><key>Notes</key><array>",
                                 [](size_t) { return "<string>" + std::string(kShortText) + "</string>"; },
                                 Largest(kMaxPlistValues - 10), "</array></dict>\n"};
const XmlCatalogue kKeysAndShortStrings{
    "<dict><key>Books</key><array/>",
    [](size_t i) { return "<key>" + DistinctKey(i) + "</key><string>" + std::string(kShortText) + "</string>"; },
    Largest((kMaxPlistValues - 10) / 2), "</dict>\n"};

TEST(CatalogMemory, TheLargestPlainCataloguesAreReadWithinTheBound)
{
    ExpectReadWithinTheBound({"short strings", kShortStrings, false});
    ExpectReadWithinTheBound({"keys and short strings", kKeysAndShortStrings, false});
    ExpectReadWithinTheBound({"empty dictionaries",
                              {"<dict><key>Books</key><array/><key>Notes</key><array>",
                               [](size_t) { return "<dict/>"; }, Largest(kMaxPlistValues - 10), "</array></dict>\n"},
                              false});
}

TEST(CatalogMemory, TheLargestCataloguesOfTheElementTreeAreReadWithinTheBound)
{
    ExpectReadWithinTheBound({"short strings", kShortStrings, true});
    ExpectReadWithinTheBound({"keys and short strings", kKeysAndShortStrings, true});
    const std::string note = "<dict><key>Books</key><array/><key>Note</key><string>";
    ExpectReadWithinTheBound(
        {"spaces between comments", {note, [](size_t) { return " <!---->"; }, kAsMany, "</string></dict>\n"}, true});
    ExpectReadWithinTheBound(
        {"references to characters", {note, [](size_t) { return "&#x41;&lt;"; }, kAsMany, "</string></dict>\n"}, true});
}

// Two million notes that name one string object: the file is 8 MB.
TEST(CatalogMemory, TheLargestBinaryCatalogueIsReadWithinTheBound)
{
    const DeviceFixture device;
    WriteSharedTextCatalogue(device.devicePath("/Books/Books.plist"), kShortText,
                             Largest(static_cast<size_t>(kMaxPlistBytes) / 32 - 1000));
    const ToolRun run = device.Run({"-list"});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_LT(run.peakMemoryKb, RunMemoryBoundKb());
}

// A list reads "/Books/Books.plist", then "/Books/Purchases/Purchases.plist": the first is gone
// before the second is read.
TEST(CatalogMemory, AListHoldsOneCatalogueAtATime)
{
    const DeviceFixture device;
    WriteXmlCatalogue(device.devicePath("/Books/Books.plist"), kKeysAndShortStrings, false);
    WriteXmlCatalogue(device.devicePath("/Books/Purchases/Purchases.plist"), kKeysAndShortStrings, false);
    const ToolRun run = device.Run({"-list"});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_LT(run.peakMemoryKb, RunMemoryBoundKb());
}

// An upload and a deletion in one run, on a catalogue of as many books as the limit of values
// lets in: the catalogue the upload edited is gone before the deletion reads it again.
TEST(CatalogMemory, ARunThatEditsTwiceHoldsOneCatalogueAtATime)
{
    const DeviceFixture device;
    const std::string catalogue = device.devicePath("/Books/Books.plist");
    // Eleven values a book, three more for the catalogue, and room for the upload's book.
    WriteBooksCatalogue(catalogue, Largest((kMaxPlistValues - 3) / 11 - 1));
    const std::string deleted = BookPath(5);
    WriteFileBytes(device.devicePath("/Books/" + deleted), "%PDF old");
    WriteFileBytes(device.workDir() + "/new.pdf", "%PDF new");

    const ToolRun run =
        device.Run({"-putfile", "-pcfile", device.workDir() + "/new.pdf", "-delfile", "-iosfile", "/Books/" + deleted});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_LT(run.peakMemoryKb, RunMemoryBoundKb());
    const std::vector<std::string> added = NewBookNames(device, "/Books");
    ASSERT_EQ(added.size(), 1u);
    const std::string edited = ReadFileBytes(catalogue);
    EXPECT_NE(edited.find("<string>" + added[0] + "</string>"), std::string::npos);
    EXPECT_EQ(edited.find("<string>" + deleted + "</string>"), std::string::npos);
}

}  // namespace
