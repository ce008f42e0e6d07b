// The connection check: what each device state tells the page and the home window, the reminder
// box, the one warning per run that Apple's device support is missing, and checks that never overlap.
#include <QCheckBox>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>

#include "common/product_info.h"
#include "transfer/transfer.h"
#include "transfer/transfer_thread.h"
#include "transfer_fixture.h"

namespace {

// Two ePub rows the page showed before the check.
const QByteArray kShownBefore = "[A]\t[2,000]\t[/Books/A.epub]\tOld One\r\n"
                                "[B]\t[3,000]\t[/Books/B.epub]\tOld Two\r\n";

// Runs one check to its end; its output has been judged once the process has finished.
bool runCheck(Transfer& page)
{
    // The spy is set up before the check starts, so that even a very quick end is caught. After 30
    // seconds without one the result is false.
    QSignalSpy finished(page.pingProcess, &QProcess::finished);
    page.ping_slot();
    return finished.wait(30000);
}

// The fragment must match the page's message letter for letter. Closed boxes can remain children
// of the page, so only a visible one counts; null means that no warning is open.
QMessageBox* supportWarning(const Transfer& page)
{
    for (QMessageBox* box : page.findChildren<QMessageBox*>())
        if (box->text().contains("intall iTunes") && box->isVisible())
            return box;
    return nullptr;
}

}  // namespace

// Each test prepares a device state, lets the page run one real check process and then reads what
// followed: the signals to the home window, the stored connection state, the boxes and the lists.
// The page's fields are set by hand beforehand, so a test can start from any earlier state without
// running the checks that lead there.
class ConnectionCheckTest : public QObject {
    Q_OBJECT

private slots:
    void deviceStates_data();
    void deviceStates();
    void missingDeviceSupportWarnsOncePerRun();
    void reminderComesBackOnceTheDeviceWasFound();
    void reminderClosesWhenTheDeviceReturns();
    void checksNeverOverlap();
};

void ConnectionCheckTest::deviceStates_data()
{
    QTest::addColumn<QString>("state");  // present, missing, cannot-connect, no-support
    QTest::addColumn<bool>("pageShown");
    QTest::addColumn<bool>("connectedBefore");
    QTest::addColumn<bool>("dontRemindBefore");
    // The two signal columns hold how often each signal is expected during the one check, not
    // whether it came.
    QTest::addColumn<int>("conncetOn");
    QTest::addColumn<int>("conncetBreak");
    QTest::addColumn<bool>("connectedAfter");
    QTest::addColumn<bool>("dontRemindAfter");
    QTest::addColumn<bool>("boxShown");
    QTest::addColumn<QString>("tables");  // kept, cleared, refreshed

    // A device found after none: the home window hears it once; a shown page lists the device.
    QTest::newRow("found, page shown") << "present" << true << false << false << 1 << 0 << true << false << false
                                       << "refreshed";
    QTest::newRow("found, page hidden") << "present" << false << false << false << 1 << 0 << true << false << false
                                        << "kept";
    // The device was known before, so there is neither a signal nor a new listing; only a change
    // from missing to present brings them.
    QTest::newRow("still there") << "present" << true << true << false << 0 << 0 << true << false << false << "kept";
    QTest::newRow("found, reminder was off")
        << "present" << true << true << true << 0 << 0 << true << false << false << "kept";
    // No device: every check says so; a shown page empties its lists and reminds.
    QTest::newRow("missing, page shown") << "missing" << true << true << false << 0 << 1 << false << false << true
                                         << "cleared";
    QTest::newRow("missing, never found")
        << "missing" << true << false << false << 0 << 1 << false << false << true << "cleared";
    // The tick silences the box alone: the signal still goes out and the lists are still emptied.
    // It also survives the check, since only a found device removes it.
    QTest::newRow("missing, reminder off")
        << "missing" << true << true << true << 0 << 1 << false << true << false << "cleared";
    // A hidden page passes the news on but keeps its lists and opens no box.
    QTest::newRow("missing, page hidden")
        << "missing" << false << true << false << 0 << 1 << false << false << false << "kept";
    QTest::newRow("cannot connect") << "cannot-connect" << true << true << false << 0 << 1 << false << false << true
                                    << "cleared";
    // Both texts: the no-device handling, then the first warning of the run.
    QTest::newRow("no device support") << "no-support" << true << true << false << 0 << 2 << false << false << true
                                       << "cleared";
    QTest::newRow("no device support, hidden")
        << "no-support" << false << false << false << 0 << 2 << false << false << false << "kept";
}

