// A run that is asked to stop (SIGTERM from the window, SIGINT or SIGHUP from a terminal) stops at
// once, in the middle of a copy, of 7-Zip's unpacking, of packing a book or of waiting for the
// device's lock: it takes back the partial copy it was writing, on the device and beside the
// target, releases its lock, ends 7-Zip, and says it was cancelled. The copies here would run for a
// minute or more; the book never arrives.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <optional>
#include <thread>

#include "book_device.h"

namespace {

const char kCancelled[] = "[ERROR] Cancelled.";

// What a run printed to its end, and how it ended.
struct EndedRun {
    int exitCode;
    std::string output;
};

// Sends the signal once the run printed a line that begins with `cue` (with -debug, every line
// arrives at once), then reads it to its end.
EndedRun SignalAt(RunningProgram& run, const std::string& cue, int signal)
{
    EndedRun ended{-1, ""};
    std::string line;
    bool signalled = false;
    while (ReadLine(run, line, 60000)) {
        ended.output += line + "\n";
        if (!signalled && line.rfind(cue, 0) == 0) {
            kill(run.pid, signal);
            signalled = true;
        }
    }
    ended.exitCode = WaitProgram(run);
    EXPECT_TRUE(signalled) << "never saw " << cue << " in:\n" << ended.output;
    return ended;
}

std::map<std::string, std::string> SlowDevice(const DeviceFixture& device)
{
    return {{"QUAYLINK_ROOT", device.root()}, {"TMPDIR", device.tempDir()}, {"QUAYLINK_DELAY_MS", "500"}};
}

void ExpectCancelled(const EndedRun& run)
{
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_TRUE(HasLine(run.output, kCancelled)) << run.output;
}

// The device as it was, and the next run goes ahead at once: the lock was released.
void ExpectDeviceUnchanged(const DeviceFixture& device, const std::map<std::string, std::string>& before)
{
    EXPECT_EQ(TreeSnapshot(device.root()), before);
    EXPECT_EQ(FolderNames(device.tempDir()), std::vector<std::string>{});
    WriteFileBytes(device.workDir() + "/next.pdf", "%PDF next");
    EXPECT_EQ(device.Run({"-putfile", "-pcfile", device.workDir() + "/next.pdf"}).exitCode, 0);
}

TEST(CancelledRuns, AnUploadStopsInTheMiddleOfItsCopy)
{
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        for (const std::string book : {"big.pdf", "big.epub"}) {
            SCOPED_TRACE(std::string(strsignal(signal)) + ", " + book);
            DeviceFixture device;
            WriteFileBytes(device.devicePath("/Books/00000000000000AA.pdf"), "%PDF old");
            SaveDeviceCatalog(device, "/Books/Books.plist",
                              CatalogOf({BookEntryOf("Old", "00000000000000AA.pdf", "AA")}));
            const std::string local = device.workDir() + "/" + book;
            const std::string chapter(64 * 1024 * 1024, 'c');
            if (book == "big.pdf")
                WriteFileBytes(local, chapter);
            else
                MakeEpub(local, {{"mimetype", "application/epub+zip"}, {"OEBPS/big.xhtml", chapter}});
            const auto before = TreeSnapshot(device.root());

            RunningProgram run =
                StartProgram(BookferryPath(), {"-debug", "-putfile", "-pcfile", local}, SlowDevice(device));
            // The second report of the copy comes after its first block.
            const EndedRun ended = SignalAt(run, "ProgressProc: [1] [6] \"/Books/.bookferry-partial/", signal);
            ExpectCancelled(ended);
            ExpectDeviceUnchanged(device, before);
        }
    }
}

