// FsFindFirst / FsFindNext / FsFindClose: "." and ".." first, then every file, folder and link,
// with the folder and link attributes, 64-bit sizes split in two halves, and folders of size 0.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>

#include "child_process.h"
#include "quaylink_fixture.h"

namespace {

// Lists folders through the find calls and compares the result with what was put on disk. List
// runs a whole listing, from FsFindFirst to FsFindClose, and turns each record into an Entry;
// Sorted then gives the entries after the two dots a fixed order, since the listing promises none.
// Tests of a single record field or of the handles call fs directly and close their handles
// themselves.
struct Entry {
    std::string name;
    bool isFolder;
    uint64_t size;
    // The default lets expected entries that are no links be written with three values, as in
    // {"a.pdf", false, 5}.
    bool isLink = false;
    bool operator==(const Entry& other) const
    {
        return name == other.name && isFolder == other.isFolder && size == other.size && isLink == other.isLink;
    }
};

// GoogleTest prints entries with this when a comparison fails: a folder as "Books/ 0", a link as
// "alias.pdf@ 0". It must stay in the namespace of Entry to be found.
std::ostream& operator<<(std::ostream& out, const Entry& entry)
{
    return out << entry.name << (entry.isFolder ? "/" : "") << (entry.isLink ? "@" : "") << " " << entry.size;
}

class ListingTest : public QuaylinkTest {
protected:
    // Every entry in listing order; nothing when FsFindFirst fails.
    std::vector<Entry> List(const char* path)
    {
        std::vector<Entry> entries;
        FsFindData record{};
        FsFindHandle handle = fs.FsFindFirst(path, &record);
        if (handle == FS_INVALID_HANDLE)
            return entries;
        // FsFindFirst has already filled the record with the first entry, so it is stored before
        // FsFindNext is asked for another.
        do {
            // The high half is widened before the shift, as shifting a 32-bit value by 32 is
            // undefined. Halves of 1 and 1073741831 give 5368709127, which is 5 GiB and 7 bytes.
            entries.push_back({record.cFileName, (record.dwFileAttributes & FS_ATTR_DIRECTORY) != 0,
                               (uint64_t{record.nFileSizeHigh} << 32) | record.nFileSizeLow,
                               (record.dwFileAttributes & FS_ATTR_REPARSE_POINT) != 0});
        } while (fs.FsFindNext(handle, &record) != 0);
        EXPECT_EQ(fs.FsFindNext(handle, &record), 0) << "the end stays the end";
        fs.FsFindClose(handle);
        return entries;
    }
};

std::vector<Entry> Sorted(std::vector<Entry> entries)
{
    // Names compare by character code: a dot comes before capitals and capitals before small
    // letters, hence .hidden, Purchases, a.pdf in the expected lists.
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });
    return entries;
}

TEST_F(ListingTest, DotsFirstThenEveryFileAndFolder)
{
    WriteFileBytes(device("/Books/a.pdf"), "12345");
    WriteFileBytes(device("/Books/.hidden"), "1");
    MakeFolders(device("/Books/book.epub/META-INF"));
    std::vector<Entry> entries = List("/Books");
    // Stops the test on a short list, where entries[1] and begin() + 2 would reach past the end.
    ASSERT_GE(entries.size(), 2u);
    EXPECT_EQ(entries[0], (Entry{".", true, 0}));
    EXPECT_EQ(entries[1], (Entry{"..", true, 0}));
    EXPECT_EQ(Sorted({entries.begin() + 2, entries.end()}), (std::vector<Entry>{{".hidden", false, 1},
                                                                                {"Purchases", true, 0},
                                                                                {"a.pdf", false, 5},
                                                                                {"book.epub", true, 0}}));
}

TEST_F(ListingTest, EmptyFolderGivesOnlyTheDots)
{
    EXPECT_EQ(List("/Books/Purchases"), (std::vector<Entry>{{".", true, 0}, {"..", true, 0}}));
}

TEST_F(ListingTest, RootIsListed)
{
    std::vector<Entry> entries = List("/");
    // Compared unsorted, since only one entry follows the dots. The root shows ".." too, although
    // nothing above it can be reached.
    EXPECT_EQ(entries, (std::vector<Entry>{{".", true, 0}, {"..", true, 0}, {"Books", true, 0}}));
}

