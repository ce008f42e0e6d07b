// Runs on one computer take turns at a device's catalogues, through a lock of the user's own for
// that device, in a folder no one else can enter: what $TMPDIR says, and what another user puts
// anywhere, changes nothing.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <thread>

#include "book_device.h"

namespace {

const char kStatusLine[] = "[OK] iOS Status: IPOD_ERR_OK\n";
const uid_t kNobody = 65534;

// Holds an flock on a file for as long as it lives, as another run (or another user) would; the
// programs a test starts do not inherit it.
class HeldLock {
public:
    explicit HeldLock(const std::string& path)
        : fd_(open(path.c_str(), O_RDWR | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0600))
    {
        if (fd_ < 0 || flock(fd_, LOCK_EX) != 0)
            throw std::runtime_error("cannot lock " + path);
    }
    ~HeldLock() { close(fd_); }
    HeldLock(const HeldLock&) = delete;
    HeldLock& operator=(const HeldLock&) = delete;

private:
    int fd_;
};

void GiveSerialNumber(const DeviceFixture& device, const std::string& serial)
{
    WriteFileBytes(device.root() + "/.device-info", "SerialNumber=" + serial + "\n");
}

// Uploads of new books and deletions of old ones on one device, all at once: without turns a run
// uploads its catalogue over the entries of the runs that read it before it.
TEST(CatalogueLock, ConcurrentRunsKeepEveryChange)
{
    const int runs = 20;
    for (const bool inRuntimeFolder : {true, false}) {
        SCOPED_TRACE(inRuntimeFolder ? "lock in the runtime folder"
                                     : "lock in the cache folder, each run with a temporary folder of its own");
        DeviceFixture device;
        TempFolder local;
        PlistArray books;
        std::set<std::string> expected;
        for (int i = 0; i < runs / 2; ++i) {
            const std::string old = "OLD" + std::to_string(i) + ".pdf";
            WriteFileBytes(device.devicePath("/Books/" + old), "%PDF old");
            books.push_back(BookEntryOf("old " + std::to_string(i), old, "OLD" + std::to_string(i)));
            WriteFileBytes(local / ("new " + std::to_string(i) + ".pdf"), "%PDF new");
            expected.insert("new " + std::to_string(i));
        }
        SaveDeviceCatalog(device, "/Books/Books.plist", CatalogOf(books));

        std::vector<ToolRun> results(runs);
        std::vector<std::thread> threads;
        for (int i = 0; i < runs; ++i) {
            std::map<std::string, std::string> environment = {{"QUAYLINK_DELAY_MS", "5"}};
            if (!inRuntimeFolder) {
                environment["XDG_RUNTIME_DIR"] = "";
                environment["TMPDIR"] = device.tempDir() + "/run" + std::to_string(i);
                MakeFolders(environment["TMPDIR"]);
            }
            const std::vector<std::string> arguments =
                i % 2 == 0
                    ? std::vector<std::string>{"-putfile", "-pcfile", local / ("new " + std::to_string(i / 2) + ".pdf")}
                    : std::vector<std::string>{"-delfile", "-iosfile", "/Books/OLD" + std::to_string(i / 2) + ".pdf"};
            threads.emplace_back([&, i, arguments, environment] { results[i] = device.Run(arguments, environment); });
        }
        for (std::thread& thread : threads)
            thread.join();
        for (const ToolRun& run : results)
            EXPECT_EQ(run.exitCode, 0) << run.output;

        std::set<std::string> listed;
        for (const BookLine& line : ParseBookLines(device.Run({"-list"}).output))
            listed.insert(line.name);
        EXPECT_EQ(listed, expected);
        EXPECT_EQ(NewBookNames(device, "/Books").size(), static_cast<size_t>(runs / 2));
    }
}

bool StillRunning(const RunningProgram& program)
{
    int status;
    return waitpid(program.pid, &status, WNOHANG) == 0;
}

// A run waits for the lock of its own device only, named by the device's serial number.
TEST(CatalogueLock, EachDeviceHasALockOfItsOwn)
{
    DeviceFixture first;
    DeviceFixture second;
    GiveSerialNumber(first, "SERIAL-1");
    GiveSerialNumber(second, "B/../x y");
    TempFolder local;
    WriteFileBytes(local / "new.pdf", "%PDF new");
    std::optional<HeldLock> held;
    held.emplace(first.runtimeDir() + "/bookferry-SERIAL-1.lock");

    const ToolRun other =
        second.Run({"-putfile", "-pcfile", local / "new.pdf"}, {{"XDG_RUNTIME_DIR", first.runtimeDir()}});
    EXPECT_EQ(other.output, kStatusLine);
    EXPECT_EQ(FolderNames(first.runtimeDir()),
              (std::vector<std::string>{"bookferry-B%2F..%2Fx%20y.lock", "bookferry-SERIAL-1.lock"}));

    RunningProgram waiting = StartProgram(
        BookferryPath(), {"-putfile", "-pcfile", local / "new.pdf"},
        {{"QUAYLINK_ROOT", first.root()}, {"TMPDIR", first.tempDir()}, {"XDG_RUNTIME_DIR", first.runtimeDir()}});
    // However slow the machine, the run cannot end while the lock is held: the pause only gives it
    // time to reach the lock.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_TRUE(StillRunning(waiting)) << "a run on the locked device went ahead";
    EXPECT_TRUE(NewBookNames(first, "/Books").empty());
    held.reset();
    std::string line;
    while (ReadLine(waiting, line, 20000)) { }
    EXPECT_EQ(WaitProgram(waiting), 0);
    EXPECT_EQ(NewBookNames(first, "/Books").size(), 1u);
}

struct Planted {
    const char* name;  // test name
    const char* behaviour;
    // Puts things in the way of the run's lock, and holds a lock on what it planted.
    std::function<void(const DeviceFixture&, std::vector<std::unique_ptr<HeldLock>>&)> plant;
    bool needsRoot;
    bool inRuntimeFolder;  // planted in the runtime folder the run is given; else the run is given none
};

void PrintTo(const Planted& row, std::ostream* out)
{
    *out << row.behaviour;
}

// The name the lock had in the temporary folder, which anyone may write.
std::string OldLockName(const DeviceFixture& device)
{
    return device.tempDir() + "/bookferry-" + std::to_string(geteuid()) + ".lock";
}

using Locks = std::vector<std::unique_ptr<HeldLock>>;

const Planted kPlanted[] = {
    {"HeldFileUnderTheOldName", "a file under the old name in the temporary folder, held locked",
     [](const DeviceFixture& d, Locks& locks) { locks.push_back(std::make_unique<HeldLock>(OldLockName(d))); }, false,
     false},
    {"LinkUnderTheOldName", "a link under the old name",
     [](const DeviceFixture& d, Locks&) { ASSERT_EQ(symlink("/dev/null", OldLockName(d).c_str()), 0); }, false, false},
    {"FifoUnderTheOldName", "a FIFO under the old name",
     [](const DeviceFixture& d, Locks&) { ASSERT_EQ(mkfifo(OldLockName(d).c_str(), 0666), 0); }, false, false},
    {"FolderUnderTheOldName", "a folder under the old name",
     [](const DeviceFixture& d, Locks&) { MakeFolders(OldLockName(d)); }, false, false},
    {"HeldHardLinkUnderTheOldName", "a hard link to a file of the user's under the old name, held locked",
     [](const DeviceFixture& d, Locks& locks) {
         WriteFileBytes(d.homeDir() + "/notes.txt", "mine");
         ASSERT_EQ(link((d.homeDir() + "/notes.txt").c_str(), OldLockName(d).c_str()), 0);
         locks.push_back(std::make_unique<HeldLock>(OldLockName(d)));
     },
     false, false},
    {"RuntimeFolderOthersMayWrite", "a runtime folder that others may write, with the lock's name held locked in it",
     [](const DeviceFixture& d, Locks& locks) {
         chmod(d.runtimeDir().c_str(), 0777);
         locks.push_back(std::make_unique<HeldLock>(d.runtimeDir() + "/bookferry-PLANTED.lock"));
     },
     false, true},
    {"RuntimeFolderOfAnotherUser", "a runtime folder of another user's, with the lock's name held locked in it",
     [](const DeviceFixture& d, Locks& locks) {
         locks.push_back(std::make_unique<HeldLock>(d.runtimeDir() + "/bookferry-PLANTED.lock"));
         ASSERT_EQ(chown((d.runtimeDir() + "/bookferry-PLANTED.lock").c_str(), kNobody, kNobody), 0);
         ASSERT_EQ(chown(d.runtimeDir().c_str(), kNobody, kNobody), 0);
     },
     true, true},
};

class PlantedLockPath : public testing::TestWithParam<Planted> { };

// What another user may put where runs once kept their lock, or in a runtime folder that is not
// the user's own alone: the run goes ahead, with a lock of its own in its private cache folder.
TEST_P(PlantedLockPath, NeitherBlocksNorMisleadsARun)
{
    const Planted& row = GetParam();
    if (row.needsRoot && geteuid() != 0)
        GTEST_SKIP() << "only root can give a folder to another user";
    DeviceFixture device;
    GiveSerialNumber(device, "PLANTED");
    TempFolder local;
    WriteFileBytes(local / "new.pdf", "%PDF new");
    WriteFileBytes(device.devicePath("/Books/OLD.pdf"), "%PDF old");
    SaveDeviceCatalog(device, "/Books/Books.plist", CatalogOf({BookEntryOf("Old", "OLD.pdf", "OLD")}));
    const std::map<std::string, std::string> environment = {
        {"XDG_RUNTIME_DIR", row.inRuntimeFolder ? device.runtimeDir() : ""}};
    Locks locks;
    row.plant(device, locks);

    const ToolRun upload = device.Run({"-putfile", "-pcfile", local / "new.pdf"}, environment);
    EXPECT_EQ(upload.output, kStatusLine);
    EXPECT_EQ(upload.exitCode, 0);
    const ToolRun deletion = device.Run({"-delfile", "-iosfile", "/Books/OLD.pdf"}, environment);
    EXPECT_EQ(deletion.exitCode, 0) << deletion.output;
    EXPECT_EQ(NewBookNames(device, "/Books").size(), 1u);
    EXPECT_EQ(CatalogBooks(LoadDeviceCatalog(device, "/Books/Books.plist")).size(), 1u);
    const std::string cache = device.homeDir() + "/.cache/bookferry";
    EXPECT_TRUE(FileExists(cache + "/bookferry-PLANTED.lock"));
    struct stat folder;
    ASSERT_EQ(stat(cache.c_str(), &folder), 0);
    EXPECT_EQ(folder.st_mode & 0777, 0700u);
}

INSTANTIATE_TEST_SUITE_P(CatalogueLock, PlantedLockPath, testing::ValuesIn(kPlanted),
                         [](const testing::TestParamInfo<Planted>& test) { return test.param.name; });

// A lock that cannot be had is a failure: the edit it guards is not made without it.
TEST(CatalogueLock, LockThatCannotBeHadChangesNothing)
{
    struct LockCase {
        const char* behaviour;
        std::function<void(const std::string& cacheFolder)> spoil;
    };
    const LockCase cases[] = {
        {"the cache folder may be entered by others",
         [](const std::string& cache) {
             MakeFolders(cache);
             chmod(cache.c_str(), 0755);
         }},
        {"the cache folder is a link",
         [](const std::string& cache) {
             MakeFolders(cache + ".elsewhere");
             chmod((cache + ".elsewhere").c_str(), 0700);
             ASSERT_EQ(symlink((cache + ".elsewhere").c_str(), cache.c_str()), 0);
         }},
        {"a folder lies under the lock's name",
         [](const std::string& cache) {
             MakeFolders(cache + "/bookferry-SPOILT.lock");
             chmod(cache.c_str(), 0700);
         }},
    };
    for (const LockCase& row : cases) {
        SCOPED_TRACE(row.behaviour);
        DeviceFixture device;
        GiveSerialNumber(device, "SPOILT");
        TempFolder local;
        WriteFileBytes(local / "new.pdf", "%PDF new");
        const std::string cache = device.homeDir() + "/.cache/bookferry";
        row.spoil(cache);
        const auto before = TreeSnapshot(device.root());

        for (const std::vector<std::string>& arguments :
             {std::vector<std::string>{"-putfile", "-pcfile", local / "new.pdf"},
              std::vector<std::string>{"-delfile", "-iosfile", "/Books/none.pdf"}}) {
            const ToolRun run = device.Run(arguments, {{"XDG_RUNTIME_DIR", ""}});
            EXPECT_EQ(run.output,
                      kStatusLine + ("[ERROR] Failed to lock '" + cache + "/bookferry-SPOILT.lock' file.\n"));
            EXPECT_EQ(run.exitCode, 1);
            EXPECT_EQ(TreeSnapshot(device.root()), before);
        }
    }
}

}  // namespace