// Its backup made, its catalogue on the way: the backup goes again, and that day's earlier one
// stays as it was.
TEST(CancelledRuns, AnUploadStoppedWhileItsCatalogueGoesUpLeavesNoBackup)
{
    DeviceFixture device;
    WriteFileBytes(device.devicePath("/Books/00000000000000AA.pdf"), "%PDF old");
    SaveDeviceCatalog(device, "/Books/Books.plist", CatalogOf({BookEntryOf("Old", "00000000000000AA.pdf", "AA")}));
    WriteFileBytes(device.devicePath("/Books/" + BackupNameAt("Books.plist", std::time(nullptr))), "earlier today");
    WriteFileBytes(device.workDir() + "/new.pdf", "%PDF new");
    const auto before = TreeSnapshot(device.root());

    RunningProgram run = StartProgram(BookferryPath(), {"-debug", "-putfile", "-pcfile", device.workDir() + "/new.pdf"},
                                      SlowDevice(device));
    const EndedRun ended = SignalAt(run, "ProgressProc: [1] [0] \"/Books/Books.plist\"", SIGTERM);
    ExpectCancelled(ended);
    ExpectDeviceUnchanged(device, before);
}

TEST(CancelledRuns, ADownloadStopsInTheMiddleOfItsCopyAndLeavesNothingBesideItsTarget)
{
    DeviceFixture device;
    WriteFileBytes(device.devicePath("/Books/00000000000000AA.pdf"), std::string(64 * 1024 * 1024, 'p'));
    TempFolder target;
    WriteFileBytes(target / "mine.txt", "the user's");

    RunningProgram run =
        StartProgram(BookferryPath(),
                     {"-debug", "-getfile", "-iosfile", "/Books/00000000000000AA.pdf", "-pcfile", target / "Book.pdf"},
                     SlowDevice(device));
    const EndedRun ended = SignalAt(run, "ProgressProc: [1] [6] ", SIGTERM);
    ExpectCancelled(ended);
    EXPECT_EQ(FolderNames(target.path()), std::vector<std::string>{"mine.txt"});
    EXPECT_EQ(FolderNames(device.tempDir()), std::vector<std::string>{});
}

