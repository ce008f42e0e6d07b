// The device book lists: book.txt read into the two tables, the summary, books listed by bookferry
// from a device, the checked books kept in step with the check boxes, and one list run at a time.
#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QMouseEvent>
#include <QProcess>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <thread>

#include "shell/home.h"
#include "transfer/transfer.h"
#include "transfer/transfer_thread.h"
#include "shown_texts.h"
#include "transfer_fixture.h"

namespace {

// Finds a table by its object name. findChild returns null when no child has that name and type,
// and the callers use the result at once, so the name passed must match the page's own exactly.
QTableWidget* table(const Transfer& page, const char* name)
{
    return page.findChild<QTableWidget*>(name);
}

// Clicks the check box of a row, as the user does.
void clickCheckCell(QTableWidget* table, int row)
{
    // visualItemRect gives the cell in the viewport's coordinates, so the click goes to the
    // viewport and not to the table around it. The page has to be on screen with the row in view.
    const QRect cell = table->visualItemRect(table->item(row, 0));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
}

// The device paths of the checked books, in the order they were checked. Only the first
// checkedDeviceCount entries are taken, so a count that falls behind the list shows up as missing
// paths.
QStringList checkedPaths(const Transfer& page)
{
    return page.checkedDevicePaths.mid(0, page.checkedDeviceCount);
}

// The file names that go with checkedPaths(), entry by entry. Tests compare both, because a book
// removed from one list and not from the other would pair a path with another book's name.
QStringList checkedNames(const Transfer& page)
{
    return page.choose_file_name.mid(0, page.checkedDeviceCount);
}

// One book.txt line as bookferry writes it.
QByteArray bookLine(const QString& id, const QString& size, const QString& path, const QString& name)
{
    // The four-argument arg() fills all places in one pass, so a "%1" inside a name or path is not
    // replaced in its turn.
    return QString("[%1]\t[%2]\t[%3]\t%4\r\n").arg(id, size, path, name).toUtf8();
}

// Five PDF books, "/Books/P0.pdf" named "Paper 0" to "/Books/P4.pdf" named "Paper 4".
QByteArray fivePdfs()
{
    QByteArray lines;
    for (int i = 0; i < 5; ++i)
        lines += bookLine(QString("P%1").arg(i), "2,048", QString("/Books/P%1.pdf").arg(i), QString("Paper %1").arg(i));
    return lines;
}

}  // namespace

// Qt Test runs these slots in the order declared, with cleanup() after each test and each data
// row. The tests without a DeviceRoot call read_file() on a book.txt of their own; the three with
// one let the page's list run fetch the books from the device folder.
class DeviceListsTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup();
    void readsTheListFile_data();
    void readsTheListFile();
    void tenThousandBooks();
    void booksOfADeviceFillTheTablesWhenThePageIsEntered();
    void checkedRowsInTheOrderChecked();
    void checkedRowsLookChecked();
    void checkingEveryPdfRowChecksTheBox();
    void checkBoxAndSelectAllSetEveryRow();
    void refreshWhileAListRunsStartsNoSecondRun();
    void refreshRightAfterARunHasReportedListsAgain();
};

// The delay is set for the whole process. A failed check returns from its test at once and may
// skip that test's own reset, so it is cleared here before the next test starts.
void DeviceListsTest::cleanup()
{
    qunsetenv("QUAYLINK_DELAY_MS");
}

