// The transfer page's picture buttons and tabs driven by mouse events, the size columns, and the
// animations that play only while they show.
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QMovie>
#include <QProcess>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include "transfer/transfer.h"
#include "transfer/transfer_thread.h"
#include "transfer_fixture.h"

namespace {

// findChild() searches the page's whole widget tree by object name and gives null when nothing
// matches. The tests use the result unchecked, so renaming a label in the page crashes them here
// instead of failing a check.
QLabel* label(const Transfer& page, const QString& name)
{
    return page.findChild<QLabel*>(name);
}

QTableWidget* table(const Transfer& page, const char* name)
{
    return page.findChild<QTableWidget*>(name);
}

// Builds one book.txt record: three bracketed fields parted by tabs, then the bare name and CRLF.
// With E, 2,000, /Books/E.epub and Tale it gives [E], [2,000], [/Books/E.epub] and Tale. The
// four-argument arg() fills all places in one pass, so a percent sign inside a value is not taken
// for a place marker.
QByteArray bookLine(const QString& id, const QString& size, const QString& path, const QString& name)
{
    return QString("[%1]\t[%2]\t[%3]\t%4\r\n").arg(id, size, path, name).toUtf8();
}

// A point of the page on none of its buttons.
const QPoint kNowhere(300, 420);

// Counts what a button's action would start: dialogs (closed at once), list runs and copy runs.
struct ActionWatch {
    // The spies attach to the page's own thread and process objects, so the page must exist first.
    // Declare the watch after the page, so that it is destroyed before it.
    explicit ActionWatch(const Transfer& page)
        : listRuns(page.listThread, &QThread::started), copyRuns(page.deviceProcess, &QProcess::started)
    {
        // The timer also fires inside a modal dialog's own event loop, which is what lets a dialog
        // be closed while the call that opened it is still waiting. The connection may capture
        // this because its sender is a member and goes away with the struct.
        QObject::connect(&poll, &QTimer::timeout, [this] {
            if (QWidget* dialog = QApplication::activeModalWidget()) {
                ++dialogs;
                dialog->close();
            }
        });
        poll.start(10);
    }
    // One total for the tests that expect nothing to start: a dialog, a list run or a copy run
    // each makes it non-zero.
    int actions() const { return dialogs + static_cast<int>(listRuns.count() + copyRuns.count()); }
    int dialogs = 0;
    QTimer poll;
    QSignalSpy listRuns;
    QSignalSpy copyRuns;
};

}  // namespace

// Qt Test finds the private slots by name. A slot ending in _data supplies the rows for the slot
// it is named after, and init() and cleanup() run around each row, so rows share no files or
// pages.
class PageControlsTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void buttonLooks_data();
    void buttonLooks();
    void disabledTransferButtonsIgnorePresses_data();
    void disabledTransferButtonsIgnorePresses();
    void addButtonHeldThenReleased();
    void buttonsComeToRestAfterTheirActions_data();
    void buttonsComeToRestAfterTheirActions();
    void tabsSwapListsAndPictures();
    void duringABatchTransferButtonsStayDisabled();
    void cancelButtonIsNoButtonBetweenBatches();
    void movesWithoutFocusAskForIt();
    void sizeColumnsShowEverySizeWhole();
    void animationsPlayOnlyWhileShown();

private:
    // A shown page with one checked computer file and one checked ePub book.
    std::unique_ptr<Transfer> pageWithCheckedFiles();

    // Both folders are held by pointer so that init() can make fresh ones for the next row and
    // cleanup() can remove them at a known moment.
    std::unique_ptr<WorkingFolder> work;
    std::unique_ptr<QTemporaryDir> computer;
};

// Leaves one ePub and one PDF book in the list, so both device tables have a row 0 once a test
// calls read_file(). If a check fails here, Qt Test does not run the test function itself.
void PageControlsTest::init()
{
    work = std::make_unique<WorkingFolder>();
    computer = std::make_unique<QTemporaryDir>();
    QVERIFY(work->isValid() && computer->isValid());
    QVERIFY(writeFile(work->file("book.txt"), bookLine("E", "2,000", "/Books/E.epub", "Tale") +
                                                  bookLine("P", "3,000", "/Books/P.pdf", "Paper")));
    QVERIFY(writeFile(computer->filePath("a.pdf"), "%PDF"));
}

