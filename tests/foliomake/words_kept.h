// Fidelity by words: the words of a document against the words of the book made from it.
#pragma once

#include <string>
#include <vector>

#include "epub_check.h"

// The words of UTF-8 text: runs of letters, digits and marks, in order.
std::vector<std::string> WordsOf(const std::string& text);

// The document's words that the book's text lacks, counted with repeats: a word glued to its
// neighbour ("SalmonSold") counts as lost, as do both words it was made of.
std::vector<std::string> MissingWords(const std::string& documentText, const std::string& bookText);

// The book's text as a reader sees it: its pages in reading order, blocks, line breaks and note
// numbers apart.
std::string ReadingText(const EpubBook& book);