void ConnectionCheckTest::deviceStates()
{
    QFETCH(QString, state);
    QFETCH(bool, pageShown);
    QFETCH(bool, connectedBefore);
    QFETCH(bool, dontRemindBefore);
    QFETCH(int, conncetOn);
    QFETCH(int, conncetBreak);
    QFETCH(bool, connectedAfter);
    QFETCH(bool, dontRemindAfter);
    QFETCH(bool, boxShown);
    QFETCH(QString, tables);

    WorkingFolder work;
    DeviceRoot device;
    UrlCatcher pages;
    QVERIFY(work.isValid() && device.isValid());
    // The device holds one PDF while the page first shows two ePub books, so the outcomes cannot
    // be confused: kept leaves 2 ePub rows, cleared leaves none in either table, and refreshed
    // gives 0 ePub rows and 1 PDF row.
    QVERIFY(writeFile(work.file("Alpha.pdf"), "%PDF-1.4 alpha"));
    QVERIFY(device.putBook(work.file("Alpha.pdf")));
    if (state == "missing")
        device.attach(false);
    if (state == "cannot-connect")
        QVERIFY(writeFile(device.file(".device-status"), "3"));
    if (state == "no-support")
        QVERIFY(writeFile(device.file(".no-device-support"), ""));

    const auto page = makePage();
    QVERIFY(writeFile(work.file("book.txt"), kShownBefore));
    page->read_file();
    // These three stand for the page's past and must be set before the check, which decides by
    // them what to send, empty or show.
    page->pageShown = pageShown;
    page->deviceConnected = connectedBefore;
    page->dontRemindBox->setChecked(dontRemindBefore);
    // Created after the preparation, so the spies count only what the check itself causes.
    QSignalSpy on(page.get(), &Transfer::conncetOn);
    QSignalSpy broken(page.get(), &Transfer::conncetBreak);
    QSignalSpy listed(page->listThread, &TransferThread::all_ok);

    QVERIFY(runCheck(*page));
    QCOMPARE(on.count(), conncetOn);
    QCOMPARE(broken.count(), conncetBreak);
    QCOMPARE(page->deviceConnected, connectedAfter);
    QCOMPARE(page->dontRemindBox->isChecked(), dontRemindAfter);
    QCOMPARE(page->notFoundBox->isVisible(), boxShown);

    const auto* epub = page->findChild<QTableWidget*>("tableWidget_epub");
    const auto* pdf = page->findChild<QTableWidget*>("tableWidget_pdf");
    const auto* load = page->findChild<QLabel*>("label_load");
    if (tables == "kept") {
        QCOMPARE(columnTexts(epub, 1), QStringList({"Old One", "Old Two"}));
        QVERIFY(!page->listThread->isRunning());
    } else if (tables == "cleared") {
        QCOMPARE(epub->rowCount(), 0);
        QCOMPARE(pdf->rowCount(), 0);
        QCOMPARE(page->devic_epub_file_num, 0);
        // Asks isHidden and not isVisible, because the page is never shown here and isVisible is
        // false for every child of a window that is not shown.
        QVERIFY(!load->isHidden());
        QVERIFY(!page->listThread->isRunning());
    } else {
        // The listing runs in a thread of its own and may still be going when the check has ended.
        QVERIFY(waitForLists(*page));
        QCOMPARE(listed.count(), 1);
        QCOMPARE(epub->rowCount(), 0);
        QCOMPARE(columnTexts(pdf, 1), QStringList{"Alpha"});
        QVERIFY(load->isHidden());
    }
    page->notFoundBox->hide();
}

void ConnectionCheckTest::missingDeviceSupportWarnsOncePerRun()
{
    WorkingFolder work;
    DeviceRoot device;
    UrlCatcher pages;
    QVERIFY(work.isValid() && device.isValid());
    QVERIFY(writeFile(device.file(".no-device-support"), ""));
    const auto page = makePage();
    QSignalSpy broken(page.get(), &Transfer::conncetBreak);

    QVERIFY(runCheck(*page));
    // One signal comes from the no-device handling and one goes with the warning.
    QCOMPARE(broken.count(), 2);
    QVERIFY(page->itunesWarned);
    QMessageBox* warning = supportWarning(*page);
    QVERIFY(warning != nullptr);
    QCOMPARE(warning->windowTitle(), QString("warn"));
    QCOMPARE(warning->text(), QString("Please intall iTunes. After the installation,please reconnect your device to "
                                      "the PC."));
    // The download page opens once the user has read the warning.
    QVERIFY(pages.opened.isEmpty());
    warning->button(QMessageBox::Ok)->click();
    QCOMPARE(pages.opened, QList<QUrl>{QUrl(kItunesDownloadPage)});

    // Later checks report the missing device each time, but warn no more.
    QVERIFY(runCheck(*page));
    QVERIFY(runCheck(*page));
    // The first check gave 2 and the later two give 1 each, without the warning's own: 2 + 1 + 1 =
    // 4.
    QCOMPARE(broken.count(), 4);
    QVERIFY(supportWarning(*page) == nullptr);
    QCOMPARE(pages.opened.size(), 1);
    QVERIFY(!page->deviceConnected);
}

