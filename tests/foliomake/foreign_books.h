// Books shaped as publishers and their tools write them, for merges. Each maker returns the text
// a reader finds in the book, page after page.
#pragma once

#include <string>

// A novel, valid ePub 2: an SVG cover page, XHTML 1.1 pages with the http-equiv metas, named
// entities, big, tt and acronym, and a table with the presentational attributes XHTML 1.1 keeps.
std::string MakeEpub2Novel(const std::string& path);

// A manual, valid ePub 2: its package beside container.xml's folder, a page in UTF-16, XHTML 1.1's
// attributes that HTML dropped (version, profile, scheme, longdesc, rev, charset, abbr and axis).
std::string MakeEpub2Manual(const std::string& path);

// A book as old tools wrote it, with HTML 4 Transitional markup that even ePub 2 does not allow:
// center, font, strike, dir, a name, align, bgcolor, border, nowrap and their kin.
std::string MakeEpub2Transitional(const std::string& path);

// A valid ePub 2 book whose pages are named as web pages (".html", ".htm", a name beyond ASCII,
// one beside a page named ".xhtml"), linked to each other with fragments, from a folder below and
// from SVG.
std::string MakeEpub2WithHtmlNames(const std::string& path, const std::string& title);

// A valid ePub 2 book in Hebrew whose style sheet, style element and style attributes set
// direction and unicode-bidi, which ePub 3's CSS has not.
std::string MakeEpub2RightToLeft(const std::string& path);

// An ePub 3 book whose navigation document is also its first page to read.
std::string MakeEpub3WithContentsPage(const std::string& path);
