// What the page reads from the converter's output: page progress, the Office add-in request and the
// word that a book was written without its cover.
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The phrase with which the converter asks for Microsoft Office's save-as-PDF add-in.
inline const QString kOfficeAddinPhrase = QStringLiteral("Please install MS Office 2007");

// How the converter's warning begins that the book it wrote has no cover; the reason follows.
inline const QString kNoCoverPhrase = QStringLiteral("foliomake: the book has no cover: ");

// One block of output as it arrived.
struct ConverterOutput {
    std::optional<int> totalPages;   // after the last "pagenum:"
    std::optional<int> currentPage;  // after the first "curpage:" that follows it
    bool asksForOfficeAddin = false;
};

// Reads a block up to its first zero byte. A number runs to the first line feed, less the carriage
// return before it (so "12" ended by a line feed alone reads as 1), or to the block's end; text that
// is no number reads as 0.
ConverterOutput readConverterOutput(const QByteArray& block);

// The percentage shown for a page of a total: at least 10, at most 100; none while the total is not
// known (0 or less).
std::optional<int> progressPercent(int currentPage, int totalPages);

// One run's output read line by line, whatever blocks it arrives in, for the warning that its book
// has no cover.
class CoverWarning {
public:
    // Takes the next block of the run's output.
    void read(const QByteArray& block);
    // The run has ended, its last line counted even without its line end: why the book has no
    // cover, or none when the run did not say so.
    std::optional<QString> finish();

private:
    void take_line(const QByteArray& line);

    QByteArray partialLine;  // the start of a line whose end has not arrived, never longer than a warning
    std::optional<QString> reason;
};