// Runs after a failed test too, so a delay set by one test cannot slow the next. The test's page
// is a local of the test function and is already gone when the folders are removed.
void PageControlsTest::cleanup()
{
    qunsetenv("QUAYLINK_DELAY_MS");
    computer.reset();
    work.reset();
}

// The order matters: read_file() and the drop create the rows whose check items are then indexed
// with [0]. The checks are set before the page shows, so it appears with its transfer buttons
// already enabled.
std::unique_ptr<Transfer> PageControlsTest::pageWithCheckedFiles()
{
    auto page = makePage();
    page->read_file();
    dropFiles(*page, {computer->filePath("a.pdf")});
    page->pcCheckItems[0]->setCheckState(Qt::Checked);
    page->epubCheckItems[0]->setCheckState(Qt::Checked);
    page->show();
    // QVERIFY returns without a value, which a function returning a pointer cannot do, so a page
    // that fails to show gives only a warning here.
    if (!QTest::qWaitForWindowExposed(page.get()))
        qWarning("the page did not show");
    return page;
}

// Hovering lowers the margin and pressing raises it, from 4 to 0 or 8 for the transfer buttons and
// from 0 to -2 or 2 for the others. A smaller margin leaves the picture more room inside the
// label.
void PageControlsTest::buttonLooks_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("base");  // normal picture base + ".png", hover base + "_move.png"
    QTest::addColumn<int>("normalMargin");
    QTest::addColumn<int>("hoverMargin");
    QTest::addColumn<int>("pressedMargin");

    QTest::newRow("Transfer to computer") << "label_ios_to_pc"
                                          << "transfer_ios_to_pc" << 4 << 0 << 8;
    QTest::newRow("Transfer to device") << "label_pc_to_ios"
                                        << "transfer_pc_ios" << 4 << 0 << 8;
    QTest::newRow("Add computer files") << "label_add"
                                        << "add" << 0 << -2 << 2;
    QTest::newRow("Refresh") << "label_refresh"
                             << "refresh" << 0 << -2 << 2;
    QTest::newRow("Cancel") << "label_cancel"
                            << "cancel" << 0 << -2 << 2;
}

// Hover, press and moves while held; a release away from the button runs nothing.
void PageControlsTest::buttonLooks()
{
    QFETCH(QString, name);
    QFETCH(QString, base);
    QFETCH(int, normalMargin);
    QFETCH(int, hoverMargin);
    QFETCH(int, pressedMargin);
    const auto page = pageWithCheckedFiles();
    QLabel* button = label(*page, name);
    // The cancel button has its size only while a batch runs.
    if (name == "label_cancel")
        button->resize(40, 40);
    // Taken after the resize, since an empty cancel label has no usable centre. At (480, 310) and
    // 40 by 40 it spans 480 to 519 and 310 to 349, so its centre is (499, 329). The events go to
    // the page, not to the label, so the point has to be in page coordinates.
    const QPoint on = button->geometry().center();
    ActionWatch watch(*page);

    QTest::mouseMove(page.get(), on);
    QVERIFY(showsPicture(button, base + "_move.png"));
    QCOMPARE(button->margin(), hoverMargin);
    QTest::mousePress(page.get(), Qt::LeftButton, {}, on);
    // The pressed look uses the normal picture, so only the margin tells it from rest: 2 against 0
    // for Refresh, 8 against 4 for a transfer button.
    QVERIFY(showsPicture(button, base + ".png"));
    QCOMPARE(button->margin(), pressedMargin);
    // The right and bottom edges plus one still count as on it.
    QTest::mouseMove(page.get(), button->geometry().bottomRight() + QPoint(1, 1));
    QVERIFY(showsPicture(button, base + ".png"));
    QCOMPARE(button->margin(), pressedMargin);
    QTest::mouseMove(page.get(), kNowhere);
    QVERIFY(showsPicture(button, base + ".png"));
    QCOMPARE(button->margin(), normalMargin);
    QTest::mouseRelease(page.get(), Qt::LeftButton, {}, kNowhere);
    // The watch polls at 10 ms intervals, so 50 ms gives it several chances to see a dialog before
    // the count is checked.
    QTest::qWait(50);
    QCOMPARE(watch.actions(), 0);
    QVERIFY(!page->batchRunning);

    // Back on it after the release: the hover look again. (Moves with no button held go through
    // the cursor, which moves with them only; one away first makes the next one a move.)
    QTest::mouseMove(page.get(), kNowhere);
    QTest::mouseMove(page.get(), on);
    QVERIFY(showsPicture(button, base + "_move.png"));
    QCOMPARE(button->margin(), hoverMargin);
}