// Each row streams its values in the order of the columns, with the type each column declares; Qt
// Test stops the run on a mismatch. A plain string literal counts as a QString, which suits the
// summary column.
void DeviceListsTest::readsTheListFile_data()
{
    QTest::addColumn<QByteArray>("content");  // null: no book.txt
    QTest::addColumn<QStringList>("epubNames");
    QTest::addColumn<QStringList>("epubSizes");
    QTest::addColumn<QStringList>("pdfNames");
    QTest::addColumn<QStringList>("pdfSizes");
    QTest::addColumn<QString>("summary");

    QTest::newRow("missing file") << QByteArray() << QStringList() << QStringList() << QStringList() << QStringList()
                                  << "0 books, 0 MB in total";
    // Empty but not null, so book.txt is written with no content, unlike in the row before. Both
    // must give the same empty lists.
    QTest::newRow("empty file") << QByteArray("") << QStringList() << QStringList() << QStringList() << QStringList()
                                << "0 books, 0 MB in total";
    // The table drops the last three digits, 1,234,567 to 1,234KB, and does not round up to
    // 1,235KB. The summary gives the same thousands as 1.234 MB.
    QTest::newRow("one ePub") << QByteArray("[A1]\t[1,234,567]\t[/Books/A1.epub]\tMy Book\r\n")
                              << QStringList{"My Book"} << QStringList{"1,234KB"} << QStringList() << QStringList()
                              << "1 books, 1.234 MB in total";
    // Whole thousands only: under 1,000 bytes, and an ePub folder listed without its size, show 0KB.
    QTest::newRow("small sizes") << QByteArray("[B]\t[999]\t[/Books/B.pdf]\tSmall\r\n"
                                               "[C]\t[1,000]\t[/Books/C.pdf]\tOne K\r\n"
                                               "[D]\t[0]\t[/Books/D.epub]\tNo Size\r\n")
                                 << QStringList{"No Size"} << QStringList{"0KB"} << QStringList{"Small", "One K"}
                                 << QStringList{"0KB", "1KB"} << "3 books, 0.001 MB in total";
    // The summary counts both tables together: 1,234KB of ePub and 2KB of PDF make 1.236 MB.
    QTest::newRow("summary") << QByteArray("[A]\t[1,234,567]\t[/Books/A.epub]\tBig\r\n"
                                           "[B]\t[2,000]\t[/Books/B.pdf]\tTwo K\r\n")
                             << QStringList{"Big"} << QStringList{"1,234KB"} << QStringList{"Two K"}
                             << QStringList{"2KB"} << "2 books, 1.236 MB in total";
    // The ending decides the table whatever its case: .PDF goes with the PDFs and .EPUB with the
    // ePubs. 5KB and 6KB make 0.011 MB.
    QTest::newRow("upper-case PDF and EPUB")
        << QByteArray("[U]\t[5,000]\t[/Books/U.PDF]\tLoud\r\n[V]\t[6,000]\t[/Books/V.EPUB]\tLouder\r\n")
        << QStringList{"Louder"} << QStringList{"6KB"} << QStringList{"Loud"} << QStringList{"5KB"}
        << "2 books, 0.011 MB in total";
    // Each line is split at its three tabs: a "]" inside a field is text.
    QTest::newRow("brackets in names") << QByteArray("[E]\t[1,000]\t[/Books/E.epub]\tTom]s Book\r\n"
                                                     "[F]\t[1,000]\t[/Books/F.epub]\tA]B] [C]\r\n")
                                       << QStringList{"Tom]s Book", "A]B] [C]"} << QStringList{"1KB", "1KB"}
                                       << QStringList() << QStringList() << "2 books, 0.002 MB in total";
    // An identifier that spells out another book's size and path names only its own book.
    QTest::newRow("a forged identifier")
        << QByteArray("[AAAA] [999,999,999] [/Books/VICTIM0000000000.pdf]\t[2,000]\t[/Books/F.pdf]\tForged\r\n"
                      "[VICTIM0000000000]\t[3,000]\t[/Books/VICTIM0000000000.pdf]\tVictim\r\n")
        << QStringList() << QStringList() << QStringList{"Forged", "Victim"} << QStringList{"2KB", "3KB"}
        << "2 books, 0.005 MB in total";
    // Only the outer brackets frame the identifier. The "]" in the middle must neither end the
    // field early nor make the line drop out of the list.
    QTest::newRow("an identifier with one bracket")
        << QByteArray("[BB]BB]\t[4,000]\t[/Books/G.epub]\tNot Hidden\r\n") << QStringList{"Not Hidden"}
        << QStringList{"4KB"} << QStringList() << QStringList() << "1 books, 0.004 MB in total";
    // Lines that name no ePub or PDF book do not count.
    QTest::newRow("empty and other lines")
        << QByteArray("\r\n[G]\t[4,000]\t[/Books/G.pdf]\tKept\r\n[H]\t[9,000]\t[/Books/H.txt]\tNot a book\r\n"
                      "no brackets at all\r\n[I]\t[1,000]\t/Books/I.pdf\tUnbracketed path\r\n"
                      "[J]\t[1,000]\t[/Books/J.pdf]\tTwo\ttabs\r\n[K] [1,000] [/Books/K.pdf] No tabs\r\n")
        << QStringList() << QStringList() << QStringList{"Kept"} << QStringList{"4KB"} << "1 books, 0.004 MB in total";
    // The same two books as in the "summary" row with bare line feeds, so the expected values are
    // the same too.
    QTest::newRow("LF line ends") << QByteArray("[A]\t[1,234,567]\t[/Books/A.epub]\tBig\n"
                                                "[B]\t[2,000]\t[/Books/B.pdf]\tTwo K\n")
                                  << QStringList{"Big"} << QStringList{"1,234KB"} << QStringList{"Two K"}
                                  << QStringList{"2KB"} << "2 books, 1.236 MB in total";
    // The last book counts although no line end follows it, as when a file stops right after the
    // name.
    QTest::newRow("last line unended") << QByteArray("[B]\t[2,000]\t[/Books/B.pdf]\tTwo K") << QStringList()
                                       << QStringList() << QStringList{"Two K"} << QStringList{"2KB"}
                                       << "1 books, 0.002 MB in total";
    // The name mixes characters of one, two and three bytes in UTF-8, so reading the file in a
    // one-byte encoding would change it.
    QTest::newRow("UTF-8 names") << bookLine("I", "3,000", "/Books/I.epub", "Søren's Bøger — 書")
                                 << QStringList{"Søren's Bøger — 書"} << QStringList{"3KB"} << QStringList()
                                 << QStringList() << "1 books, 0.003 MB in total";
    // A million megabytes and more are written out in full digits.
    QTest::newRow("huge total") << QByteArray("[J]\t[1,500,000,000,000]\t[/Books/J.pdf]\tHuge\r\n") << QStringList()
                                << QStringList() << QStringList{"Huge"} << QStringList{"1,500,000,000KB"}
                                << "1 books, 1500000 MB in total";
}

