// The readers refuse what no catalogue comes near before it takes the machine's memory: more bytes
// than kMaxPlistBytes, more elements or objects than kMaxPlistValues.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <string>

#include "plist/plist_limits.h"
#include "plist/plist_load.h"
#include "plist_test_support.h"

namespace {

TEST(PlistLimits, RefuseALargerFileBeforeReadingIt)
{
    TempFolder folder;
    const std::string path = folder / "large.plist";
    WriteFileBytes(path, "<?xml version=\"1.0\"?>");
    ASSERT_EQ(truncate(path.c_str(), kMaxPlistBytes + 1), 0);
    PlistDict dict;
    EXPECT_EQ(ThrowsWhat([&] { LoadPlistFile(path, dict); }), "runtime_error: Plist: more than 67108864 bytes");
}

// A root dictionary with one key whose array holds trues: elements in all.
std::string ArrayOfTrues(uint64_t elements, const std::string& comment)
{
    std::string document = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                           "<plist version=\"1.0\">\n<dict><key>Books</key>" +
                           comment + "<array>";
    for (uint64_t i = 3; i < elements; ++i)
        document += "<true/>";
    return document + "</array></dict>\n</plist>\n";
}

TEST(PlistLimits, RefuseXmlOfMoreElements)
{
    for (const std::string comment : {"", "<!-- not of the plain form -->"}) {
        SCOPED_TRACE(comment.empty() ? "read without an element tree" : "read through the element tree");
        EXPECT_EQ(LoadDescribed(ArrayOfTrues(kMaxPlistValues + 1, comment)),
                  "runtime_error: Plist: XML property list of more than 2500000 elements");
    }
}

// An empty dictionary as object 0, and an offset table of the given length, all of whose entries
// name it.
std::string TableOfObjects(uint64_t objects)
{
    std::string file = "bplist00";
    file += '\xD0';
    file += std::string(objects, '\x08');
    const std::string trailer = std::string(6, '\0') + '\x01' + '\x01' + BinaryPlistBuilder::BigEndian(objects, 8) +
                                BinaryPlistBuilder::BigEndian(0, 8) + BinaryPlistBuilder::BigEndian(9, 8);
    return file + trailer;
}

TEST(PlistLimits, RefuseBinaryListsOfMoreObjects)
{
    EXPECT_EQ(LoadDescribed(TableOfObjects(kMaxPlistValues)), "{}");
    EXPECT_EQ(LoadDescribed(TableOfObjects(kMaxPlistValues + 1)),
              "runtime_error: Plist: binary property list of more than 2500000 objects");
}

}  // namespace
