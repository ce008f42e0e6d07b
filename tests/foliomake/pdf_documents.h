// PDF files written object by object, for what QPdfWriter does not write: a language in the
// catalog, a catalog packed in an object stream, an incremental update, pages that take long to
// read. Entries are given in PDF's own syntax ("/Lang (en-GB)", "/Title <FEFF0041>").
#pragma once

#include <string>

// A one-page PDF showing the line of text, with a classic cross-reference table. Its catalog
// holds catalogEntries besides its pages; with infoEntries it has an information dictionary.
std::string SimplePdf(const std::string& text, const std::string& catalogEntries, const std::string& infoEntries);

// The same, as PDF 1.5 writers pack it: the catalog compressed in an object stream, found through
// a cross-reference stream.
std::string PackedCatalogPdf(const std::string& text, const std::string& catalogEntries,
                             const std::string& infoEntries);

// A SimplePdf with an update appended that gives it a new catalog.
std::string UpdatedCatalogPdf(const std::string& text, const std::string& firstEntries, const std::string& newEntries);

// A small page that draws a form 24,000 times, the form another ten times, each a hundred glyphs:
// minutes of work for pdftotext.
std::string RepeatedFormPdf();