void PageControlsTest::disabledTransferButtonsIgnorePresses_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("disabled");
    QTest::newRow("Transfer to computer") << "label_ios_to_pc"
                                          << "transfer_ios_to_pc_false.png";
    QTest::newRow("Transfer to device") << "label_pc_to_ios"
                                        << "transfer_pc_ios_false.png";
}

// The book list is read but no file is checked, and this is what keeps both transfer buttons
// disabled. Their picture and margin must stay the same through hover, press and release.
void PageControlsTest::disabledTransferButtonsIgnorePresses()
{
    QFETCH(QString, name);
    QFETCH(QString, disabled);
    const auto page = makePage();
    page->read_file();
    page->show();
    QVERIFY(QTest::qWaitForWindowExposed(page.get()));
    QLabel* button = label(*page, name);
    const int margin = button->margin();
    ActionWatch watch(*page);

    QTest::mouseMove(page.get(), button->geometry().center());
    QTest::mousePress(page.get(), Qt::LeftButton, {}, button->geometry().center());
    QVERIFY(showsPicture(button, disabled));
    QCOMPARE(button->margin(), margin);
    QTest::mouseRelease(page.get(), Qt::LeftButton, {}, button->geometry().center());
    QTest::mouseMove(page.get(), kNowhere);
    QTest::qWait(50);
    QVERIFY(showsPicture(button, disabled));
    QCOMPARE(watch.actions(), 0);
    // A press on a disabled button must not be remembered, or a later release could be taken for a
    // click.
    QVERIFY(!page->toComputerPressed && !page->toDevicePressed);
}

// Held, the button keeps its pressed margin; after the release and its dialog the next move on
// it shows the hover look.
void PageControlsTest::addButtonHeldThenReleased()
{
    const auto page = makePage();
    page->show();
    QVERIFY(QTest::qWaitForWindowExposed(page.get()));
    QLabel* add = label(*page, "label_add");
    const QPoint on = add->geometry().center();
    QTest::mousePress(page.get(), Qt::LeftButton, {}, on);
    // Three pixels off the centre is still on the button, so the held look must survive the move.
    QTest::mouseMove(page.get(), on + QPoint(3, 3));
    QCOMPARE(add->margin(), 2);
    int dialogs = 0;
    // Has to be set up before the release: the dialog opens and closes inside that call, which is
    // why the count can be checked straight after it.
    answerNextDialog([&dialogs](QWidget* dialog) {
        ++dialogs;
        dialog->close();
    });
    QTest::mouseRelease(page.get(), Qt::LeftButton, {}, on);
    QCOMPARE(dialogs, 1);
    // The hover margin is back before the pointer has moved again; the move below then checks the
    // picture as well.
    QCOMPARE(add->margin(), -2);
    QTest::mouseMove(page.get(), on);
    QVERIFY(showsPicture(add, "add_move.png"));
    QCOMPARE(add->margin(), -2);
}

