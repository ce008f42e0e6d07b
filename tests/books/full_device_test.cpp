// A deletion frees room rather than taking it: on a device with at least one catalogue's size free
// any number of deletions in a row work. The dated backup of the catalogue comes last, when the
// book has made room for it, and only when the device keeps room beside it for the catalogue just
// written, which is larger than Apple's own layout of it; else the deletion warns and goes on
// without it. With less room than one catalogue it fails, the book listed and the device as it was.
// An upload that fails, or is killed, before its catalogue went up leaves the room it found: no
// backup of its own, the earlier ones as they were, and the next deletion works.
#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <map>

#include "book_device.h"

namespace {

namespace fs = std::filesystem;

const int kBooks = 2000;
const int kBookFiles = 4;

// The device path of the n-th book of the catalogue.
std::string BookPath(int n)
{
    char name[32];
    snprintf(name, sizeof name, "/Books/%016X.pdf", n + 0xAA);
    return name;
}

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

// A catalogue of 2,000 books laid out as Apple's own tools write it: tabs, one level less than
// bookferry's writer, and "<false/>".
std::string AppleLayoutCatalogue()
{
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                      "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                      "<plist version=\"1.0\">\n<dict>\n\t<key>Books</key>\n\t<array>\n";
    for (int i = 0; i < kBooks; ++i) {
        const std::string file = BookPath(i).substr(7);
        xml += "\t\t<dict>\n\t\t\t<key>Name</key>\n\t\t\t<string>Book number " + std::to_string(i) +
               "</string>\n\t\t\t<key>Path</key>\n\t\t\t<string>" + file +
               "</string>\n\t\t\t<key>Persistent ID</key>\n\t\t\t<string>" + file.substr(0, 16) +
               "</string>\n\t\t\t<key>PlaylistID</key>\n\t\t\t<integer>0</integer>\n"
               "\t\t\t<key>isSample</key>\n\t\t\t<false/>\n\t\t</dict>\n";
    }
    return xml + "\t</array>\n</dict>\n</plist>\n";
}

// A device of 2,000 books, four of them on it, with `room` bytes free beside what it holds.
void FillDeviceLeaving(const DeviceFixture& device, const std::string& catalogue, unsigned long long room)
{
    WriteFileBytes(device.devicePath("/Books/Books.plist"), catalogue);
    for (int i = 0; i < kBookFiles; ++i)
        WriteFileBytes(device.devicePath(BookPath(i)), std::string(4096, 'b'));
    WriteFileBytes(device.root() + "/.capacity", std::to_string(UsedBytes(device) + room) + "\n");
}

// The same with `share` of the catalogue's own size free beside it.
void FillDevice(const DeviceFixture& device, const std::string& catalogue, double share)
{
    FillDeviceLeaving(device, catalogue,
                      static_cast<unsigned long long>(share * static_cast<double>(catalogue.size())));
}

// The dated backups in /Books: name -> bytes.
std::map<std::string, std::string> Backups(const DeviceFixture& device)
{
    std::map<std::string, std::string> backups;
    for (const std::string& name : FolderNames(device.devicePath("/Books")))
        if (name.rfind("Backup-", 0) == 0)
            backups[name] = ReadFileBytes(device.devicePath("/Books/" + name));
    return backups;
}

struct Room {
    double share;  // catalogues free
    bool backedUp;
};

TEST(FullDevice, DeletionsInARowWorkWithOneCataloguesSizeFree)
{
    const std::string catalogue = AppleLayoutCatalogue();
    // At 2.07 the backup would leave room for one more catalogue of Apple's layout, but not for
    // one as bookferry writes it, which the next deletion uploads.
    for (const Room room : {Room{1.2, false}, Room{1.5, false}, Room{2.07, false}, Room{3.5, true}}) {
        SCOPED_TRACE(std::to_string(room.share) + " catalogues free");
        DeviceFixture device;
        FillDevice(device, catalogue, room.share);

        for (int n = 0; n < kBookFiles; ++n) {
            SCOPED_TRACE("deletion " + std::to_string(n + 1));
            const std::time_t start = std::time(nullptr);
            const ToolRun run = device.Run({"-delfile", "-iosfile", BookPath(n)});
            const std::time_t end = std::time(nullptr);
            EXPECT_EQ(run.exitCode, 0) << run.output;
            EXPECT_EQ(run.output.find("[ERROR]"), std::string::npos) << run.output;
            EXPECT_FALSE(FileExists(device.devicePath(BookPath(n))));
            EXPECT_EQ(CatalogBooks(LoadDeviceCatalog(device, "/Books/Books.plist")).size(),
                      static_cast<size_t>(kBooks - n - 1));
            EXPECT_EQ(PartialBookNames(device, "/Books"), std::vector<std::string>{});
            const std::string backup = BackupMadeBetween(device, "/Books", "Books.plist", start, end);
            if (!room.backedUp) {
                EXPECT_EQ(backup, "");
                EXPECT_NE(run.output.find("\n[WARNING] Failed to Backup '/Books/Backup-"), std::string::npos)
                    << run.output;
            } else if (n == 0) {
                EXPECT_NE(backup, "") << "the book made room for the backup";
                EXPECT_EQ(run.output.find("[WARNING]"), std::string::npos) << run.output;
            }
        }
    }
}

enum class UploadRoom {
    ShortByOneByte,       // room for the book and the backup, and for the new catalogue but one byte
    HalfACatalogueShort,  // a backup left behind would leave the next deletion no room
    Enough,
};

struct FullUpload {
    const char* behaviour;
    UploadRoom room;
    const char* killAt;  // "" when the run is not killed
    bool uploaded;
};

TEST(FullDevice, AnUploadThatFailsLeavesTheRoomItFound)
{
    const std::string catalogue = AppleLayoutCatalogue();
    const std::string book = "%PDF new";
    // The catalogue the upload writes, as a device with room to spare takes it.
    size_t written = 0;
    {
        DeviceFixture roomy;
        FillDevice(roomy, catalogue, 100);
        WriteFileBytes(roomy.workDir() + "/new.pdf", book);
        ASSERT_EQ(roomy.Run({"-putfile", "-pcfile", roomy.workDir() + "/new.pdf"}).exitCode, 0);
        written = ReadFileBytes(roomy.devicePath("/Books/Books.plist")).size();
    }
    const unsigned long long needed = book.size() + catalogue.size() + written;

    const FullUpload cases[] = {
        {"one byte short of the room its catalogue needs", UploadRoom::ShortByOneByte, "", false},
        {"half a catalogue short", UploadRoom::HalfACatalogueShort, "", false},
        {"killed before its catalogue went up", UploadRoom::HalfACatalogueShort, "FsPutFile /Books/Books.plist", false},
        {"with the room it needs", UploadRoom::Enough, "", true},
    };
    for (const FullUpload& row : cases) {
        SCOPED_TRACE(row.behaviour);
        DeviceFixture device;
        const std::time_t start = std::time(nullptr);
        WriteFileBytes(device.devicePath("/Books/Backup-20140305-Books.plist"), "an earlier day's");
        WriteFileBytes(device.devicePath("/Books/" + BackupNameAt("Books.plist", start)), "earlier today");
        const unsigned long long room = row.room == UploadRoom::Enough           ? needed
                                        : row.room == UploadRoom::ShortByOneByte ? needed - 1
                                                                                 : catalogue.size() * 3 / 2;
        FillDeviceLeaving(device, catalogue, room);
        WriteFileBytes(device.workDir() + "/new.pdf", book);
        if (*row.killAt)
            WriteFileBytes(device.root() + "/.kill-at", std::string(row.killAt) + "\n");
        const std::vector<std::string> namesBefore = FolderNames(device.devicePath("/Books"));
        const auto backupsBefore = Backups(device);

        const ToolRun upload = device.Run({"-putfile", "-pcfile", device.workDir() + "/new.pdf"});
        const std::time_t end = std::time(nullptr);
        std::remove((device.root() + "/.kill-at").c_str());
        if (row.uploaded) {
            EXPECT_EQ(upload.exitCode, 0) << upload.output;
            // Today's backup replaced, or tomorrow's beside it when the run crossed midnight.
            EXPECT_TRUE(Backups(device)[BackupNameAt("Books.plist", end)] == catalogue);
            EXPECT_EQ(PartialBookNames(device, "/Books"), std::vector<std::string>{});
            continue;
        }
        if (*row.killAt) {
            EXPECT_EQ(upload.exitCode, -1000) << upload.output;
        } else {
            EXPECT_EQ(upload.exitCode, 1);
            EXPECT_TRUE(HasLine(upload.output, "[ERROR] Failed to upload '/Books/Books.plist' file, ErrorCode = 4."))
                << upload.output;
            EXPECT_EQ(FolderNames(device.devicePath("/Books")), namesBefore);
            EXPECT_EQ(Backups(device), backupsBefore);
            EXPECT_TRUE(ReadFileBytes(device.devicePath("/Books/Books.plist")) == catalogue);
        }

        const ToolRun deletion = device.Run({"-delfile", "-iosfile", BookPath(0)});
        EXPECT_EQ(deletion.exitCode, 0) << deletion.output;
        EXPECT_EQ(deletion.output.find("[ERROR]"), std::string::npos) << deletion.output;
        EXPECT_EQ(CatalogBooks(LoadDeviceCatalog(device, "/Books/Books.plist")).size(),
                  static_cast<size_t>(kBooks - 1));
        EXPECT_EQ(PartialBookNames(device, "/Books"), std::vector<std::string>{});
        if (row.room == UploadRoom::HalfACatalogueShort) {
            EXPECT_EQ(Backups(device), backupsBefore) << "the deletion had no room for a backup of its own";
        }
    }
}

TEST(FullDevice, ADeletionWithoutRoomForTheCatalogueChangesNothing)
{
    DeviceFixture device;
    FillDevice(device, AppleLayoutCatalogue(), 0.5);
    const auto before = TreeSnapshot(device.devicePath("/Books"));

    const ToolRun run = device.Run({"-delfile", "-iosfile", BookPath(0)});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(HasLine(run.output, "[ERROR] Failed to upload '/Books/Books.plist' file, ErrorCode = 4."))
        << run.output;
    EXPECT_EQ(TreeSnapshot(device.devicePath("/Books")), before);
}

}  // namespace