// Runs once for each data row. The page reads book.txt by a direct call to read_file(), so neither
// a device nor the list thread takes part.
void DeviceListsTest::readsTheListFile()
{
    QFETCH(QByteArray, content);
    QFETCH(QStringList, epubNames);
    QFETCH(QStringList, epubSizes);
    QFETCH(QStringList, pdfNames);
    QFETCH(QStringList, pdfSizes);
    QFETCH(QString, summary);
    WorkingFolder work;
    QVERIFY(work.isValid());
    // Null content leaves the folder without a book.txt, which is the "missing file" case.
    if (!content.isNull())
        QVERIFY(writeFile(work.file("book.txt"), content));

    const auto page = makePage();
    page->read_file();
    const QTableWidget* epub = table(*page, "tableWidget_epub");
    const QTableWidget* pdf = table(*page, "tableWidget_pdf");
    QCOMPARE(columnTexts(epub, 1), epubNames);
    QCOMPARE(columnTexts(epub, 2), epubSizes);
    QCOMPARE(columnTexts(pdf, 1), pdfNames);
    QCOMPARE(columnTexts(pdf, 2), pdfSizes);
    // The page keeps its own counts beside the tables, and other tests loop over rows by them, so
    // they must agree with what is shown.
    QCOMPARE(page->devic_epub_file_num, epubNames.size());
    QCOMPARE(page->devic_pdf_file_num, pdfNames.size());
    // The comparisons above return from the test on a mismatch, before the expected lists are
    // indexed by row.
    for (int row = 0; row < epub->rowCount(); ++row) {
        QCOMPARE(epub->item(row, 0)->checkState(), Qt::Unchecked);
        QCOMPARE(epub->item(row, 1)->toolTip(), epubNames[row]);
        QCOMPARE(epub->item(row, 2)->toolTip(), epubSizes[row]);
        // A row is 20 pixels high at least, and taller only where its content needs more.
        QCOMPARE(epub->rowHeight(row), qMax(20, neededRowHeight(*epub, row)));
    }
    QCOMPARE(page->findChild<QLabel*>("label_bookInfo")->text(), summary);
    // isHidden() tells whether the label itself was hidden. It works here although the page is
    // never shown, when isVisible() would be false in any case.
    QVERIFY(page->findChild<QLabel*>("label_load")->isHidden());
}