// The rest pictures and margins are the normal ones of buttonLooks_data(). The flag decides which
// end the test waits for: an answered dialog or a finished batch.
void PageControlsTest::buttonsComeToRestAfterTheirActions_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("rest");
    QTest::addColumn<int>("restMargin");
    QTest::addColumn<bool>("dialog");  // the action opens a dialog, onto which the pointer goes

    QTest::newRow("Add computer files, after its dialog") << "label_add"
                                                          << "add.png" << 0 << true;
    QTest::newRow("Transfer to computer, its folder dialog cancelled") << "label_ios_to_pc"
                                                                       << "transfer_ios_to_pc.png" << 4 << true;
    QTest::newRow("Cancel, answered No") << "label_cancel"
                                         << "cancel.png" << 0 << true;
    QTest::newRow("Transfer to device, after its batch") << "label_pc_to_ios"
                                                         << "transfer_pc_ios.png" << 4 << false;
}

// A button released on shows its hover look while its action starts; once the pointer has left it
// for the action's dialog, or the batch it started has ended, it is back at rest.
void PageControlsTest::buttonsComeToRestAfterTheirActions()
{
    QFETCH(QString, name);
    QFETCH(QString, rest);
    QFETCH(int, restMargin);
    QFETCH(bool, dialog);
    // Declared before the page so that it outlives it, since locals are destroyed in reverse
    // order.
    DeviceRoot device;
    QVERIFY(device.isValid());
    const auto page = pageWithCheckedFiles();
    QLabel* button = label(*page, name);
    if (name == "label_cancel") {
        // A child process gets its environment when it starts, so the variable must be set before
        // the batch. The cancel button needs a running batch to have a size and something to ask
        // about.
        qputenv("QUAYLINK_DELAY_MS", "1000");
        page->pc_to_ios_start();
        QVERIFY(page->batchRunning);
    }
    bool answered = false;
    if (dialog) {
        answerNextDialog([&answered](QWidget* open) {
            // The pointer goes onto the dialog and the pending events are handled while it is
            // still open, so the page can learn that the pointer left the button before the action
            // returns.
            QCursor::setPos(open->mapToGlobal(open->rect().center()));
            QCoreApplication::processEvents();
            // A message box is a QDialog too, so it has to be tested for first: it needs a click
            // on No, while the file and folder dialogs are simply rejected.
            if (auto* box = qobject_cast<QMessageBox*>(open))
                box->button(QMessageBox::No)->click();
            else
                qobject_cast<QDialog*>(open)->reject();
            answered = true;
        });
    }
    QTest::mouseMove(page.get(), button->geometry().center());
    clickLabel(*page, button);
    if (dialog)
        QTRY_VERIFY_WITH_TIMEOUT(answered, 30000);
    else
        QVERIFY(waitForBatchEnd(*page));
    QVERIFY(showsPicture(button, rest));
    QCOMPARE(button->margin(), restMargin);

    // After the cancel row the batch is still running, because the answer was No. It is ended here
    // so that the page is not destroyed during a copy; in the other rows there is no process left
    // to kill.
    page->deviceProcess->kill();
    QVERIFY(waitForBatchEnd(*page));
}

