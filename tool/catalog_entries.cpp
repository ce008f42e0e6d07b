#include "catalog_entries.h"

#include <algorithm>
#include <boost/any.hpp>
#include <cstddef>

namespace {

// An element of "Books" that names a book: it has both "Name" and "Path", and both are strings.
const std::string* BookPath(const PlistDict& element)
{
    const auto name = element.find("Name");
    const auto path = element.find("Path");
    if (name == element.end() || path == element.end())
        return nullptr;
    // A title that is not a string is a damaged catalogue, as is a path that is not one.
    boost::any_cast<const std::string&>(name->second);
    return &boost::any_cast<const std::string&>(path->second);
}

}  // namespace

BookPathIndex IndexBooksByPath(const PlistDict& catalog)
{
    BookPathIndex books;
    const auto found = catalog.find("Books");
    if (found == catalog.end())
        return books;
    for (const PlistValue& element : boost::any_cast<const PlistArray&>(found->second)) {
        const BookEntry& book = boost::any_cast<const PlistDict&>(element);
        if (const std::string* path = BookPath(book))
            books.emplace(*path, &book);
    }
    return books;
}

int AddBookToCatalog(PlistDict& catalog, const BookEntry& entry)
{
    const auto books = catalog.find("Books");
    if (books == catalog.end())
        return 0;
    PlistArray& array = boost::any_cast<PlistArray&>(books->second);
    // An element that is not a dictionary is a damaged catalogue: writing it back would hide that.
    for (const PlistValue& element : array)
        boost::any_cast<const PlistDict&>(element);
    array.push_back(entry);
    return 1;
}

int RemoveBookByPath(PlistDict& catalog, const std::string& fileName, RemovedBook& removed)
{
    const auto books = catalog.find("Books");
    if (books == catalog.end())
        return 0;
    PlistArray& array = boost::any_cast<PlistArray&>(books->second);
    for (auto element = array.begin(); element != array.end(); ++element) {
        const std::string* path = BookPath(boost::any_cast<const PlistDict&>(*element));
        if (path && *path == fileName) {
            removed.index = static_cast<size_t>(element - array.begin());
            removed.entry = std::move(*element);
            array.erase(element);
            return 1;
        }
    }
    return 0;
}

int RestoreBook(PlistDict& catalog, const RemovedBook& removed)
{
    const auto books = catalog.find("Books");
    if (books == catalog.end())
        return 0;
    PlistArray& array = boost::any_cast<PlistArray&>(books->second);
    array.insert(array.begin() + static_cast<ptrdiff_t>(std::min(removed.index, array.size())), removed.entry);
    return 1;
}