// Every book is listed, however many; all of them count in the summary and can be checked.
void DeviceListsTest::tenThousandBooks()
{
    constexpr int kEpubs = 9000;
    constexpr int kPdfs = 1000;
    WorkingFolder work;
    QVERIFY(work.isValid());
    QByteArray lines;
    for (int i = 0; i < kEpubs; ++i)
        lines += bookLine(QString::number(i), "1,000", QString("/Books/%1.epub").arg(i), QString("Book %1").arg(i));
    for (int i = 0; i < kPdfs; ++i)
        lines += bookLine(QString("P%1").arg(i), "2,000", QString("/Books/P%1.pdf").arg(i), QString("Paper %1").arg(i));
    QVERIFY(writeFile(work.file("book.txt"), lines));

    const auto page = makePage();
    page->read_file();
    QCOMPARE(table(*page, "tableWidget_epub")->rowCount(), kEpubs);
    // The last row holds the last ePub of the file, so no line was lost and the order of the file
    // was kept.
    QCOMPARE(table(*page, "tableWidget_epub")->item(kEpubs - 1, 1)->text(), QString("Book 8999"));
    QCOMPARE(table(*page, "tableWidget_pdf")->rowCount(), kPdfs);
    // 9,000 ePubs of 1KB and 1,000 PDFs of 2KB make 11,000KB, shown as 11 MB without decimals.
    QCOMPARE(page->findChild<QLabel*>("label_bookInfo")->text(), QString("10000 books, 11 MB in total"));

    // The ePubs are checked first and the PDFs after them, so the joint list starts with ePub 0
    // and ends with PDF 999.
    page->all_epub_slot();
    page->all_pdf_slot();
    QCOMPARE(page->checkedDeviceCount, kEpubs + kPdfs);
    QCOMPARE(checkedPaths(*page).first(), QString("/Books/0.epub"));
    QCOMPARE(checkedPaths(*page).last(), QString("/Books/P999.pdf"));
    QVERIFY(page->findChild<QCheckBox*>("checkBox_epub")->isChecked());
    // With every ePub checked, the same slot now unchecks them all. The 1,000 PDFs in the joint
    // list must stay.
    page->all_epub_slot();
    QCOMPARE(checkedPaths(*page).size(), kPdfs);
    QCOMPARE(page->choose_epub_num, 0);
}