void PageControlsTest::tabsSwapListsAndPictures()
{
    const auto page = pageWithCheckedFiles();
    page->pdfCheckItems[0]->setCheckState(Qt::Checked);
    // One ePub book and now one PDF book are checked, so the first two entries are filled. They
    // are copied to show later that swapping tabs changes neither the paths nor their order.
    const QStringList checked(page->checkedDevicePaths.begin(), page->checkedDevicePaths.begin() + 2);
    QLabel* epubTab = label(*page, "label_epub");
    QLabel* pdfTab = label(*page, "label_pdf");
    // Checks both sides at once, so two visible lists or two active tabs fail as well. A failing
    // QCOMPARE returns only from this lambda: the test is marked failed but goes on.
    const auto pdfShown = [&page](bool shown) {
        QCOMPARE(table(*page, "tableWidget_pdf")->isVisible(), shown);
        QCOMPARE(page->findChild<QCheckBox*>("checkBox_pdf")->isVisible(), shown);
        QCOMPARE(table(*page, "tableWidget_epub")->isVisible(), !shown);
        QCOMPARE(page->findChild<QCheckBox*>("checkBox_epub")->isVisible(), !shown);
        QCOMPARE(page->pdfTabActive, shown);
        QCOMPARE(page->epubTabActive, !shown);
    };
    pdfShown(false);

    // The active tab ignores presses and keeps its picture under the pointer.
    QTest::mouseMove(page.get(), epubTab->geometry().center());
    clickLabel(*page, epubTab);
    pdfShown(false);
    QVERIFY(showsPicture(epubTab, "epub_enable.png"));

    QTest::mouseMove(page.get(), pdfTab->geometry().center());
    QVERIFY(showsPicture(pdfTab, "pdf_move.png"));
    QCOMPARE(pdfTab->margin(), -2);
    QTest::mouseMove(page.get(), kNowhere);
    QVERIFY(showsPicture(pdfTab, "pdf_disable.png"));
    QCOMPARE(pdfTab->margin(), 0);
    clickLabel(*page, pdfTab);
    pdfShown(true);
    // Once active, the tab shows its enabled picture, and the other one falls back to its disabled
    // picture in the same click.
    QVERIFY(showsPicture(pdfTab, "pdf_enable.png"));
    QVERIFY(showsPicture(epubTab, "epub_disable.png"));
    QCOMPARE(QStringList(page->checkedDevicePaths.begin(), page->checkedDevicePaths.begin() + 2), checked);

    clickLabel(*page, epubTab);
    pdfShown(false);
    QVERIFY(showsPicture(epubTab, "epub_enable.png"));
    QVERIFY(showsPicture(pdfTab, "pdf_disable.png"));
    QCOMPARE(page->checkedDeviceCount, 2);
}

// While a batch runs the transfer buttons keep their disabled pictures; Add, Refresh and Cancel
// still follow the pointer, drops are refused, and a file added then leaves the to-device button
// disabled.
void PageControlsTest::duringABatchTransferButtonsStayDisabled()
{
    DeviceRoot device;
    QVERIFY(device.isValid());
    const auto page = pageWithCheckedFiles();
    qputenv("QUAYLINK_DELAY_MS", "1000");
    page->pc_to_ios_start();
    QVERIFY(page->batchRunning);
    for (const auto& [name, disabled] : {std::pair{"label_ios_to_pc", "transfer_ios_to_pc_false.png"},
                                         std::pair{"label_pc_to_ios", "transfer_pc_ios_false.png"}}) {
        QTest::mouseMove(page.get(), label(*page, name)->geometry().center());
        QVERIFY2(showsPicture(label(*page, name), disabled), name);
    }
    // The pointer goes straight from one button to the next, so each must take its hover picture
    // without a stop on empty page between them.
    for (const auto& [name, hover] :
         {std::pair{"label_add", "add_move.png"}, std::pair{"label_refresh", "refresh_move.png"},
          std::pair{"label_cancel", "cancel_move.png"}}) {
        QTest::mouseMove(page.get(), label(*page, name)->geometry().center());
        QVERIFY2(showsPicture(label(*page, name), hover), name);
    }
    QVERIFY(writeFile(computer->filePath("b.pdf"), "%PDF"));
    // Drops are refused while the batch runs; the add button still takes files.
    dropFiles(*page, {computer->filePath("b.pdf")});
    QCOMPARE(page->pc_file_num, 1);
    // Set up before the click that opens the dialog. It offers the same file the drop was refused,
    // so the count going from 1 to 2 comes from the add button alone.
    answerNextDialog([this](QWidget* dialog) { chooseInDialog(dialog, {computer->filePath("b.pdf")}); });
    clickLabel(*page, label(*page, "label_add"));
    QCOMPARE(page->pc_file_num, 2);
    // The added file is the second row, hence index 1. Checking a file would enable the to-device
    // button at other times, so this shows that the running batch takes precedence.
    page->pcCheckItems[1]->setCheckState(Qt::Checked);
    QVERIFY(page->toDeviceDisabled);
    QVERIFY(showsPicture(label(*page, "label_pc_to_ios"), "transfer_pc_ios_false.png"));
    // Ends the batch at once instead of waiting out the copy, then waits until the page has
    // noticed, before it is destroyed.
    page->deviceProcess->kill();
    QVERIFY(waitForBatchEnd(*page));
}