TEST_F(ListingTest, SizesAboveFourGiBAreSplitInHalves)
{
    const off_t size = (off_t{5} << 30) + 7;  // sparse: takes no room
    WriteFileBytes(device("/Books/huge.pdf"), "");
    ASSERT_EQ(truncate(device("/Books/huge.pdf").c_str(), size), 0);
    FsFindData record{};
    FsFindHandle handle = fs.FsFindFirst("/Books", &record);
    ASSERT_NE(handle, FS_INVALID_HANDLE);
    bool found = false;
    // Starting with FsFindNext passes over the first record, which is always ".".
    while (fs.FsFindNext(handle, &record) != 0) {
        if (std::string(record.cFileName) != "huge.pdf")
            continue;
        found = true;
        EXPECT_EQ(record.nFileSizeHigh, 1u);
        // 5 GiB is 4 GiB, counted as 1 in the high half, plus 1 GiB; the 7 extra bytes show that
        // the low half is exact.
        EXPECT_EQ(record.nFileSizeLow, (1u << 30) + 7);
        EXPECT_EQ(record.dwFileAttributes & FS_ATTR_DIRECTORY, 0u);
    }
    fs.FsFindClose(handle);
    EXPECT_TRUE(found);
}

TEST_F(ListingTest, LastWriteTimeIsAWindowsFileTime)
{
    WriteFileBytes(device("/Books/a.pdf"), "1");
    const timeval times[2] = {{1577836800, 0}, {1577836800, 0}};  // 2020-01-01T00:00:00Z
    ASSERT_EQ(utimes(device("/Books/a.pdf").c_str(), times), 0);
    FsFindData record{};
    FsFindHandle handle = fs.FsFindFirst("/Books", &record);
    ASSERT_NE(handle, FS_INVALID_HANDLE);
    // The name is looked at only after a successful call. If the listing ends without a.pdf, the
    // record holds another name and the ASSERT_STREQ below fails.
    while (fs.FsFindNext(handle, &record) != 0 && std::string(record.cFileName) != "a.pdf") { }
    fs.FsFindClose(handle);
    ASSERT_STREQ(record.cFileName, "a.pdf");
    const uint64_t ticks =
        (uint64_t{record.ftLastWriteTime.dwHighDateTime} << 32) | record.ftLastWriteTime.dwLowDateTime;
    // A Windows file time counts steps of 100 ns from 1601, which is 11644473600 seconds before
    // 1970: (1577836800 + 11644473600) * 10000000 gives this number.
    EXPECT_EQ(ticks, 132223104000000000ULL);
}

// A link shows as itself, never as the folder it leads to, so that no walk is led through it.
TEST_F(ListingTest, LinksAreShownAsLinksWhereverTheyLead)
{
    WriteFileBytes(device("/Books/a.pdf"), "12345");
    MakeLink("a.pdf", device("/Books/alias.pdf"));
    MakeLink("Purchases", device("/Books/bought"));
    // This link leads to the root and the next one to /Books itself; a walk that followed either
    // would never end.
    MakeLink("..", device("/Books/up"));
    MakeLink(".", device("/Books/loop"));
    MakeLink("missing.pdf", device("/Books/dangling.pdf"));
    MakeLink(outside() + "/canary.txt", device("/Books/to-canary"));
    MakeLink(outside(), device("/Books/to-outside"));
    // The pipe is missing from the expected list: what is neither file, folder nor link is left
    // out.
    ASSERT_EQ(mkfifo(device("/Books/pipe").c_str(), 0600), 0);
    std::vector<Entry> entries = List("/Books");
    ASSERT_GE(entries.size(), 2u);
    // Links have size 0 and no folder attribute, whatever they lead to: alias.pdf does not show
    // the 5 bytes of a.pdf, nor bought the folder Purchases.
    EXPECT_EQ(Sorted({entries.begin() + 2, entries.end()}), (std::vector<Entry>{{"Purchases", true, 0},
                                                                                {"a.pdf", false, 5},
                                                                                {"alias.pdf", false, 0, true},
                                                                                {"bought", false, 0, true},
                                                                                {"dangling.pdf", false, 0, true},
                                                                                {"loop", false, 0, true},
                                                                                {"to-canary", false, 0, true},
                                                                                {"to-outside", false, 0, true},
                                                                                {"up", false, 0, true}}));
}

