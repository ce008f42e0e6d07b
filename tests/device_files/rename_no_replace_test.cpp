// Moving a finished copy to a name that nothing may hold, also where the kernel answers as a file
// system without RENAME_NOREPLACE, or without hard links as well, would: a seccomp filter in a
// child makes it answer so.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <stddef.h>
#include <stdio.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/local_files.h"
#include "tool_run.h"

namespace {

#if defined(__x86_64__)
constexpr unsigned kArchitecture = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
constexpr unsigned kArchitecture = AUDIT_ARCH_AARCH64;
#else
constexpr unsigned kArchitecture = 0;
#endif

// The calls a file system lacks, each answered with the error it gives.
struct Refusals {
    const char* what;
    std::vector<std::pair<long, int>> calls;
};

std::vector<Refusals> FileSystemsLacking()
{
    std::vector<std::pair<long, int>> noHardLinks{{SYS_renameat2, EINVAL}, {SYS_linkat, EPERM}};
#ifdef SYS_link
    noHardLinks.push_back({SYS_link, EPERM});
#endif
    return {{"without RENAME_NOREPLACE", {{SYS_renameat2, EINVAL}}}, {"without hard links too", noHardLinks}};
}

// From here on the process's calls get the errors; false when the filter cannot be set.
bool Refuse(const std::vector<std::pair<long, int>>& calls)
{
    std::vector<sock_filter> program{
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kArchitecture, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
    };
    for (const auto& [call, error] : calls) {
        program.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<unsigned>(call), 0, 1));
        program.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | static_cast<unsigned>(error)));
    }
    program.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
    const sock_fprog filter{static_cast<unsigned short>(program.size()), program.data()};
    return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &filter) == 0;
}

const int kNoFilter = 2;

// RenameNoReplace in a child whose kernel refuses the calls: 1 when it moved the file, 0 when not,
// kNoFilter when the filter could not be set or did not take.
int RenameLacking(const std::vector<std::pair<long, int>>& calls, const std::string& from, const std::string& to)
{
    const ChildResult child = RunInChild(
        [&] {
            if (!Refuse(calls))
                return kNoFilter;
            // A missing file gives ENOENT where renameat2 is there.
            if (renameat2(AT_FDCWD, "/nonexistent-a", AT_FDCWD, "/nonexistent-b", RENAME_NOREPLACE) == 0 ||
                errno != EINVAL)
                return kNoFilter;
            return RenameNoReplace(from, to) ? 1 : 0;
        },
        false);
    return child.ran ? child.exitCode : kNoFilter;
}

TEST(RenameNoReplace, MovesOnlyToAFreeNameWhereTheFileSystemLacksTheCalls)
{
    if (kArchitecture == 0)
        GTEST_SKIP() << "no seccomp architecture known for this machine";
    for (const Refusals& lacking : FileSystemsLacking()) {
        SCOPED_TRACE(lacking.what);
        TempFolder folder;
        const std::string book = folder / "book.pdf";
        WriteFileBytes(book, "%PDF the book");
        WriteFileBytes(folder / "taken.pdf", "the user's own");
        ASSERT_EQ(symlink("nowhere", (folder / "link.pdf").c_str()), 0);

        const int onFile = RenameLacking(lacking.calls, book, folder / "taken.pdf");
        if (onFile == kNoFilter)
            GTEST_SKIP() << "seccomp filters cannot be set here";
        EXPECT_EQ(onFile, 0);
        EXPECT_EQ(RenameLacking(lacking.calls, book, folder / "link.pdf"), 0);
        EXPECT_EQ(ReadFileBytes(folder / "taken.pdf"), "the user's own");
        EXPECT_EQ(std::filesystem::read_symlink(folder / "link.pdf"), "nowhere");
        EXPECT_EQ(ReadFileBytes(book), "%PDF the book");

        EXPECT_EQ(RenameLacking(lacking.calls, book, folder / "free.pdf"), 1);
        EXPECT_EQ(ReadFileBytes(folder / "free.pdf"), "%PDF the book");
        EXPECT_EQ(FolderNames(folder.path()), (std::vector<std::string>{"free.pdf", "link.pdf", "taken.pdf"}));
    }
}

}  // namespace