void ConnectionCheckTest::reminderComesBackOnceTheDeviceWasFound()
{
    WorkingFolder work;
    DeviceRoot device;
    QVERIFY(work.isValid() && device.isValid());
    const auto page = makePage();
    // The page window itself is never shown in this test; the reminder goes by this field, so it
    // is set by hand.
    page->pageShown = true;

    device.attach(false);
    QVERIFY(runCheck(*page));
    QVERIFY(page->notFoundBox->isVisible());
    QCOMPARE(page->notFoundBox->text(), QString("Device is not found. Please connect it to PC."));
    QCOMPARE(page->notFoundBox->windowTitle(), QString("warn"));
    // Ticking the box leaves it open; closing it and the next checks keep it closed.
    QTest::mouseClick(page->dontRemindBox, Qt::LeftButton);
    QVERIFY(page->dontRemindBox->isChecked());
    QVERIFY(page->notFoundBox->isVisible());
    page->notFoundBox->button(QMessageBox::Ok)->click();
    QVERIFY(runCheck(*page));
    QVERIFY(!page->notFoundBox->isVisible());

    device.attach(true);
    QVERIFY(runCheck(*page));
    // Finding the device removes the tick, which is why its next absence opens the box again.
    QVERIFY(!page->dontRemindBox->isChecked());
    device.attach(false);
    QVERIFY(runCheck(*page));
    QVERIFY(page->notFoundBox->isVisible());
    page->notFoundBox->hide();
}

// The reminder holds every click of the page while it is open; once the device is back it closes
// itself, and the next click reaches the page.
void ConnectionCheckTest::reminderClosesWhenTheDeviceReturns()
{
    WorkingFolder work;
    DeviceRoot device;
    QVERIFY(work.isValid() && device.isValid());
    const auto page = makePage();
    page->show();
    QVERIFY(QTest::qWaitForWindowExposed(page.get()));
    page->pageShown = true;
    // The label's geometry is relative to its parent and is used as a position in the window, so
    // the label has to lie directly on the page.
    const QPoint pdfTab = page->findChild<QLabel*>("label_pdf")->geometry().center();
    // Sent to the window and not to the label: a click that QTest gives straight to a widget
    // passes by the block an open modal box puts on the page, and the test would prove nothing.
    const auto clickPdfTab = [&page, pdfTab] { QTest::mouseClick(page->windowHandle(), Qt::LeftButton, {}, pdfTab); };

    device.attach(false);
    QVERIFY(runCheck(*page));
    QVERIFY(page->notFoundBox->isVisible());
    clickPdfTab();
    // The click was swallowed, so the tab has not changed.
    QVERIFY(!page->pdfTabActive);

    device.attach(true);
    QVERIFY(runCheck(*page));
    QVERIFY(!page->notFoundBox->isVisible());
    // The returned device starts a listing; it is left to finish before the next click.
    QVERIFY(waitForLists(*page));
    clickPdfTab();
    QVERIFY(page->pdfTabActive);
}

void ConnectionCheckTest::checksNeverOverlap()
{
    WorkingFolder work;
    DeviceRoot device;
    QVERIFY(work.isValid() && device.isValid());
    const auto page = makePage();
    QSignalSpy started(page->pingProcess, &QProcess::started);
    QSignalSpy finished(page->pingProcess, &QProcess::finished);
    // Starting a QProcess that is already running only makes Qt warn and changes no signal count,
    // so the warning itself has to fail the test.
    QTest::failOnWarning(QRegularExpression("already running"));

    // The three calls follow each other without a return to the event loop, so the first check
    // cannot have been seen to finish when the others ask for theirs.
    page->ping_slot();
    page->ping_slot();
    page->ping_slot();
    QVERIFY(finished.wait(30000));
    // Gives a check that was wrongly put off until the first one ended the time to start and be
    // counted.
    QTest::qWait(100);
    QCOMPARE(started.count(), 1);
    QCOMPARE(finished.count(), 1);

    // Once a check has ended the next one starts.
    page->ping_slot();
    QVERIFY(finished.wait(30000));
    QCOMPARE(started.count(), 2);
}

QTEST_MAIN(ConnectionCheckTest)
#include "connection_check_test.moc"
