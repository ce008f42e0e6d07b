// Runs on one device take turns at its catalogues whatever their environment and whoever runs
// them, through one lock file per device in the system's folder for locks. What another user puts
// under the lock's name can at worst make a run fail with a line that says so; never make it write
// without its turn.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <functional>
#include <optional>
#include <set>
#include <stdexcept>
#include <thread>

#include "book_device.h"
#include "platform/device_lock.h"

namespace {

const char kStatusLine[] = "[OK] iOS Status: IPOD_ERR_OK\n";
const uid_t kNobody = 65534;
// A user with no name, neither root nor nobody.
const uid_t kThirdUser = 65533;

// Removes what a test put into the shared folder for locks, whatever it is.
class Planted {
public:
    explicit Planted(std::string path) : path_(std::move(path)) { }
    ~Planted()
    {
        if (rmdir(path_.c_str()) != 0)
            unlink(path_.c_str());
    }
    Planted(const Planted&) = delete;
    Planted& operator=(const Planted&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// The environments a run may come from: the window's session, a terminal without a runtime folder,
// a cron job with another home and temporary folder.
std::map<std::string, std::string> EnvironmentOfRun(const DeviceFixture& device, int run)
{
    const std::string own = device.tempDir() + "/run" + std::to_string(run);
    MakeFolders(own + "/runtime");
    chmod(own.c_str(), 0777);
    chmod((own + "/runtime").c_str(), 0700);
    switch (run % 3) {
    case 0:
        return {{"XDG_RUNTIME_DIR", own + "/runtime"}};
    case 1:
        return {{"XDG_RUNTIME_DIR", ""}, {"HOME", own}, {"TMPDIR", own}};
    default:
        return {{"XDG_RUNTIME_DIR", ""}, {"HOME", ""}, {"XDG_CACHE_HOME", own}};
    }
}

// Uploads of new books and deletions of old ones on one device, all at once: without turns a run
// uploads its catalogue over the entries of the runs that read it before it. Every run ends well:
// one that opens the lock's file just as the run before it removes it tries again.
void RunConcurrently(int runs, bool asTwoUsers, const std::string& delayMs)
{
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
    if (asTwoUsers) {
        const std::string why = OpenToUnprivilegedRuns(device, local.path(), local / "new 0.pdf");
        if (!why.empty())
            GTEST_SKIP() << why;
    }

    std::vector<ToolRun> results(runs);
    std::vector<std::thread> threads;
    for (int i = 0; i < runs; ++i) {
        std::map<std::string, std::string> environment = EnvironmentOfRun(device, i);
        environment["QUAYLINK_DELAY_MS"] = delayMs;
        environment["QUAYLINK_ROOT"] = device.root();
        if (environment.count("TMPDIR") == 0)
            environment["TMPDIR"] = device.tempDir();
        const std::vector<std::string> arguments =
            i % 2 == 0
                ? std::vector<std::string>{"-putfile", "-pcfile", local / ("new " + std::to_string(i / 2) + ".pdf")}
                : std::vector<std::string>{"-delfile", "-iosfile", "/Books/OLD" + std::to_string(i / 2) + ".pdf"};
        const bool unprivileged = asTwoUsers && i % 4 >= 2;
        threads.emplace_back([&, i, arguments, environment, unprivileged] {
            results[i] = unprivileged
                             ? RunProgramUnprivileged(BookferryPath(), arguments, environment, device.workDir())
                             : RunProgramCapture(BookferryPath(), arguments, environment, device.workDir());
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    for (const ToolRun& run : results)
        EXPECT_EQ(run.exitCode, 0) << run.output;

    std::multiset<std::string> listed;
    for (const BookLine& line : ParseBookLines(device.Run({"-list"}).output)) {
        listed.insert(line.name);
        EXPECT_TRUE(FileExists(device.devicePath(line.devicePath))) << line;
    }
    EXPECT_EQ(listed, std::multiset<std::string>(expected.begin(), expected.end()));
    EXPECT_EQ(NewBookNames(device, "/Books").size(), static_cast<size_t>(runs / 2));
    EXPECT_EQ(CatalogBooks(LoadDeviceCatalog(device, "/Books/Books.plist")).size(), static_cast<size_t>(runs / 2));
}

TEST(CatalogueLock, ConcurrentRunsFromEveryEnvironmentKeepEveryChange)
{
    RunConcurrently(20, false, "5");
}

TEST(CatalogueLock, ConcurrentRunsOfTwoUsersKeepEveryChange)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "only root can run bookferry as another user";
    RunConcurrently(20, true, "5");
}

// Hundreds of short turns, one after the other without a pause: the lock's file is removed and made
// again hundreds of times while other runs open it.
TEST(CatalogueLock, HundredsOfConcurrentRunsAllEndWell)
{
    RunConcurrently(300, false, "0");
}

bool StillRunning(const RunningProgram& program)
{
    int status;
    return waitpid(program.pid, &status, WNOHANG) == 0;
}

// A run waits for the lock of its own device only, named by the device's serial number, and
// removes the lock's file when it is done.
TEST(CatalogueLock, EachDeviceHasALockOfItsOwn)
{
    DeviceFixture first;
    DeviceFixture second;
    const std::string firstSerial = UniqueSerial("1");
    GiveSerialNumber(first, firstSerial);
    WriteFileBytes(second.root() + "/.device-info", "SerialNumber=" + UniqueSerial("B/../x y") + "\n");
    TempFolder local;
    WriteFileBytes(local / "new.pdf", "%PDF new");
    std::optional<HeldDeviceLock> held;
    held.emplace(firstSerial);

    const ToolRun other = second.Run({"-putfile", "-pcfile", local / "new.pdf"});
    EXPECT_EQ(other.output, kStatusLine);
    EXPECT_FALSE(
        FileExists(DeviceLockFolder() + "/bookferry-TEST-B%2F..%2Fx%20y-" + std::to_string(getpid()) + ".lock"))
        << "a run removes its lock's file when it is done";

    RunningProgram waiting = StartProgram(BookferryPath(), {"-putfile", "-pcfile", local / "new.pdf"},
                                          {{"QUAYLINK_ROOT", first.root()}, {"TMPDIR", first.tempDir()}});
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
    EXPECT_FALSE(FileExists(DeviceLockPath(firstSerial)));
}

// Where the lock lies does not follow the environment: folders the environment names, however
// another user laid them out, are neither used nor needed.
TEST(CatalogueLock, TheEnvironmentDoesNotMoveTheLock)
{
    DeviceFixture device;
    const std::string serial = UniqueSerial("environment");
    GiveSerialNumber(device, serial);
    TempFolder local;
    WriteFileBytes(local / "new.pdf", "%PDF new");
    TempFolder shared;
    chmod(shared.path().c_str(), 0777);
    MakeFolders(shared / "elsewhere");
    ASSERT_EQ(symlink((shared / "elsewhere").c_str(), (shared / "bookferry").c_str()), 0);
    const auto sharedBefore = TreeSnapshot(shared.path());
    std::optional<HeldDeviceLock> held;
    held.emplace(serial);

    RunningProgram waiting = StartProgram(BookferryPath(), {"-putfile", "-pcfile", local / "new.pdf"},
                                          {{"QUAYLINK_ROOT", device.root()},
                                           {"TMPDIR", device.tempDir()},
                                           {"XDG_RUNTIME_DIR", shared.path()},
                                           {"XDG_CACHE_HOME", shared.path()},
                                           {"HOME", shared.path()}});
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_TRUE(StillRunning(waiting)) << "the run took a lock of its environment's";
    held.reset();
    std::string line;
    while (ReadLine(waiting, line, 20000)) { }
    EXPECT_EQ(WaitProgram(waiting), 0);
    EXPECT_EQ(NewBookNames(device, "/Books").size(), 1u);
    EXPECT_EQ(TreeSnapshot(shared.path()), sharedBefore);
}

// A run whose lock file another user removes while it works cannot be sure that no other run
// read the catalogue meanwhile: it changes nothing, and says so.
TEST(CatalogueLock, ARunWhoseLockIsTakenAwayChangesNothing)
{
    DeviceFixture device;
    const std::string serial = UniqueSerial("taken-away");
    GiveSerialNumber(device, serial);
    WriteFileBytes(device.devicePath("/Books/OLD.pdf"), "%PDF old");
    SaveDeviceCatalog(device, "/Books/Books.plist", CatalogOf({BookEntryOf("Old", "OLD.pdf", "OLD")}));
    WriteFileBytes(device.workDir() + "/new.pdf", std::string(12 * 1024 * 1024, 'n'));
    const auto before = TreeSnapshot(device.root());

    // The book is copied slowly, block by block: time enough to take the lock away meanwhile.
    RunningProgram run =
        StartProgram(BookferryPath(), {"-debug", "-putfile", "-pcfile", device.workDir() + "/new.pdf"},
                     {{"QUAYLINK_ROOT", device.root()}, {"TMPDIR", device.tempDir()}, {"QUAYLINK_DELAY_MS", "300"}});
    std::string line, output;
    bool takenAway = false;
    while (ReadLine(run, line, 20000)) {
        output += line + "\n";
        if (!takenAway && line.rfind("ProgressProc: [1] [0] \"/Books/.bookferry-partial/", 0) == 0)
            takenAway = unlink(DeviceLockPath(serial).c_str()) == 0;
    }
    ASSERT_TRUE(takenAway) << output;
    EXPECT_EQ(WaitProgram(run), 1);
    EXPECT_TRUE(HasLine(output, "[ERROR] The device's lock was taken away: '/Books/Books.plist' was not changed."))
        << output;
    EXPECT_EQ(TreeSnapshot(device.root()), before);
}

struct PlantedCase {
    const char* behaviour;
    // Puts something under the lock's name in the folder for locks. `elsewhere` is a folder of the
    // test's own; `beside` a free name in the folder for locks, since a hard link cannot leave its
    // file system and TMPDIR may be another one.
    std::function<void(const std::string& lockPath, const std::string& elsewhere, const std::string& beside)> plant;
};

// What another user may put under the lock's name: a run that cannot be sure of its turn fails
// with the line the window looks for, and changes nothing on the device.
TEST(CatalogueLock, ALockThatCannotBeHadChangesNothing)
{
    const PlantedCase cases[] = {
        {"a folder", [](const std::string& lock, const std::string&,
                        const std::string&) { ASSERT_EQ(mkdir(lock.c_str(), 0755), 0); }},
        {"a link to a file",
         [](const std::string& lock, const std::string& elsewhere, const std::string&) {
             WriteFileBytes(elsewhere + "/target", "");
             ASSERT_EQ(symlink((elsewhere + "/target").c_str(), lock.c_str()), 0);
         }},
        {"a FIFO", [](const std::string& lock, const std::string&,
                      const std::string&) { ASSERT_EQ(mkfifo(lock.c_str(), 0666), 0); }},
        {"a hard link to another file",
         [](const std::string& lock, const std::string&, const std::string& beside) {
             WriteFileBytes(beside, "mine");
             ASSERT_EQ(link(beside.c_str(), lock.c_str()), 0);
         }},
    };
    for (const PlantedCase& row : cases) {
        SCOPED_TRACE(row.behaviour);
        DeviceFixture device;
        const std::string serial = UniqueSerial("planted");
        GiveSerialNumber(device, serial);
        TempFolder local;
        WriteFileBytes(local / "new.pdf", "%PDF new");
        WriteFileBytes(device.devicePath("/Books/OLD.pdf"), "%PDF old");
        SaveDeviceCatalog(device, "/Books/Books.plist", CatalogOf({BookEntryOf("Old", "OLD.pdf", "OLD")}));
        const Planted planted(DeviceLockPath(serial));
        const Planted beside(DeviceLockPath(serial) + ".other");
        TempFolder elsewhere;
        row.plant(planted.path(), elsewhere.path(), beside.path());
        const auto before = TreeSnapshot(device.root());

        for (const std::vector<std::string>& arguments :
             {std::vector<std::string>{"-putfile", "-pcfile", local / "new.pdf"},
              std::vector<std::string>{"-delfile", "-iosfile", "/Books/OLD.pdf"}}) {
            const ToolRun run = device.Run(arguments);
            EXPECT_EQ(run.output, kStatusLine + ("[ERROR] Failed to lock '" + planted.path() + "' file.\n"));
            EXPECT_EQ(run.exitCode, 1);
            EXPECT_EQ(TreeSnapshot(device.root()), before);
        }
    }
}

// Another user's lock file is as good as one's own, unless they made it so that no one else may
// open it: then the run fails, saying so.
TEST(CatalogueLock, AnotherUsersLockFile)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "only root can make a file another user's";
    for (const bool openToAll : {true, false}) {
        SCOPED_TRACE(openToAll ? "readable by all" : "readable by its owner alone");
        DeviceFixture device;
        const std::string serial = UniqueSerial(openToAll ? "theirs" : "closed");
        GiveSerialNumber(device, serial);
        TempFolder local;
        WriteFileBytes(local / "new.pdf", "%PDF new");
        const std::string why = OpenToUnprivilegedRuns(device, local.path(), local / "new.pdf");
        if (!why.empty())
            GTEST_SKIP() << why;
        const Planted planted(DeviceLockPath(serial));
        WriteFileBytes(planted.path(), "");
        ASSERT_EQ(chmod(planted.path().c_str(), openToAll ? 0644 : 0600), 0);

        const ToolRun run =
            RunProgramUnprivileged(BookferryPath(), {"-putfile", "-pcfile", local / "new.pdf"},
                                   {{"QUAYLINK_ROOT", device.root()}, {"TMPDIR", device.tempDir()}}, device.workDir());
        if (openToAll) {
            EXPECT_EQ(run.output, kStatusLine);
            EXPECT_EQ(run.exitCode, 0);
            EXPECT_EQ(NewBookNames(device, "/Books").size(), 1u);
        } else {
            EXPECT_EQ(run.output, kStatusLine + ("[ERROR] Failed to lock '" + planted.path() + "' file.\n"));
            EXPECT_EQ(run.exitCode, 1);
            EXPECT_TRUE(NewBookNames(device, "/Books").empty());
        }
    }
}

// Another user makes the device's lock file before a run starts, and tries to remove it while the
// run is at work, just before a second run starts: whatever they do, both runs keep their change,
// and no entry stands without its book.
TEST(CatalogueLock, ALockFileItsMakerRemovesMidRunCostsNoChange)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "only root can act as another user";
    for (const bool deletion : {false, true}) {
        SCOPED_TRACE(deletion ? "a deletion at work" : "an upload at work");
        DeviceFixture device;
        const std::string serial = UniqueSerial(deletion ? "removed-deletion" : "removed-upload");
        GiveSerialNumber(device, serial);
        WriteFileBytes(device.devicePath("/Books/OLD.pdf"), "%PDF old");
        SaveDeviceCatalog(device, "/Books/Books.plist", CatalogOf({BookEntryOf("Old", "OLD.pdf", "OLD")}));
        TempFolder local;
        WriteFileBytes(local / "first.pdf", std::string(12 * 1024 * 1024, 'f'));
        WriteFileBytes(local / "second.pdf", "%PDF second");
        const Planted planted(DeviceLockPath(serial));
        const ChildResult made = RunInChild(
            [&planted] { return open(planted.path().c_str(), O_RDONLY | O_CREAT | O_EXCL, 0644) >= 0 ? 0 : 1; }, true);
        if (!made.ran || made.exitCode != 0)
            GTEST_SKIP() << "the user \"nobody\" cannot make a file in " << DeviceLockFolder();

        // Each copied block waits: the first run is long at work on the device.
        const std::vector<std::string> first =
            deletion ? std::vector<std::string>{"-debug", "-delfile", "-iosfile", "/Books/OLD.pdf"}
                     : std::vector<std::string>{"-debug", "-putfile", "-pcfile", local / "first.pdf"};
        RunningProgram run = StartProgram(
            BookferryPath(), first,
            {{"QUAYLINK_ROOT", device.root()}, {"TMPDIR", device.tempDir()}, {"QUAYLINK_DELAY_MS", "300"}});
        std::string line, output;
        std::optional<std::thread> second;
        ToolRun secondRun{};
        bool removed = false;
        while (ReadLine(run, line, 20000)) {
            output += line + "\n";
            if (!second && line.rfind("ProgressProc: [1] [0] ", 0) == 0) {
                removed =
                    RunInChild([&planted] { return unlink(planted.path().c_str()) == 0 ? 0 : 1; }, true).exitCode == 0;
                second.emplace([&device, &local, &secondRun] {
                    secondRun = device.Run({"-putfile", "-pcfile", local / "second.pdf"});
                });
            }
        }
        EXPECT_EQ(WaitProgram(run), 0) << output;
        ASSERT_TRUE(second) << output;
        second->join();
        EXPECT_EQ(secondRun.exitCode, 0) << secondRun.output;
        EXPECT_FALSE(removed) << "a run at work held a lock file another user could remove";
        const std::multiset<std::string> expected =
            deletion ? std::multiset<std::string>{"second"} : std::multiset<std::string>{"Old", "first", "second"};
        EXPECT_EQ(CataloguedTitles(device), expected);
    }
}

struct ForeignEntryCase {
    const char* behaviour;
    bool runAsNobody;
    // Puts an entry of another user's under the lock's name.
    std::function<void(const std::string& lockPath)> plant;
};

// While an entry of another user stands under the lock's name, a run waits: that user could remove
// it at any moment. Once it is gone, the run goes ahead.
TEST(CatalogueLock, ARunWaitsWhileAnotherUsersEntryHasTheLocksName)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "only root can make an entry another user's";
    const ForeignEntryCase cases[] = {
        {"a file of a third user, a run of nobody", true,
         [](const std::string& lock) {
             WriteFileBytes(lock, "");
             ASSERT_EQ(chown(lock.c_str(), kThirdUser, kThirdUser), 0);
         }},
        {"a folder of nobody, a run of root", false,
         [](const std::string& lock) {
             ASSERT_EQ(mkdir(lock.c_str(), 0755), 0);
             ASSERT_EQ(chown(lock.c_str(), kNobody, kNobody), 0);
         }},
    };
    for (const ForeignEntryCase& row : cases) {
        SCOPED_TRACE(row.behaviour);
        DeviceFixture device;
        const std::string serial = UniqueSerial("foreign");
        GiveSerialNumber(device, serial);
        TempFolder local;
        WriteFileBytes(local / "new.pdf", "%PDF new");
        const std::string why = OpenToUnprivilegedRuns(device, local.path(), local / "new.pdf");
        if (!why.empty())
            GTEST_SKIP() << why;
        std::optional<Planted> planted;
        planted.emplace(DeviceLockPath(serial));
        row.plant(planted->path());

        std::atomic<bool> ended{false};
        ToolRun result{};
        std::thread waiting([&] {
            const std::vector<std::string> arguments = {"-putfile", "-pcfile", local / "new.pdf"};
            const std::map<std::string, std::string> environment = {{"QUAYLINK_ROOT", device.root()},
                                                                    {"TMPDIR", device.tempDir()}};
            result = row.runAsNobody ? RunProgramUnprivileged(BookferryPath(), arguments, environment, device.workDir())
                                     : RunProgramCapture(BookferryPath(), arguments, environment, device.workDir());
            ended = true;
        });
        // However slow the machine, the run cannot end while the entry stands: the pause only gives
        // it time to reach the lock.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        EXPECT_FALSE(ended) << "a run went ahead with another user's lock file";
        EXPECT_TRUE(NewBookNames(device, "/Books").empty());
        planted.reset();
        waiting.join();
        EXPECT_EQ(result.exitCode, 0) << result.output;
        EXPECT_EQ(CataloguedTitles(device), std::multiset<std::string>{"new"});
    }
}

// Without a usable temporary folder a run cannot read the device's serial number, which names the
// lock: it must not take another. An upload or a deletion refuses before it touches anything, and
// a list beside an upload leaves that upload's partial book alone. Each says which folder failed it.
TEST(CatalogueLock, RunsThatCannotTellTheirDeviceTouchNothing)
{
    DeviceFixture device;
    GiveSerialNumber(device, UniqueSerial("unusable-temp"));
    WriteFileBytes(device.devicePath("/Books/OLD.pdf"), "%PDF old");
    SaveDeviceCatalog(device, "/Books/Books.plist", CatalogOf({BookEntryOf("Old", "OLD.pdf", "OLD")}));
    TempFolder local;
    WriteFileBytes(local / "big.pdf", std::string(12 * 1024 * 1024, 'b'));
    WriteFileBytes(local / "small.pdf", "%PDF small");
    WriteFileBytes(local / "a file", "");
    const struct {
        std::string path;
        int errorCode;
    } unusableTemps[] = {{local / "missing", ENOENT}, {local / "a file", ENOTDIR}};

    RunningProgram upload =
        StartProgram(BookferryPath(), {"-debug", "-putfile", "-pcfile", local / "big.pdf"},
                     {{"QUAYLINK_ROOT", device.root()}, {"TMPDIR", device.tempDir()}, {"QUAYLINK_DELAY_MS", "500"}});
    std::string line, output;
    bool copying = false;
    while (ReadLine(upload, line, 20000)) {
        output += line + "\n";
        if (copying || line.rfind("ProgressProc: [1] [0] \"/Books/.bookferry-partial/", 0) != 0)
            continue;
        copying = true;
        for (const auto& temp : unusableTemps) {
            SCOPED_TRACE("TMPDIR " + temp.path);
            const std::string failure = "[ERROR] Failed to make a temporary file in '" + temp.path +
                                        "' folder, ErrorCode = " + std::to_string(temp.errorCode) + ".\n";
            const ToolRun list = device.Run({"-list"}, {{"TMPDIR", temp.path}});
            EXPECT_EQ(list.exitCode, 1);
            EXPECT_EQ(list.output, kStatusLine + failure + "[ERROR] Failed to load '/Books/Books.plist' file.\n");
            for (const std::vector<std::string>& arguments :
                 {std::vector<std::string>{"-putfile", "-pcfile", local / "small.pdf"},
                  std::vector<std::string>{"-delfile", "-iosfile", "/Books/OLD.pdf"}}) {
                const ToolRun run = device.Run(arguments, {{"TMPDIR", temp.path}});
                EXPECT_EQ(run.output, kStatusLine + failure + "[ERROR] The device's serial number cannot be read.\n");
                EXPECT_EQ(run.exitCode, 1);
            }
        }
    }
    EXPECT_TRUE(copying) << output;
    EXPECT_EQ(WaitProgram(upload), 0) << output;
    EXPECT_EQ(CataloguedTitles(device), (std::multiset<std::string>{"Old", "big"}));
}

// The folder of the locks is taken only when no other user can change it anywhere on its path.
TEST(CatalogueLock, FolderOthersCanChangeIsRefused)
{
    TempFolder base;
    const int baseFd = OpenSafeFolder(base.path());
    if (baseFd < 0)
        GTEST_SKIP() << "the temporary folder " << base.path() << " lies where other users may change it";
    close(baseFd);
    MakeFolders(base / "open/inside");
    MakeFolders(base / "sticky/inside");
    MakeFolders(base / "real");
    chmod((base / "open").c_str(), 0777);
    chmod((base / "sticky").c_str(), 01777);
    ASSERT_EQ(symlink((base / "real").c_str(), (base / "link").c_str()), 0);
    const struct {
        std::string path;
        bool safe;
    } rows[] = {
        {base / "real", true},         {base / "sticky/inside", true}, {base / "open", false},
        {base / "open/inside", false}, {base / "link", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.path);
        const int fd = OpenSafeFolder(row.path);
        EXPECT_EQ(fd >= 0, row.safe);
        if (fd >= 0)
            close(fd);
    }
    if (geteuid() == 0) {
        MakeFolders(base / "theirs");
        ASSERT_EQ(chown((base / "theirs").c_str(), kNobody, kNobody), 0);
        EXPECT_LT(OpenSafeFolder(base / "theirs"), 0);
    }
}

}  // namespace