// The whole way from the start window: a click on the tile enters the page, the page looks for the
// device, and a list run fills the tables. No book.txt is written by hand here.
void DeviceListsTest::booksOfADeviceFillTheTablesWhenThePageIsEntered()
{
    WorkingFolder work;
    DeviceRoot device;
    QTemporaryDir computer;
    QVERIFY(work.isValid() && device.isValid() && computer.isValid());
    QVERIFY(writeFile(computer.filePath("Alpha Notes.pdf"), QByteArray(2500, 'p')));
    QVERIFY(device.putBook(computer.filePath("Alpha Notes.pdf")));
    // An ePub book lies on the device as an unpacked folder; its size is the size of its files.
    QVERIFY(writeEpub(computer.filePath("Sea Tales.epub"), {{"OEBPS/chapter.xhtml", QByteArray(5000, 'c')}}));
    QVERIFY(device.putBook(computer.filePath("Sea Tales.epub")));

    const auto home = std::make_unique<HOME>();
    auto* page = home->findChild<Transfer*>();
    // Stopped so that its timeouts do not mix with the one signal counted below.
    page->pingTimer->stop();
    // Set up before the click, because a spy records only what is emitted after it is made.
    QSignalSpy found(page, &Transfer::conncetOn);
    // The click is sent to the window itself at the tile's centre. geometry() is relative to the
    // label's parent, so the point is right only while the label lies directly in the window.
    const QPoint transferTile = home->findChild<QLabel*>("label_transfer")->geometry().center();
    QTest::mouseClick(home.get(), Qt::LeftButton, {}, transferTile);
    QVERIFY(page->pageShown && page->pageEntered);
    QVERIFY(!page->findChild<QLabel*>("label_load")->isHidden());

    // The check that came with the page found the device, which lists the books once more.
    QTRY_COMPARE_WITH_TIMEOUT(found.count(), 1, 30000);
    QVERIFY(page->deviceConnected);
    // The signal only says that the device was found. The tables may be compared once the list run
    // that follows has ended.
    QVERIFY(waitForLists(*page));
    QCOMPARE(columnTexts(table(*page, "tableWidget_epub"), 1), QStringList{"Sea Tales"});
    QCOMPARE(columnTexts(table(*page, "tableWidget_epub"), 2), QStringList{"5KB"});
    QCOMPARE(columnTexts(table(*page, "tableWidget_pdf"), 1), QStringList{"Alpha Notes"});
    // The file has 2,500 bytes, and the part below a whole thousand is dropped.
    QCOMPARE(columnTexts(table(*page, "tableWidget_pdf"), 2), QStringList{"2KB"});
    QVERIFY(page->epubBooks[0].devicePath.startsWith("/Books/"));
    QVERIFY(page->epubBooks[0].devicePath.endsWith(".epub"));
    // The 5KB ePub and the 2KB PDF together.
    QCOMPARE(page->findChild<QLabel*>("label_bookInfo")->text(), QString("2 books, 0.007 MB in total"));
    QVERIFY(page->findChild<QLabel*>("label_load")->isHidden());
    QVERIFY(!page->findChild<QLabel*>("label_epub")->isHidden());
    QVERIFY(!page->findChild<QLabel*>("label_pdf")->isHidden());
}

// The joint list follows the order of the clicks and not that of the rows, and the copy button
// follows whether anything is checked.
void DeviceListsTest::checkedRowsInTheOrderChecked()
{
    WorkingFolder work;
    QVERIFY(work.isValid());
    QByteArray lines;
    for (int i = 0; i < 5; ++i)
        lines += bookLine(QString("E%1").arg(i), "1,000", QString("/Books/E%1.epub").arg(i), QString("Tale %1").arg(i));
    QVERIFY(writeFile(work.file("book.txt"), lines));
    const auto page = makePage();
    page->read_file();
    page->show();
    // The clicks below are aimed at cell positions, so the window has to be up and laid out first.
    QVERIFY(QTest::qWaitForWindowExposed(page.get()));
    QTableWidget* epub = table(*page, "tableWidget_epub");
    const QLabel* toComputer = page->findChild<QLabel*>("label_ios_to_pc");

    clickCheckCell(epub, 3);
    QCOMPARE(epub->item(3, 0)->checkState(), Qt::Checked);
    QVERIFY(showsPicture(toComputer, "transfer_ios_to_pc.png"));
    QVERIFY(!page->toComputerDisabled);
    clickCheckCell(epub, 0);
    // Row 3 was clicked before row 0, so E3 comes first. The names carry the extension although
    // the table shows them without it.
    QCOMPARE(checkedPaths(*page), QStringList({"/Books/E3.epub", "/Books/E0.epub"}));
    QCOMPARE(checkedNames(*page), QStringList({"Tale 3.epub", "Tale 0.epub"}));
    QCOMPARE(page->choose_epub_num, 2);

    // Unchecking the book at the front must close the gap in both lists: E0 moves from the second
    // place to the first, and its name moves with it.
    clickCheckCell(epub, 3);
    QCOMPARE(checkedPaths(*page), QStringList{"/Books/E0.epub"});
    QCOMPARE(checkedNames(*page), QStringList{"Tale 0.epub"});
    QCOMPARE(page->choose_epub_num, 1);
    // One book is still checked, so copying to the computer stays on. It goes off only with the
    // last one, below.
    QVERIFY(!page->toComputerDisabled);

    clickCheckCell(epub, 0);
    QCOMPARE(page->checkedDeviceCount, 0);
    QVERIFY(page->toComputerDisabled);
    QVERIFY(showsPicture(toComputer, "transfer_ios_to_pc_false.png"));
}

