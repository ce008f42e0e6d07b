// The -delfile operation: deleting a book from the device together with its catalogue entry.
#pragma once

#include <string>

// Deletes a PDF file or an ePub folder (any other file is deleted without catalogue work) and
// prints its report line; returns the result that line shows: 1 when the book's entry and the
// book went, else 0. A catalogued book is moved aside to its partial name first, its entry taken
// out, and only then removed (partial_books.h): a run stopped at any step leaves the book listed,
// or a partial book that the next run removes. A book that cannot be removed is put back under its
// name and into its catalogue, listed again, after an "[ERROR]" line; when that cannot be done
// either, the line says what the next run does with the book left aside. The catalogue is backed
// up last, when the book has made room for the backup, and only when the device keeps room for
// the next catalogue beside it.
int DeleteIOSFile(const std::string& devicePath);
