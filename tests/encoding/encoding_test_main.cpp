#include <gtest/gtest.h>

#include <clocale>

int main(int argc, char** argv)
{
    // The locale's character set stands for the ANSI code page; the tests assume UTF-8
    // unless they switch it themselves.
    setlocale(LC_ALL, "C.UTF-8");
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