// The table lets the page's picture show through it, and still draws what each check box says.
void DeviceListsTest::checkedRowsLookChecked()
{
    WorkingFolder work;
    QVERIFY(work.isValid());
    QByteArray lines;
    for (int i = 0; i < 3; ++i)
        lines += bookLine(QString("E%1").arg(i), "1,000", QString("/Books/E%1.epub").arg(i), "Tale");
    QVERIFY(writeFile(work.file("book.txt"), lines));
    const auto page = makePage();
    page->read_file();
    page->show();
    QVERIFY(QTest::qWaitForWindowExposed(page.get()));
    QTableWidget* epub = table(*page, "tableWidget_epub");
    // Set by program, so that no selection or focus frame sets the rows apart; the first row lies
    // partly under the headings and is left out.
    page->epubCheckItems[1]->setCheckState(Qt::Checked);

    // The whole page is drawn and not the table alone, so that the picture behind the table is
    // part of what is compared.
    const QImage shown = page->grab().toImage();
    // Cuts the check box cell of a row out of the page's picture. The cell's place is known in
    // viewport coordinates and has to be mapped to the page first.
    const auto cell = [&](int row) {
        const QRect area = epub->visualItemRect(epub->item(row, 0));
        return shown.copy(QRect(epub->viewport()->mapTo(page.get(), area.topLeft()), area.size()));
    };
    // The two rows hold like books and differ in their check state, so equal pictures would mean
    // that the check mark is not drawn.
    QVERIFY(cell(1) != cell(2));
}

// The box above the table follows its rows: it is checked exactly while all five are.
void DeviceListsTest::checkingEveryPdfRowChecksTheBox()
{
    WorkingFolder work;
    QVERIFY(work.isValid());
    QVERIFY(writeFile(work.file("book.txt"), fivePdfs()));
    const auto page = makePage();
    page->read_file();
    page->show();
    // The PDF tab's job, done by hand: the PDF table and its box in view.
    QTableWidget* pdf = table(*page, "tableWidget_pdf");
    pdf->show();
    QVERIFY(QTest::qWaitForWindowExposed(page.get()));
    const QCheckBox* box = page->findChild<QCheckBox*>("checkBox_pdf");

    for (int row = 0; row < 5; ++row) {
        // Looked at before each click, so with none to four rows checked the box must still be
        // clear.
        QVERIFY(!box->isChecked());
        clickCheckCell(pdf, row);
    }
    QVERIFY(box->isChecked());
    QCOMPARE(page->choose_pdf_num, 5);
    QCOMPARE(checkedNames(*page).first(), QString("Paper 0.pdf"));

    // Unchecking one row clears the box too. That change of the box must not act like a user's
    // click on it, which would uncheck the other four rows as well.
    clickCheckCell(pdf, 2);
    QVERIFY(!box->isChecked());
    QCOMPARE(page->checkedDeviceCount, 4);
    QVERIFY(!checkedPaths(*page).contains("/Books/P2.pdf"));
}

