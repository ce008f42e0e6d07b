#include <gtest/gtest.h>

#include <string>

#include "tool_run.h"
#include "zip_archives.h"

namespace {

bool Holds(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// The one book folder the upload made under /Books.
std::string BookFolder(const DeviceFixture& fixture)
{
    for (const std::string& name : FolderNames(fixture.devicePath("/Books")))
        if (name.size() == 21 && name.substr(16) == ".epub")
            return fixture.devicePath("/Books/" + name);
    return "";
}

TEST(HostileEpubUpload, StaysInsideItsBookFolderAndCopiesNoLinks)
{
    DeviceFixture fixture;
    const std::string epub = fixture.workDir() + "/hostile.epub";
    MakeZip(epub, {{ZipEntry::File, "mimetype", "application/epub+zip"},
                   {ZipEntry::File, "../../evil.txt", "x"},
                   {ZipEntry::File, "/evil2.txt", "y"},
                   {ZipEntry::Link, "same", "mimetype"}});

    const ToolRun run = fixture.Run({"-putfile", "-pcfile", epub});

    EXPECT_FALSE(Holds(run.output, "[ERROR]")) << run.output;
    const std::string book = BookFolder(fixture);
    ASSERT_FALSE(book.empty()) << run.output;
    EXPECT_EQ(FolderNames(book), (std::vector<std::string>{"evil.txt", "evil2.txt", "mimetype"}));
    EXPECT_EQ(FolderNames(fixture.root()), std::vector<std::string>{"Books"});
    EXPECT_EQ(FolderNames(fixture.workDir()), std::vector<std::string>{"hostile.epub"});
}

TEST(HostileEpubUpload, AnArchiveThatCannotBeUnpackedAddsNothing)
{
    const struct {
        const char* what;
        std::string bytes;
    } rows[] = {
        {"not a zip", "plain text, no archive"},
        {"empty zip", std::string("PK\x05\x06", 4) + std::string(18, '\0')},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        DeviceFixture fixture;
        const std::string epub = fixture.workDir() + "/bad.epub";
        WriteFileBytes(epub, row.bytes);

        const ToolRun run = fixture.Run({"-putfile", "-pcfile", epub});

        EXPECT_TRUE(Holds(run.output, "[ERROR]")) << run.output;
        EXPECT_EQ(FolderNames(fixture.devicePath("/Books")), std::vector<std::string>{"Purchases"});
        EXPECT_EQ(FolderNames(fixture.tempDir()), std::vector<std::string>{});
    }
}

}  // namespace