// libzip writes the archive beside the target under a name of its own; a cancel stops it there.
TEST(CancelledRuns, PackingABookStopsAndLeavesNothingBesideItsTarget)
{
    DeviceFixture device;
    const std::string book = "/Books/00000000000000BB.epub";
    MakeFolders(device.devicePath(book + "/OEBPS"));
    WriteFileBytes(device.devicePath(book + "/mimetype"), "application/epub+zip");
    // Pictures do not shrink: packing them takes a while.
    std::string pictures(64 * 1024 * 1024, '\0');
    FILE* random = std::fopen("/dev/urandom", "rb");
    ASSERT_NE(random, nullptr);
    ASSERT_EQ(std::fread(pictures.data(), 1, pictures.size(), random), pictures.size());
    std::fclose(random);
    WriteFileBytes(device.devicePath(book + "/OEBPS/pictures.bin"), pictures);
    TempFolder target;

    RunningProgram run = StartProgram(BookferryPath(), {"-getfile", "-iosfile", book, "-pcfile", target / "Book.epub"},
                                      {{"QUAYLINK_ROOT", device.root()}, {"TMPDIR", device.tempDir()}});
    bool packing = false;
    for (int wait = 0; wait < 60000 && !packing; ++wait) {
        for (const std::string& name : FolderNames(target.path()))
            packing = packing || (name.rfind(".bookferry-", 0) == 0 && !FolderNames(target / name).empty());
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(packing) << "the archive was never begun";
    kill(run.pid, SIGTERM);
    std::string line, output;
    while (ReadLine(run, line, 60000))
        output += line + "\n";
    ExpectCancelled({WaitProgram(run), output});
    EXPECT_EQ(FolderNames(target.path()), std::vector<std::string>{});
    EXPECT_EQ(FolderNames(device.tempDir()), std::vector<std::string>{});
}

// Whether a process is gone, or left only as a zombie for its new parent to reap.
bool ProcessEnded(pid_t pid)
{
    const std::string stat = FileExists("/proc/" + std::to_string(pid) + "/stat")
                                 ? ReadFileBytes("/proc/" + std::to_string(pid) + "/stat")
                                 : "";
    const size_t state = stat.rfind(") ");
    return stat.empty() || (state != std::string::npos && (stat[state + 2] == 'Z' || stat[state + 2] == 'X'));
}

// A 7-Zip that never ends on its own, beside a copy of bookferry: it tells the test its process id.
class EndlessSevenZip {
public:
    EndlessSevenZip()
    {
        program_.InstallPlugin(ProgramFolder() + "/quaylink.so");
        const std::string script = program_.folder() + "/7z";
        WriteFileBytes(script, "#!/bin/sh\necho $$ > \"$SEVEN_ZIP_PID_FILE\"\nexec sleep 600\n");
        chmod(script.c_str(), 0755);
    }
    const std::string& program() const { return program_.program(); }

private:
    ProgramCopy program_;
};

// 7-Zip does not hear the signal sent to bookferry: bookferry ends it, and a bookferry that is
// killed outright takes it along.
TEST(CancelledRuns, UnpackingStopsAndEnds7Zip)
{
    for (const int signal : {SIGTERM, SIGKILL}) {
        SCOPED_TRACE(strsignal(signal));
        const EndlessSevenZip sevenZip;
        DeviceFixture device;
        WriteFileBytes(device.workDir() + "/book.epub", "an archive 7-Zip never gets to");
        const std::string pidFile = device.workDir() + "/7z.pid";
        const auto before = TreeSnapshot(device.root());

        RunningProgram run = StartProgram(
            sevenZip.program(), {"-putfile", "-pcfile", device.workDir() + "/book.epub"},
            {{"QUAYLINK_ROOT", device.root()}, {"TMPDIR", device.tempDir()}, {"SEVEN_ZIP_PID_FILE", pidFile}});
        std::string pidText;
        for (int wait = 0; wait < 20000 && (pidText.empty() || pidText.back() != '\n'); ++wait) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            if (FileExists(pidFile))
                pidText = ReadFileBytes(pidFile);
        }
        ASSERT_FALSE(pidText.empty()) << "7-Zip never started";
        const pid_t sevenZipPid = std::stoi(pidText);
        kill(run.pid, signal);
        std::string line, output;
        while (ReadLine(run, line, 60000))
            output += line + "\n";
        const int exitCode = WaitProgram(run);
        for (int wait = 0; wait < 20000 && !ProcessEnded(sevenZipPid); ++wait)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        EXPECT_TRUE(ProcessEnded(sevenZipPid)) << "7-Zip is still running";
        EXPECT_EQ(TreeSnapshot(device.root()), before);
        if (signal == SIGKILL) {
            EXPECT_EQ(exitCode, -1);
            // The next run on the device removes the killed run's work folder and lock file.
            WriteFileBytes(device.workDir() + "/next.pdf", "%PDF next");
            EXPECT_EQ(device.Run({"-putfile", "-pcfile", device.workDir() + "/next.pdf"}).exitCode, 0);
            EXPECT_EQ(NewBookNames(device, "/Books").size(), 1u);
            EXPECT_EQ(PartialBookNames(device, "/Books"), std::vector<std::string>{});
        } else {
            ExpectCancelled({exitCode, output});
        }
        EXPECT_EQ(FolderNames(device.tempDir()), std::vector<std::string>{});
    }
}

// A run waiting for another run's turn at the device gives up its wait.
TEST(CancelledRuns, AWaitForTheLockEnds)
{
    DeviceFixture device;
    const std::string serial = UniqueSerial("cancelled-wait");
    GiveSerialNumber(device, serial);
    WriteFileBytes(device.workDir() + "/new.pdf", "%PDF new");
    const auto before = TreeSnapshot(device.root());
    std::optional<HeldDeviceLock> held;
    held.emplace(serial);

    RunningProgram run = StartProgram(BookferryPath(), {"-debug", "-putfile", "-pcfile", device.workDir() + "/new.pdf"},
                                      {{"QUAYLINK_ROOT", device.root()}, {"TMPDIR", device.tempDir()}});
    // The device's serial number, which names the lock, is the last thing a run asks before it waits.
    const EndedRun ended = SignalAt(run, "LogProc: [1] [3] \"ShowInfo", SIGTERM);
    ExpectCancelled(ended);
    held.reset();
    ExpectDeviceUnchanged(device, before);
}

}  // namespace