void DeviceListsTest::checkBoxAndSelectAllSetEveryRow()
{
    WorkingFolder work;
    QVERIFY(work.isValid());
    // One ePub beside the five PDFs, so that selecting all of one table can be seen to leave the
    // other alone.
    QVERIFY(writeFile(work.file("book.txt"), fivePdfs() + bookLine("E", "1,000", "/Books/E.epub", "Tale")));
    const auto page = makePage();
    page->read_file();
    page->show();
    QVERIFY(QTest::qWaitForWindowExposed(page.get()));
    QTableWidget* pdf = table(*page, "tableWidget_pdf");

    // The menu entry is found by its text among the table's own actions, so renaming the entry
    // breaks this test at the null check below.
    QAction* selectAll = nullptr;
    for (QAction* action : pdf->actions())
        if (action->text() == "Select All")
            selectAll = action;
    QVERIFY(selectAll != nullptr);
    // The action works as a switch: the first trigger checks all five rows, and the second, with
    // all of them checked, clears them.
    selectAll->trigger();
    QCOMPARE(page->choose_pdf_num, 5);
    QCOMPARE(checkedPaths(*page).size(), 5);
    QVERIFY(page->findChild<QCheckBox*>("checkBox_pdf")->isChecked());
    QVERIFY(!page->toComputerDisabled);
    selectAll->trigger();
    QCOMPARE(page->checkedDeviceCount, 0);
    for (int row = 0; row < 5; ++row)
        QCOMPARE(pdf->item(row, 0)->checkState(), Qt::Unchecked);
    QVERIFY(page->toComputerDisabled);

    // The ePub box, clicked by the user, checks its rows and joins the PDF books already checked.
    page->pdfCheckItems[4]->setCheckState(Qt::Checked);
    QCheckBox* epubBox = page->findChild<QCheckBox*>("checkBox_epub");
    QTest::mouseClick(epubBox, Qt::LeftButton);
    // The ePub is added behind the PDF that was checked first; the list is not built anew for the
    // table clicked.
    QCOMPARE(checkedPaths(*page), QStringList({"/Books/P4.pdf", "/Books/E.epub"}));
    QCOMPARE(checkedNames(*page), QStringList({"Paper 4.pdf", "Tale.epub"}));
    QVERIFY(page->epubAllChecked);
    // The second click takes back only the ePub's entry, and the PDF stays checked.
    QTest::mouseClick(epubBox, Qt::LeftButton);
    QCOMPARE(checkedPaths(*page), QStringList{"/Books/P4.pdf"});
}

