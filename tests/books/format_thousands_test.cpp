#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "book_list.h"

namespace {

struct ThousandsCase {
    int64_t value;
    const char* text;
};

const ThousandsCase kThousandsCases[] = {
    // Below a thousand: the plain number.
    {0, "0"},
    {7, "7"},
    {999, "999"},
    // Groups of three after the first, with their leading zeros kept.
    {1000, "1,000"},
    {1001, "1,001"},
    {100000, "100,000"},
    {1048576, "1,048,576"},
    {705032704, "705,032,704"},
    {5000000000, "5,000,000,000"},
    {std::numeric_limits<int64_t>::max(), "9,223,372,036,854,775,807"},
    // A sign in front of the magnitude, the most negative value included.
    {-1, "-1"},
    {-999, "-999"},
    {-1000, "-1,000"},
    {-1048576, "-1,048,576"},
    {std::numeric_limits<int64_t>::min(), "-9,223,372,036,854,775,808"},
};

TEST(FormatThousands, GroupsDigitsByThree)
{
    for (const ThousandsCase& row : kThousandsCases)
        EXPECT_EQ(FormatThousands(row.value), row.text) << row.value;
}

}  // namespace
