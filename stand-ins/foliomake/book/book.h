// The book as foliomake assembles it before writing: information, style, files and contents list.
#pragma once

#include <string>
#include <vector>

namespace foliomake {

// Book information as it goes into the package document; empty fields are left out.
struct BookInfo {
    std::string title;
    std::string author;
    std::string date;  // yyyy-mm-dd
    std::string language;
    std::string subject;
    std::string identifier;
    std::string publisher;
    std::string description;
};

// One file of the book; its path is relative to the package document's folder.
struct BookFile {
    std::string path;
    std::string mediaType;
    std::string bytes;
    bool inSpine = false;    // read in the order of the files
    std::string properties;  // manifest properties: "cover-image" marks the cover picture
    int pages = 0;           // progress pages done once the file is written into the book
};

struct ContentsEntry {
    std::string title;
    std::string path;
    std::string fragment = {};  // the id of a place in the file, "" for its start
    int level = 1;              // entries of a deeper level are listed under the one before
};

struct Book {
    BookInfo info;
    std::string styleSheet;
    std::vector<BookFile> files;
    std::vector<ContentsEntry> contents;
};

}  // namespace foliomake