TEST_F(ListingTest, WhatCannotBeListedGivesAnInvalidHandle)
{
    WriteFileBytes(device("/Books/a.pdf"), "1");
    ASSERT_EQ(mkfifo(device("/Books/pipe").c_str(), 0600), 0);
    FsFindData record{};
    for (const char* path : {"/Books/missing", "/Books/a.pdf", "/Books/pipe", "Books", ""}) {
        EXPECT_EQ(fs.FsFindFirst(path, &record), FS_INVALID_HANDLE) << path;
    }
    EXPECT_EQ(fs.FsFindFirst("/Books", nullptr), FS_INVALID_HANDLE);
    // The root is taken from the environment at each call, so removing it after a successful
    // FsInit still makes the listing fail.
    unsetenv("QUAYLINK_ROOT");
    EXPECT_EQ(fs.FsFindFirst("/Books", &record), FS_INVALID_HANDLE);
}

// A folder is listed as far as its permission bits let a user: one that may be read but not
// entered shows only its dots, one that may not be read cannot be listed. Permission bits do not
// stop root: the listing runs in a child that gives up root's privileges.
TEST_F(ListingTest, PermissionBitsOfTheFolderApply)
{
    struct PermissionCase {
        mode_t mode;
        int entries;  // with the dots; 0: no listing
    };
    // Three entries are the two dots and mimetype. With 0444 the names can be read, but without
    // the execute bit nothing can be learnt about the files behind them, so only the dots remain.
    const PermissionCase cases[] = {{0755, 3}, {0555, 3}, {0444, 2}, {0111, 0}, {0000, 0}};
    MakeFolders(device("/Books/book.epub"));
    WriteFileBytes(device("/Books/book.epub/mimetype"), "application/epub+zip");
    // The child without privileges must be able to pass through the base folder to reach the root.
    chmod(base().c_str(), 0755);
    const std::string why = WhyUnprivilegedCannotRead({root()});
    if (!why.empty())
        GTEST_SKIP() << why;
    for (const PermissionCase& row : cases) {
        ASSERT_EQ(chmod(device("/Books/book.epub").c_str(), row.mode), 0);
        // The number of entries comes back as the exit code, which holds only 0 to 255; that is
        // ample for the three expected at most.
        const auto result = RunInChild([&] { return static_cast<int>(List("/Books/book.epub").size()); }, true);
        // Put back before the result is looked at, so that a skip or a failure does not leave a
        // folder that cannot be entered.
        chmod(device("/Books/book.epub").c_str(), 0755);
        if (!result.ran)
            GTEST_SKIP() << "cannot run without root's privileges here";
        EXPECT_EQ(result.exitCode, row.entries) << std::oct << row.mode;
    }
}

TEST_F(ListingTest, StrayHandlesAreIgnored)
{
    FsFindData record{};
    EXPECT_EQ(fs.FsFindNext(FS_INVALID_HANDLE, &record), 0);
    EXPECT_EQ(fs.FsFindClose(FS_INVALID_HANDLE), 0);
    FsFindHandle handle = fs.FsFindFirst("/Books", &record);
    ASSERT_NE(handle, FS_INVALID_HANDLE);
    fs.FsFindClose(handle);
    fs.FsFindClose(handle);  // closed twice: the second is ignored
    // A closed handle must act like one at its end, not read from a listing that is gone.
    EXPECT_EQ(fs.FsFindNext(handle, &record), 0);
}

TEST_F(ListingTest, ManyListingsOpenAtOnce)
{
    FsFindData record{};
    std::vector<FsFindHandle> handles;
    for (int i = 0; i < 50; ++i)
        handles.push_back(fs.FsFindFirst("/Books", &record));
    for (FsFindHandle handle : handles) {
        ASSERT_NE(handle, FS_INVALID_HANDLE);
        // Each handle keeps its own place: FsFindFirst gave ".", so the next entry is ".." for all
        // 50, however many others are open.
        EXPECT_EQ(fs.FsFindNext(handle, &record), 1);
        EXPECT_STREQ(record.cFileName, "..");
    }
    for (FsFindHandle handle : handles)
        fs.FsFindClose(handle);
}

}  // namespace