// Between batches the cancel button is 0×0 at (480, 310): that point asks nothing.
void PageControlsTest::cancelButtonIsNoButtonBetweenBatches()
{
    const auto page = makePage();
    page->show();
    QVERIFY(QTest::qWaitForWindowExposed(page.get()));
    // The point matters because buttons also accept one pixel past their right and bottom edges.
    // An empty rectangle at (480, 310) has its bottom right at (479, 309), and one more in each
    // direction is (480, 310) itself.
    QCOMPARE(label(*page, "label_cancel")->geometry(), QRect(480, 310, 0, 0));
    ActionWatch watch(*page);
    QTest::mousePress(page.get(), Qt::LeftButton, {}, QPoint(480, 310));
    QTest::mouseRelease(page.get(), Qt::LeftButton, {}, QPoint(480, 310));
    QTest::qWait(50);
    QCOMPARE(watch.dialogs, 0);
}

void PageControlsTest::movesWithoutFocusAskForIt()
{
    const auto page = makePage();
    page->show();
    QVERIFY(QTest::qWaitForWindowExposed(page.get()));
    QSignalSpy focus(page.get(), &Transfer::focus_signal);
    QVERIFY(!page->hasFocus());
    QTest::mouseMove(page.get(), QPoint(300, 400));
    // One pixel further on, because the pointer has to change place to make a new move. The three
    // moves must give three signals, so the request is repeated until focus arrives.
    QTest::mouseMove(page.get(), QPoint(301, 400));
    QTest::mouseMove(page.get(), label(*page, "label_add")->geometry().center());
    QCOMPARE(focus.count(), 3);

    page->setFocusPolicy(Qt::StrongFocus);
    page->activateWindow();
    page->setFocus();
    // Activation and focus come from the window system some time after the calls, so both are
    // awaited before the last move. That move must then leave the count at 3.
    QVERIFY(QTest::qWaitForWindowActive(page.get()));
    QTRY_VERIFY(page->hasFocus());
    QTest::mouseMove(page.get(), QPoint(300, 400));
    QCOMPARE(focus.count(), 3);
}

