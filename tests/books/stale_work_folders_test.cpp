// A run removes the work folders that its user's killed runs left in the temporary folder, and
// nothing else: not a living run's, not another user's, not what only looks like one.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <iterator>
#include <optional>
#include <cstdio>
#include <set>
#include <stdexcept>
#include <thread>

#include "book_device.h"

namespace {

std::set<std::string> RunFolders(const DeviceFixture& device)
{
    std::set<std::string> folders;
    for (const std::string& name : FolderNames(device.tempDir()))
        if (name.rfind("bookferry-", 0) == 0)
            folders.insert(name);
    return folders;
}

TEST(StaleWorkFolders, KilledRunsFoldersGoAndAllElseStays)
{
    DeviceFixture device;
    TempFolder local;
    TempFolder outside;
    WriteFileBytes(outside / "keep.txt", "outside");
    WriteFileBytes(local / "new.pdf", "%PDF new");
    const std::string serial = UniqueSerial("stale");
    GiveSerialNumber(device, serial);

    // A run killed before its catalogue went up leaves its folder with its catalogue copies.
    WriteFileBytes(device.root() + "/.kill-at", "FsPutFile /Books/Books.plist\n");
    ASSERT_EQ(device.Run({"-putfile", "-pcfile", local / "new.pdf"}).exitCode, -1000);
    std::remove((device.root() + "/.kill-at").c_str());
    const std::set<std::string> killed = RunFolders(device);
    ASSERT_EQ(killed.size(), 1u);
    EXPECT_FALSE(FolderNames(device.tempDir() + "/" + *killed.begin()).empty());

    // A folder left the same way, holding a tree and a link out of it; and things that only look
    // like run folders.
    const std::string stale = device.tempDir() + "/bookferry-Ab3dE9";
    MakeFolders(stale + "/pdfX1y2Z3.epub/OEBPS");
    WriteFileBytes(stale + "/pdfA1b2C3.plist", "catalogue copy");
    WriteFileBytes(stale + "/pdfX1y2Z3.epub/OEBPS/ch1.xhtml", "chapter");
    ASSERT_EQ(symlink(outside.path().c_str(), (stale + "/pdfX1y2Z3.epub/out").c_str()), 0);
    MakeFolders(device.tempDir() + "/bookferry-notours");
    WriteFileBytes(device.tempDir() + "/bookferry-File01", "a file");
    ASSERT_EQ(symlink(outside.path().c_str(), (device.tempDir() + "/bookferry-Link01").c_str()), 0);
    const std::set<std::string> staying = {"bookferry-notours", "bookferry-File01", "bookferry-Link01"};

    // A living run, held at the device's lock once its folder is made.
    std::optional<HeldDeviceLock> lock;
    lock.emplace(serial);
    const std::set<std::string> before = RunFolders(device);
    RunningProgram living = StartProgram(BookferryPath(), {"-putfile", "-pcfile", local / "new.pdf"},
                                         {{"QUAYLINK_ROOT", device.root()}, {"TMPDIR", device.tempDir()}});
    std::set<std::string> livingFolder;
    for (int wait = 0; wait < 2000 && livingFolder.empty(); ++wait) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        const std::set<std::string> now = RunFolders(device);
        std::set_difference(now.begin(), now.end(), before.begin(), before.end(),
                            std::inserter(livingFolder, livingFolder.begin()));
    }
    ASSERT_EQ(livingFolder.size(), 1u);

    const ToolRun list = device.Run({"-list"});
    EXPECT_EQ(list.exitCode, 0) << list.output;
    std::set<std::string> expected = staying;
    expected.insert(*livingFolder.begin());
    EXPECT_EQ(RunFolders(device), expected);
    EXPECT_EQ(ReadFileBytes(outside / "keep.txt"), "outside");

    lock.reset();
    std::string line;
    while (ReadLine(living, line, 20000)) { }
    EXPECT_EQ(WaitProgram(living), 0);
    EXPECT_EQ(RunFolders(device), staying) << "a run that ends removes its own folder";
    EXPECT_EQ(CatalogBooks(LoadDeviceCatalog(device, "/Books/Books.plist")).size(), 1u);
}

// A run folder of another user's is none of this user's runs' business, whatever its lock.
TEST(StaleWorkFolders, AnotherUsersFolderStays)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "only root can give a folder to another user";
    DeviceFixture device;
    const std::string theirs = device.tempDir() + "/bookferry-Nobody";
    MakeFolders(theirs);
    WriteFileBytes(theirs + "/pdfA1b2C3.plist", "their catalogue copy");
    ASSERT_EQ(chown(theirs.c_str(), 65534, 65534), 0);

    EXPECT_EQ(device.Run({"-list"}).exitCode, 0);
    EXPECT_EQ(RunFolders(device), std::set<std::string>{"bookferry-Nobody"});
    EXPECT_TRUE(FileExists(theirs + "/pdfA1b2C3.plist"));
}

}  // namespace
