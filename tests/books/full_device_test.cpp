// A deletion frees room rather than taking it first: on a device with at least one catalogue's size
// free it deletes its book, and the dated backup of the catalogue comes last, when the book has
// made room for it. With less room it fails, the book listed and the device as it was.
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>

#include "book_device.h"

namespace {

namespace fs = std::filesystem;

const std::string kBook = "/Books/00000000000000AA.pdf";

// The bytes of the regular files under the device root, its own control files left out.
unsigned long long UsedBytes(const DeviceFixture& device)
{
    unsigned long long used = 0;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(device.root())) {
        const bool control = entry.path().parent_path() == device.root() && entry.path().filename().string()[0] == '.';
        if (entry.is_regular_file() && !entry.is_symlink() && !control)
            used += entry.file_size();
    }
    return used;
}

// A device of 2,000 books whose catalogue has `share` of its own size free beside it.
void FillDevice(const DeviceFixture& device, double share)
{
    PlistArray books;
    for (int i = 0; i < 2000; ++i) {
        char identifier[17];
        snprintf(identifier, sizeof identifier, "%016X", i + 0xAA);
        books.push_back(BookEntryOf("Book number " + std::to_string(i), std::string(identifier) + ".pdf", identifier));
    }
    SaveDeviceCatalog(device, "/Books/Books.plist", CatalogOf(books));
    WriteFileBytes(device.devicePath(kBook), std::string(4096, 'b'));
    const auto catalogue = static_cast<double>(fs::file_size(device.devicePath("/Books/Books.plist")));
    WriteFileBytes(device.root() + "/.capacity",
                   std::to_string(UsedBytes(device) + static_cast<unsigned long long>(share * catalogue)) + "\n");
}

TEST(FullDevice, ADeletionWorksWithOneCataloguesSizeFree)
{
    for (const double share : {1.5, 1.01}) {
        SCOPED_TRACE(std::to_string(share) + " catalogues free");
        DeviceFixture device;
        FillDevice(device, share);
        const std::time_t start = std::time(nullptr);

        const ToolRun run = device.Run({"-delfile", "-iosfile", kBook});
        const std::time_t end = std::time(nullptr);
        EXPECT_EQ(run.exitCode, 0) << run.output;
        EXPECT_EQ(run.output.find("[ERROR]"), std::string::npos) << run.output;
        EXPECT_FALSE(FileExists(device.devicePath(kBook)));
        EXPECT_EQ(CatalogBooks(LoadDeviceCatalog(device, "/Books/Books.plist")).size(), 1999u);
        EXPECT_FALSE(BackupMadeBetween(device, "/Books", "Books.plist", start, end).empty())
            << "the book made room for the backup";
        EXPECT_EQ(PartialBookNames(device, "/Books"), std::vector<std::string>{});
    }
}

TEST(FullDevice, ADeletionWithoutRoomForTheCatalogueChangesNothing)
{
    DeviceFixture device;
    FillDevice(device, 0.5);
    const auto before = TreeSnapshot(device.devicePath("/Books"));

    const ToolRun run = device.Run({"-delfile", "-iosfile", kBook});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(HasLine(run.output, "[ERROR] Failed to upload '/Books/Books.plist' file, ErrorCode = 4."))
        << run.output;
    EXPECT_EQ(TreeSnapshot(device.devicePath("/Books")), before);
}

}  // namespace
