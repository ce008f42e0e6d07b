// The names of the computer side: which dropped files are books, and the file name a book copied
// back takes, never one that leads out of the chosen folder or hides the book.
#include <QTest>

#include "transfer/computer_files.h"

// Pins down two pure name rules with tables of cases: which dropped paths count as books, and what
// file name a downloaded book gets. Each _data method fills a table, and QTest runs the method of
// the same name once per row, fetching the columns by their names. Only strings go in and come
// out, so no page or device is set up and none of the paths is created on disk.
class ComputerFilesTest : public QObject {
    Q_OBJECT

private slots:
    void droppedBooks_data();
    void droppedBooks();
    void downloadedFileNames_data();
    void downloadedFileNames();
};

void ComputerFilesTest::droppedBooks_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("book");

    QTest::newRow("pdf") << "/h/a.pdf" << true;
    QTest::newRow("PDF") << "/h/x.PDF" << true;
    QTest::newRow("mixed-case Pdf") << "/h/Mixed Case.Pdf" << true;
    QTest::newRow("mixed-case ePub") << "/h/t.ePub" << true;
    QTest::newRow("text") << "/h/w.txt" << false;
    // Only the last part of the path counts: the folder ends in ".pdf", but the file itself is
    // "notes".
    QTest::newRow("pdf in the folder only") << "/h/x.pdf/notes" << false;
    // Ends in the letters "pdf" without a dot, so comparing the last three letters alone would
    // wrongly take it.
    QTest::newRow("pdf without its dot") << "/h/xpdf" << false;
}

void ComputerFilesTest::droppedBooks()
{
    QFETCH(QString, path);
    QFETCH(bool, book);
    QCOMPARE(isDroppedBook(path), book);
}

void ComputerFilesTest::downloadedFileNames_data()
{
    QTest::addColumn<QString>("catalogueFileName");  // the catalogue name with the book's extension
    QTest::addColumn<QString>("devicePath");
    QTest::addColumn<QString>("fileName");

    QTest::newRow("a plain name") << "Sea.pdf"
                                  << "/Books/AAAA000000000000.pdf"
                                  << "Sea.pdf";
    QTest::newRow("dots inside") << "v1.2 notes.epub"
                                 << "/Books/AAAA000000000000.epub"
                                 << "v1.2 notes.epub";
    QTest::newRow("a folder before it") << "a/b.pdf"
                                        << "/Books/AAAA000000000000.pdf"
                                        << "b.pdf";
    // A backslash ends a folder just as a slash does, even where the platform allows one inside a
    // file name.
    QTest::newRow("a backslash before it") << "a\\b.epub"
                                           << "/Books/AAAA000000000000.epub"
                                           << "b.epub";
    // Every folder step goes, ".." included, so the name joined to the chosen folder stays inside
    // it.
    QTest::newRow("a way out") << "../../etc/x.pdf"
                               << "/Books/AAAA000000000000.pdf"
                               << "x.pdf";
    QTest::newRow("a leading dot") << ".hidden.pdf"
                                   << "/Books/AAAA000000000000.pdf"
                                   << "hidden.pdf";
    // Names that leave nothing visible give the device file's own name.
    QTest::newRow("a folder alone") << "Q3/Reports/.pdf"
                                    << "/Books/AAAA000000000000.pdf"
                                    << "AAAA000000000000.pdf";
    // This is the name ".." followed by ".pdf"; with the leading dots gone only "pdf" would be
    // left, so the device file's name is taken.
    QTest::newRow("two dots") << "...pdf"
                              << "/Books/AAAA000000000000.pdf"
                              << "AAAA000000000000.pdf";
    QTest::newRow("dots after a folder") << "a/....epub"
                                         << "/Books/Purchases/BBBB000000000000.epub"
                                         << "BBBB000000000000.epub";
    QTest::newRow("no name") << ".pdf"
                             << "/Books/AAAA000000000000.pdf"
                             << "AAAA000000000000.pdf";
    // The fallback name loses its leading dot too: ".odd.pdf" becomes "odd.pdf".
    QTest::newRow("a hidden device file too") << "...pdf"
                                              << "/Books/.odd.pdf"
                                              << "odd.pdf";
}

void ComputerFilesTest::downloadedFileNames()
{
    QFETCH(QString, catalogueFileName);
    QFETCH(QString, devicePath);
    QFETCH(QString, fileName);
    QCOMPARE(downloadedFileName(catalogueFileName, devicePath), fileName);
}

QTEST_MAIN(ComputerFilesTest)
#include "computer_files_test.moc"
