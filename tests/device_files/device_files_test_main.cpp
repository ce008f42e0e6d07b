#include <gtest/gtest.h>
#include <sys/stat.h>

#include <clocale>
#include <cstdlib>

#include "tool_run.h"

int main(int argc, char** argv)
{
    setlocale(LC_ALL, "C.UTF-8");
    // bookferry's temporary names of this process go to a folder removed at the end. Others may
    // pass through it, not list it, so that a test running as "nobody" reaches the folders it
    // opened to everyone inside.
    TempFolder temp;
    chmod(temp.path().c_str(), 0711);
    setenv("TMPDIR", temp.path().c_str(), 1);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