// Two refreshes in a row must give one run. The second comes while the first is still working, and
// neither starts a run nor leaves one waiting.
void DeviceListsTest::refreshWhileAListRunsStartsNoSecondRun()
{
    WorkingFolder work;
    DeviceRoot device;
    QVERIFY(work.isValid() && device.isValid());
    QVERIFY(writeFile(work.file("Alpha.pdf"), "%PDF-1.4 alpha"));
    QVERIFY(device.putBook(work.file("Alpha.pdf")));
    // An old list that differs from the device's one book, so the final table shows that the run
    // replaced it.
    QVERIFY(writeFile(work.file("book.txt"), fivePdfs()));
    const auto page = makePage();
    page->read_file();
    // A book checked in the old list, so that the refresh has something to forget.
    page->pdfCheckItems[1]->setCheckState(Qt::Checked);
    // One spy counts the runs begun and the other the results reported, so an extra run shows even
    // if it never reports.
    QSignalSpy started(page->listThread, &QThread::started);
    QSignalSpy listed(page->listThread, &TransferThread::all_ok);
    // Each catalogue copy of the list run is slowed down, so that the run is still under way.
    qputenv("QUAYLINK_DELAY_MS", "1500");

    page->refresh_books();
    // The checks go at once and not when the new list arrives, so no path of the old list can be
    // copied or deleted meanwhile.
    QCOMPARE(page->checkedDeviceCount, 0);
    QVERIFY(page->toComputerDisabled);
    // Makes sure that the next refresh really meets a run under way; otherwise the test would
    // prove nothing.
    QVERIFY(page->listThread->isRunning());
    page->refresh_books();
    // The old rows are gone already while the run is still reading.
    QCOMPARE(table(*page, "tableWidget_pdf")->item(0, 1), nullptr);
    QVERIFY(!page->findChild<QLabel*>("label_load")->isHidden());

    QVERIFY(waitForLists(*page));
    qunsetenv("QUAYLINK_DELAY_MS");
    QCOMPARE(columnTexts(table(*page, "tableWidget_pdf"), 1), QStringList{"Alpha"});
    // Gives a second run, had one been queued, time to start and be counted.
    QTest::qWait(100);
    QCOMPARE(started.count(), 1);
    QCOMPARE(listed.count(), 1);

    // Once the run has reported, the next refresh lists again.
    page->refresh_books();
    QVERIFY(waitForLists(*page));
    QCOMPARE(started.count(), 2);
    QCOMPARE(listed.count(), 2);
}

// A run whose result has been read may still be returning; a refresh then must not be lost.
void DeviceListsTest::refreshRightAfterARunHasReportedListsAgain()
{
    WorkingFolder work;
    DeviceRoot device;
    QVERIFY(work.isValid() && device.isValid());
    QVERIFY(writeFile(work.file("Alpha.pdf"), "%PDF-1.4 alpha"));
    QVERIFY(device.putBook(work.file("Alpha.pdf")));
    const auto page = makePage();
    QSignalSpy started(page->listThread, &QThread::started);
    // Holds the worker after its report, once the page's own notice is posted (it was connected
    // first), until released; only the first run is held.
    QSemaphore released;
    // The worker thread reads and changes this flag while the test's thread owns it, hence atomic.
    // exchange(false) returns true just once, so the second run passes straight through.
    std::atomic<bool> hold = true;
    // The direct connection makes the lambda block the worker that emits the signal. A queued one
    // would run in the thread the QThread object lives in, which is the test's own, and would
    // block the page instead.
    connect(
        page->listThread, &TransferThread::all_ok, page->listThread,
        [&released, &hold] {
            // The wait has a limit, so a test that fails before the release still lets the worker
            // end.
            if (hold.exchange(false))
                released.tryAcquire(1, 30000);
        },
        Qt::DirectConnection);

    page->refresh_books();
    // A hidden label shows that the page has dealt with the report, while the worker is still held
    // inside its signal. This is the narrow moment the test is about.
    QTRY_VERIFY_WITH_TIMEOUT(page->findChild<QLabel*>("label_load")->isHidden(), 30000);
    QVERIFY(page->listThread->isRunning());
    // The page may wait for the held run to return: it is let go from another thread.
    std::thread releaser([&released] {
        // The pause lets the refresh below begin while the first run is still held.
        QThread::msleep(100);
        released.release();
    });
    page->refresh_books();
    // Joined before the semaphore goes out of scope, since the releaser uses it; a std::thread
    // destroyed unjoined would also end the program.
    releaser.join();
    QVERIFY(waitForLists(*page));
    // The held run and the one after it: the refresh made in between was carried out and not
    // dropped as a repeat.
    QCOMPARE(started.count(), 2);
    QCOMPARE(columnTexts(table(*page, "tableWidget_pdf"), 1), QStringList{"Alpha"});
}

// Supplies main() with the application object that widgets need. The .moc file follows because the
// class with Q_OBJECT is declared in a source file and not in a header.
QTEST_MAIN(DeviceListsTest)
#include "device_lists_test.moc"
