// A copy killed half-way leaves the old target intact: the bytes go to a hidden temporary file
// that is renamed into place only when complete. The copy runs in a small driver program, slowed
// by QUAYLINK_DELAY_MS, and is killed once it has reported a block.
#include <gtest/gtest.h>

#include "child_process.h"
#include "quaylink_fixture.h"

namespace {

struct KilledCopy {
    const char* name;
    const char* direction;  // as the driver takes it
    bool toDevice;
};

const KilledCopy kKilledCopies[] = {{"Put", "put", true}, {"Get", "get", false}};
void PrintTo(const KilledCopy& copy, std::ostream* out)
{
    *out << copy.name;
}

class KilledCopyTest : public QuaylinkTest, public ::testing::WithParamInterface<KilledCopy> { };

TEST_P(KilledCopyTest, LeavesTheOldTargetIntact)
{
    const bool toDevice = GetParam().toDevice;
    const std::string sourceFile = toDevice ? local() + "/new.pdf" : device("/Books/new.pdf");
    const std::string source = toDevice ? sourceFile : "/Books/new.pdf";
    const std::string targetFolder = toDevice ? device("/Books/Purchases") : local() + "/out";
    const std::string target = toDevice ? "/Books/Purchases/book.pdf" : targetFolder + "/book.pdf";
    MakeFolders(targetFolder);
    WriteFileBytes(sourceFile, PatternBytes(24 * 1024 * 1024));
    WriteFileBytes(targetFolder + "/book.pdf", "the old book");

    RunningProgram copy = StartProgram(QUAYLINK_COPY_DRIVER, {QUAYLINK_PATH, GetParam().direction, source, target},
                                       {{"QUAYLINK_ROOT", root()}, {"QUAYLINK_DELAY_MS", "400"}});
    ASSERT_GT(copy.pid, 0);
    std::string line;
    ASSERT_TRUE(ReadLine(copy, line, 10000));
    EXPECT_EQ(line, "0");
    ASSERT_TRUE(ReadLine(copy, line, 10000)) << "no block was reported";
    const int percent = std::stoi(line);
    EXPECT_GT(percent, 0);
    EXPECT_LT(percent, 100) << "the copy must still be running";
    ASSERT_TRUE(KillProgram(copy));

    EXPECT_EQ(ReadFileBytes(targetFolder + "/book.pdf"), "the old book");
    // At most the hidden temporary file is left beside it.
    for (const std::string& name : FolderNames(targetFolder)) {
        if (name == "book.pdf")
            continue;
        EXPECT_EQ(name.rfind(".book.pdf.quaylink-", 0), 0u) << name;
    }
}

TEST_P(KilledCopyTest, UnkilledDriverCompletesTheCopy)
{
    const bool toDevice = GetParam().toDevice;
    const std::string sourceFile = toDevice ? local() + "/new.pdf" : device("/Books/new.pdf");
    const std::string source = toDevice ? sourceFile : "/Books/new.pdf";
    const std::string target = toDevice ? "/Books/book.pdf" : local() + "/book.pdf";
    const std::string bytes = PatternBytes(5 * 1024 * 1024);
    WriteFileBytes(sourceFile, bytes);

    RunningProgram copy = StartProgram(QUAYLINK_COPY_DRIVER, {QUAYLINK_PATH, GetParam().direction, source, target},
                                       {{"QUAYLINK_ROOT", root()}});
    std::string line, last;
    while (ReadLine(copy, line, 10000))
        last = line;
    EXPECT_EQ(WaitProgram(copy), 0);
    EXPECT_EQ(last, "result 0");
    EXPECT_EQ(ReadFileBytes(toDevice ? device("/Books/book.pdf") : target), bytes);
}

INSTANTIATE_TEST_SUITE_P(BothWays, KilledCopyTest, ::testing::ValuesIn(kKilledCopies),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