// A size of a million kilobytes and more shows whole, the room taken from the name column; the
// heading cells follow the table shown.
void PageControlsTest::sizeColumnsShowEverySizeWhole()
{
    // Replaces the list written by init(), and must come before read_file(). The second PDF row
    // has a short size, so the column has to fit the longest entry, not the last one.
    QVERIFY(writeFile(work->file("book.txt"), bookLine("E", "2,000", "/Books/E.epub", "Tale") +
                                                  bookLine("P", "1,234,567,000", "/Books/P.pdf", "A Long Paper Name") +
                                                  bookLine("Q", "999", "/Books/Q.pdf", "Small")));
    QVERIFY(writeFile(computer->filePath("big.pdf"), QByteArray(12 * 1024 * 1024, 'b')));
    const auto page = makePage();
    page->read_file();
    dropFiles(*page, {computer->filePath("big.pdf")});
    page->show();
    QVERIFY(QTest::qWaitForWindowExposed(page.get()));

    // What a cell shows at its width, against the same cell with room to spare.
    const auto showsWhole = [&page](QTableWidget* view, int row) {
        // The rectangle is fixed before the column is widened, so both pictures cover the same
        // pixels; a cut-off text would differ between them. Two pixels are left off at the right,
        // where the cell's edge lies only at the original width.
        const QRect cell = view->visualItemRect(view->item(row, 2)).adjusted(0, 0, -2, 0);
        const QImage shown = view->viewport()->grab(cell).toImage();
        const int width = view->columnWidth(2);
        view->setColumnWidth(2, width + 80);
        const QImage roomy = view->viewport()->grab(cell).toImage();
        // The page's own width is put back, because the checks that follow measure it.
        view->setColumnWidth(2, width);
        return shown == roomy;
    };
    QTableWidget* pdf = table(*page, "tableWidget_pdf");
    QTableWidget* epub = table(*page, "tableWidget_epub");
    // The device size loses its last three digits, 1,234,567,000 becoming 1,234,567KB, while the
    // computer file below is divided by 1024: 12,582,912 bytes become 12288KB.
    QCOMPARE(pdf->item(0, 2)->text(), QString("1,234,567KB"));
    QVERIFY(showsWhole(pdf, 0));
    QVERIFY(pdf->columnWidth(2) > 48);
    // The two columns share a fixed 153 pixels, 105 for the name and 48 for the size at the usual
    // widths. What the size column gains, the name column loses, so the table never grows wider.
    QCOMPARE(pdf->columnWidth(1) + pdf->columnWidth(2), 153);
    // The ePub table has only a short size and keeps its usual width: the columns of the two
    // device tables are sized separately.
    QCOMPARE(epub->columnWidth(2), 48);
    QCOMPARE(pdf->item(0, 1)->toolTip(), QString("A Long Paper Name"));

    // The border between the size and name headings keeps its place over the table shown.
    const auto headingOffset = [&page](QTableWidget* view) {
        // Measures from the left edge of the size column in page coordinates to the heading cell
        // above it.
        return page->findChild<QLineEdit*>("lineEdit_6")->x() - (view->x() + view->columnViewportPosition(2));
    };
    // This is 681 - 683 = -2, so the heading starts two pixels left of its column. Were the PDF
    // size column 70 wide, the name column would be 83, the size column would start at 558 + 20 +
    // 83 = 661, and the heading would have to move to 659.
    const int formOffset = 681 - (558 + 20 + 105);
    QCOMPARE(headingOffset(epub), formOffset);
    clickLabel(*page, label(*page, "label_pdf"));
    QVERIFY(showsWhole(pdf, 0));
    QCOMPARE(headingOffset(pdf), formOffset);
    clickLabel(*page, label(*page, "label_epub"));
    QCOMPARE(headingOffset(epub), formOffset);

    QTableWidget* pc = table(*page, "tableWidget_pc");
    QCOMPARE(pc->item(0, 2)->text(), QString("12288KB"));
    QVERIFY(showsWhole(pc, 0));
    QVERIFY(pc->columnWidth(2) > 55);
    // The same rule for the computer table: its three columns keep their total of 328 pixels. The
    // heading offset checked next is 363 - 363 = 0, so there the heading starts exactly at its
    // column.
    QCOMPARE(pc->columnWidth(0) + pc->columnWidth(1) + pc->columnWidth(2), 20 + 253 + 55);
    QCOMPARE(page->findChild<QLineEdit*>("lineEdit_3")->x() - (pc->x() + pc->columnViewportPosition(2)),
             363 - (90 + 20 + 253));
}

void PageControlsTest::animationsPlayOnlyWhileShown()
{
    const auto page = makePage();
    QCOMPARE(page->loadMovie->state(), QMovie::NotRunning);
    page->show();
    QVERIFY(QTest::qWaitForWindowExposed(page.get()));
    // Showing the page is not enough: the label that carries the animation is still hidden.
    QCOMPARE(page->loadMovie->state(), QMovie::NotRunning);
    label(*page, "label_load")->show();
    QCOMPARE(page->loadMovie->state(), QMovie::Running);
    QCOMPARE(page->waitMovie->state(), QMovie::NotRunning);
    // Hidden with the page, as when the home window shows another view.
    page->hide();
    QCOMPARE(page->loadMovie->state(), QMovie::NotRunning);
    // Hiding the page does not change the label's own shown state, so the label comes back with
    // the page and its animation must start again without another call.
    page->show();
    QCOMPARE(page->loadMovie->state(), QMovie::Running);
    // Reading the list ends the loading animation. The waiting one depends on its own label and
    // starts only when that is shown.
    page->read_file();
    QCOMPARE(page->loadMovie->state(), QMovie::NotRunning);
    label(*page, "label_wait")->show();
    QCOMPARE(page->waitMovie->state(), QMovie::Running);
}

// Supplies main() with a QApplication, which the widgets need. The moc file is included after it
// because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(PageControlsTest)
#include "page_controls_test.moc"
