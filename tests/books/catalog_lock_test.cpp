// Runs on one computer take turns at the catalogues, through a lock of the user's own.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <set>
#include <thread>

#include "book_device.h"

namespace {

const char kStatusLine[] = "[OK] iOS Status: IPOD_ERR_OK\n";

// Each run reads the catalogue, copies its book and uploads the catalogue again; without turns
// a run uploads over the entries of the runs that read the catalogue before it.
TEST(CatalogueLock, ConcurrentUploadsKeepEveryEntry)
{
    const int runs = 20;
    const std::pair<const char*, bool> lockPlaces[] = {
        {"lock in the runtime folder", true},
        {"lock in the temporary folder", false},
    };
    for (const auto& [behaviour, inRuntimeFolder] : lockPlaces) {
        SCOPED_TRACE(behaviour);
        DeviceFixture device;
        TempFolder local;
        std::map<std::string, std::string> environment = {{"QUAYLINK_DELAY_MS", "5"}};
        if (!inRuntimeFolder)
            environment["XDG_RUNTIME_DIR"] = "";
        std::set<std::string> titles;
        for (int i = 0; i < runs; ++i) {
            const std::string title = "book " + std::to_string(i);
            WriteFileBytes(local / (title + ".pdf"), "%PDF " + title);
            titles.insert(title);
        }

        std::vector<ToolRun> results(runs);
        std::vector<std::thread> threads;
        for (int i = 0; i < runs; ++i)
            threads.emplace_back([&, i] {
                results[i] =
                    device.Run({"-putfile", "-pcfile", local / ("book " + std::to_string(i) + ".pdf")}, environment);
            });
        for (std::thread& thread : threads)
            thread.join();
        for (const ToolRun& run : results) {
            EXPECT_EQ(run.output, kStatusLine);
            EXPECT_EQ(run.exitCode, 0);
        }

        const ToolRun list = device.Run({"-list"});
        std::multiset<std::string> listed;
        for (const BookLine& line : ParseBookLines(list.output))
            listed.insert(line.name);
        EXPECT_EQ(listed, std::multiset<std::string>(titles.begin(), titles.end())) << list.output;
        EXPECT_EQ(NewBookNames(device, "/Books").size(), static_cast<size_t>(runs));
    }
}

// A lock that cannot be had is a failure: the edit it guards is not made without it.
TEST(CatalogueLock, LockThatCannotBeHadChangesNothing)
{
    struct LockCase {
        const char* behaviour;
        bool runtimeFolderMissing;  // else the lock lies in the temporary folder
        const char* inTheWay;       // what lies under the lock's name there: "link", "folder", "other user's"
    };
    const LockCase cases[] = {
        {"the runtime folder is missing", true, ""},
        {"a link lies under the lock's name", false, "link"},
        {"a folder lies under the lock's name", false, "folder"},
        {"another user's file lies under the lock's name", false, "other user's"},
    };
    for (const LockCase& row : cases) {
        SCOPED_TRACE(row.behaviour);
        DeviceFixture device;
        TempFolder local;
        WriteFileBytes(local / "new.pdf", "%PDF new");
        std::map<std::string, std::string> environment;
        std::string lock;
        if (row.runtimeFolderMissing) {
            environment["XDG_RUNTIME_DIR"] = device.runtimeDir() + "/missing";
            lock = device.runtimeDir() + "/missing/bookferry.lock";
        } else {
            environment["XDG_RUNTIME_DIR"] = "";
            lock = device.tempDir() + "/bookferry-" + std::to_string(geteuid()) + ".lock";
        }
        const std::string inTheWay = row.inTheWay;
        if (inTheWay == "link") {
            WriteFileBytes(local / "target", "");
            ASSERT_EQ(symlink((local / "target").c_str(), lock.c_str()), 0);
        } else if (inTheWay == "folder") {
            MakeFolders(lock);
        } else if (inTheWay == "other user's") {
            if (geteuid() != 0) {
                std::printf("row \"other user's\" passed over: only root can give a file to another user\n");
                continue;
            }
            WriteFileBytes(lock, "");
            ASSERT_EQ(chown(lock.c_str(), 65534, 65534), 0);
        }
        const auto before = TreeSnapshot(device.root());

        for (const std::vector<std::string>& arguments :
             {std::vector<std::string>{"-putfile", "-pcfile", local / "new.pdf"},
              std::vector<std::string>{"-delfile", "-iosfile", "/Books/none.pdf"}}) {
            const ToolRun run = device.Run(arguments, environment);
            EXPECT_EQ(run.output, kStatusLine + ("[ERROR] Failed to lock '" + lock + "' file.\n"));
            EXPECT_EQ(run.exitCode, 1);
            EXPECT_EQ(TreeSnapshot(device.root()), before);
        }
    }
}

}  // namespace
