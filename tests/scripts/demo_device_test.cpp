// scripts/demo-device empties a folder only when it made it: anything else there is left as it
// was, and a demo device it made is made afresh.
#include <gtest/gtest.h>

#include <unistd.h>

#include <functional>
#include <string>

#include "child_process.h"
#include "test_files.h"

namespace {

ToolRun MakeDemoDevice(const std::string& folder)
{
    return RunProgramCapture(DEMO_DEVICE_SCRIPT, {folder, PROGRAM_FOLDER});
}

TEST(DemoDevice, LeavesWhatItDidNotMakeAlone)
{
    struct Case {
        const char* behaviour;
        // Gets the parent as well as the path, so that a case can put things beside the device
        // folder, as the link's target needs. Nothing exists at the path until this has run.
        std::function<void(const TempFolder& parent, const std::string& path)> make;
    };
    const Case cases[] = {
        {"a folder holding a file",
         [](const TempFolder&, const std::string& path) {
             MakeFolders(path + "/Books");
             WriteFileBytes(path + "/notes.txt", "my notes");
         }},
        {"a folder holding a hidden file",
         [](const TempFolder&, const std::string& path) {
             MakeFolders(path);
             WriteFileBytes(path + "/.profile", "mine");
         }},
        {"a file", [](const TempFolder&, const std::string& path) { WriteFileBytes(path, "not a folder"); }},
        {"a link to a folder",
         [](const TempFolder& parent, const std::string& path) {
             MakeFolders(parent / "elsewhere");
             WriteFileBytes(parent / "elsewhere/keep.txt", "keep");
             ASSERT_EQ(symlink((parent / "elsewhere").c_str(), path.c_str()), 0);
         }},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.behaviour);
        const TempFolder parent;
        const std::string device = parent / "device";
        row.make(parent, device);
        // The snapshot covers the parent, not just the device path, so a change to "elsewhere"
        // behind the link would show too.
        const auto before = TreeSnapshot(parent.path());

        const ToolRun run = MakeDemoDevice(device);

        EXPECT_EQ(run.exitCode, 1) << run.errors;
        // The exit code alone could come from some other failure; the message shows that the
        // script refused this very path.
        EXPECT_NE(run.errors.find("'" + device + "' is not a demo device made by this script; nothing was removed."),
                  std::string::npos)
            << run.errors;
        EXPECT_EQ(TreeSnapshot(parent.path()), before);
    }
}

TEST(DemoDevice, MakesItsOwnDeviceAfresh)
{
    for (const char* behaviour : {"a folder that is not there", "an empty folder"}) {
        SCOPED_TRACE(behaviour);
        const TempFolder parent;
        const std::string device = parent / "device";
        // Compared as a std::string because == on two char pointers would compare addresses. In
        // the other case the path is left missing for the script to create.
        if (std::string(behaviour) == "an empty folder")
            MakeFolders(device);

        const ToolRun made = MakeDemoDevice(device);
        ASSERT_EQ(made.exitCode, 0) << made.errors;
        // Taken before the stray file is added, so first.size() counts only what the script made.
        const auto first = TreeSnapshot(device);
        EXPECT_EQ(first.count("Books/Books.plist"), 1u);
        // The folder now holds something the script did not put there, yet the second run must
        // accept it as its own device, unlike the folders in the test above.
        WriteFileBytes(device + "/Books/stray.pdf", "left by a run");

        const ToolRun again = MakeDemoDevice(device);
        ASSERT_EQ(again.exitCode, 0) << again.errors;
        EXPECT_FALSE(FileExists(device + "/Books/stray.pdf"));
        // Only the number of entries is compared, so the two runs may differ in file contents
        // without failing here.
        EXPECT_EQ(TreeSnapshot(device).size(), first.size());
    }
}

}  // namespace
