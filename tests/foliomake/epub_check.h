// Reading a written book back with libzip and pugixml, checking the ePub 3 container rules.
#pragma once

#include <map>
#include <memory>
#include <pugixml.hpp>
#include <string>
#include <utility>
#include <vector>

struct EpubBook {
    std::vector<std::string> names;              // entries in archive order
    std::map<std::string, std::string> entries;  // name -> bytes
    std::string packageFolder;                   // of the package document, ending in "/"
    std::shared_ptr<pugi::xml_document> package;

    // The text of a dc: element of the package metadata ("dc:title"); "" when missing.
    std::string Metadata(const char* name) const;
    // Archive names of the spine's items, in reading order.
    std::vector<std::string> SpinePages() const;
    // The navigation document's contents list: title and archive name of each entry.
    std::vector<std::pair<std::string, std::string>> Contents() const;
    // The archive names of the manifest items whose media type starts with "image/".
    std::vector<std::string> Pictures() const;
    // All text of a content document's body.
    std::string PageText(const std::string& name) const;
    // Every content document's body text, in spine order.
    std::string AllText() const;
    // The style sheet of the book.
    std::string StyleSheet() const;
};

// Reads the book at path; every broken container rule is reported as a test failure.
EpubBook ReadEpubBook(const std::string& path);
