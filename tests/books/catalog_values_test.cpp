// A catalogue that another program wrote keeps every value of every other book, exactly, when an
// upload or a deletion writes it back: Python's plistlib writes the catalogue and judges the result.
#include <gtest/gtest.h>

#include "book_device.h"

namespace {

// Run with "write", the script dumps a catalogue of three books in the asked plist format and puts
// a small file for each book in the folder given last. With any other first argument it loads two
// catalogues and prints "same" only if they agree on every root key and on the books whose Path
// both hold. Reals are compared by their hex form, so -0.0 differs from 0.0, and each number
// carries its kind, because Python holds 1, 1.0 and True equal; bool is tested before int since it
// is a subclass of int.
const char* const kScript = R"(
import datetime, plistlib, sys

def catalogue():
    extra = {
        "Reals": [0.1, 1 / 3, 1e300, 5e-324, -0.0, 2.0**63, 123456789.125],
        "Integers": [2**63, 2**64 - 1, -(2**63), 2**63 - 1, 0],
        "Strings": ["  ", " a ", "\t", "a\r\nb", "x & <y>"],
        "  ": " ",
        "Added": datetime.datetime(2012, 12, 28, 2, 36, 26),
        "Cover": bytes(range(256)),
        "Nested": {"a": [[], {}], "b": [True, False]},
    }
    books = []
    for number in range(3):
        book = {"Name": "Book %d" % number, "Path": "%016X.pdf" % (0xA0 + number),
                "Persistent ID": "%016X" % (0xA0 + number), "PlaylistID": 2**64 - 1 - number,
                "isSample": False}
        book.update(extra)
        books.append(book)
    return {"Books": books, "Real at the root": 2 / 3, "Large at the root": 2**63 + 5}

def exact(value):
    if isinstance(value, float):
        return ("real", value.hex())
    if isinstance(value, bool):
        return ("bool", value)
    if isinstance(value, int):
        return ("int", value)
    if isinstance(value, dict):
        return {key: exact(item) for key, item in value.items()}
    if isinstance(value, list):
        return [exact(item) for item in value]
    return value

if sys.argv[1] == "write":
    fmt = plistlib.FMT_BINARY if sys.argv[3] == "binary" else plistlib.FMT_XML
    with open(sys.argv[2], "wb") as file:
        plistlib.dump(catalogue(), file, fmt=fmt)
    for book in catalogue()["Books"]:
        with open(sys.argv[4] + "/" + book["Path"], "wb") as file:
            file.write(b"%PDF book")
else:
    with open(sys.argv[2], "rb") as file:
        before = exact(plistlib.load(file))
    with open(sys.argv[3], "rb") as file:
        after = exact(plistlib.load(file))
    # Only the books both hold: the run added or deleted one.
    both = {book["Path"] for book in before["Books"]} & {book["Path"] for book in after["Books"]}
    for catalogue in (before, after):
        catalogue["Books"] = [book for book in catalogue["Books"] if book["Path"] in both]
    if after == before:
        print("same")
    else:
        books = list(zip(before["Books"], after["Books"]))
        for key in before:
            if key != "Books" and before[key] != after.get(key):
                print(key, before[key], after.get(key))
        for old, new in books:
            for key in old:
                if old[key] != new.get(key):
                    print(old["Path"], key, old[key], new.get(key))
)";

// Errors are joined to the output, so a Python traceback breaks the callers' comparison with "" or
// "same\n"; the exit code is not looked at.
std::string Python(const std::vector<std::string>& arguments)
{
    // After "-c" and the script, the first of the arguments is sys.argv[1].
    std::vector<std::string> all = {"-c", kScript};
    all.insert(all.end(), arguments.begin(), arguments.end());
    const ToolRun run = RunProgramCapture(PYTHON3_PATH, all);
    return run.output + run.errors;
}

TEST(CatalogueValues, OtherBooksKeepEveryValueExactly)
{
    for (const char* form : {"xml", "binary"}) {
        SCOPED_TRACE(form);
        DeviceFixture device;
        TempFolder local;
        // The baseline stays in the local folder, since the runs rewrite the device's copy.
        const std::string original = local / "original.plist";
        ASSERT_EQ(Python({"write", original, form, device.devicePath("/Books")}), "");
        WriteFileBytes(device.devicePath("/Books/Books.plist"), ReadFileBytes(original));
        WriteFileBytes(local / "new.pdf", "%PDF new");

        const ToolRun upload = device.Run({"-putfile", "-pcfile", local / "new.pdf"});
        ASSERT_EQ(upload.exitCode, 0) << upload.output;
        // The uploaded book is in the new catalogue only, so the comparison leaves it out and
        // judges the three old ones.
        EXPECT_EQ(Python({"compare", original, device.devicePath("/Books/Books.plist")}), "same\n");

        // 0xA0 + 1 is the middle of the three books; this run starts from the catalogue the upload
        // wrote, so the values of the other two must survive two rewrites.
        const ToolRun deletion = device.Run({"-delfile", "-iosfile", "/Books/00000000000000A1.pdf"});
        ASSERT_EQ(deletion.exitCode, 0) << deletion.output;
        EXPECT_EQ(Python({"compare", original, device.devicePath("/Books/Books.plist")}), "same\n");
        // Three books, plus one uploaded, less one deleted. The comparison skips books that only
        // one side holds, so the count is checked here.
        EXPECT_EQ(CatalogBooks(LoadDeviceCatalog(device, "/Books/Books.plist")).size(), 3u);
    }
}

}  // namespace
