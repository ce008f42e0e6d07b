/*
 * Builds made-up book entries from their index alone, so every run yields the same catalogue, and
 * gathers them in order under one dictionary key.
 */
#include "sample_book_entry.h"

#include <cstdint>
#include <cstdio>
#include <string>

#include "plist/plist_date.h"

PlistDict SampleBookEntry(int number)
{
    char id[17];
    // Unsigned arithmetic wraps rather than overflows, and 16 digits plus the terminator fill id
    // exactly: number 1 gives 000000005A17DFCD.
    std::snprintf(id, sizeof id, "%016X", 0x5A17C0DEu + static_cast<unsigned>(number) * 7919u);
    PlistDict book;
    book["Name"] = "A Book With An Ordinary Title, Volume " + std::to_string(number);
    book["Artist"] = std::string("Some Author Name");
    book["Genre"] = std::string("Fiction & Literature");
    book["Path"] = std::string(id) + (number % 3 == 0 ? ".epub" : ".pdf");
    book["Persistent ID"] = std::string(id);
    book["PlaylistID"] = int64_t{0};
    book["isSample"] = number % 2 == 1;
    book["Rating"] = 0.5 * (number % 10);
    book["Inserted"] = PlistDate(1356662186 + number);
    // Six copies of the number's low byte, so entries 256 apart share a hash.
    book["Cover Hash"] = PlistData(6, static_cast<char>(number));
    return book;
}

PlistDict SampleCatalogue(int books)
{
    PlistArray list;
    list.reserve(static_cast<size_t>(books));
    for (int i = 0; i < books; ++i)
        list.push_back(SampleBookEntry(i));
    PlistDict catalogue;
    catalogue["Books"] = std::move(list);
    return catalogue;
}
