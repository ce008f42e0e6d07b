// Every test of the stand-in starts here: a fresh device root with /Books and /Books/Purchases, a
// folder outside the root holding a canary file that nothing may touch, a local folder for the
// computer's side of copies, and the plug-in initialised with recording callbacks.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "plugin_loader.h"
#include "test_patterns.h"

struct ProgressReport {
    std::string source;
    std::string target;
    int percent;
};

class QuaylinkTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    std::string root() const { return tree_.path() + "/root"; }
    std::string device(const std::string& devicePath) const { return root() + devicePath; }
    std::string outside() const { return tree_.path() + "/outside"; }
    std::string local() const { return tree_.path() + "/local"; }
    std::string base() const { return tree_.path(); }
    // What lay outside the root when the test began.
    const std::map<std::string, std::string>& outsideBefore() const { return outsideBefore_; }

    const PluginApi& fs = Quaylink();

    // Filled by the callbacks handed to FsInit.
    static std::vector<ProgressReport> progress;
    static std::vector<std::string> logLines;
    // ProgressProc answers nonzero (abort) to the report with this index; -1: never.
    static int abortAtReport;
    // Runs at the report with index atReport, before it is answered: a change to the folders
    // while a copy runs.
    static std::function<void()> meanwhile;
    static int meanwhileAtReport;

private:
    static int RecordProgress(int pluginNr, const char* sourceName, const char* targetName, int percentDone);
    static void RecordLog(int pluginNr, int msgType, const char* logString);

    TempFolder tree_;
    std::map<std::string, std::string> outsideBefore_;
};

inline const std::string kCanaryBytes = "canary: must never change\n";
