// How batches end on the real bookferry and plug-in: files that fail and the one message naming
// them, runs that never start, the cancel question, cancelled runs asked to end before they are
// killed and what they leave, and a window closed while a batch runs.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include "batch_fixture.h"
#include "common/program_files.h"
#include "shell/home.h"
#include "transfer/transfer.h"
#include "transfer/transfer_thread.h"

class BatchEndingsTest : public QObject, private BatchFixture {
    Q_OBJECT

private slots:
    void init() { makeFolders(); }
    void cleanup() { removeFolders(); }
    void errorsDoNotStopTheBatch_data();
    void errorsDoNotStopTheBatch();
    void failuresEndWithOneMessage_data();
    void failuresEndWithOneMessage();
    void runsThatCannotStartEndTheBatch_data();
    void runsThatCannotStartEndTheBatch();
    void cancelDuringTheSecondOfFiveDownloads();
    void answeringNoLeavesTheBatchRunning();
    void cancelQuestionFollowsTheBatch();
    void cancelAsksTheRunToEndThenKills();
    void cancelLeavesNothingBehind_data();
    void cancelLeavesNothingBehind();
    void closingTheWindowEndsTheBatch();
};

void BatchEndingsTest::errorsDoNotStopTheBatch_data()
{
    QTest::addColumn<bool>("toDevice");
    QTest::newRow("a computer file gone before its copy") << true;
    QTest::newRow("a device book that cannot be read") << false;
}

// A run that reports "[ERROR]" shows "error" and hides the panel; the files after it are copied.
void BatchEndingsTest::errorsDoNotStopTheBatch()
{
    QFETCH(bool, toDevice);
    putBooks({"One", "Two", "Three"});
    const auto page = listedPage();
    QTemporaryDir target;
    QString failing;
    if (toDevice) {
        listComputerFiles(*page, {"a.pdf", "b.pdf", "c.pdf"}, 100);
        QVERIFY(QFile::remove(file("b.pdf")));
    } else {
        checkAll(*page, Transfer::DeviceTable::Pdf);
        failing = page->choose_file_name[1];
        QVERIFY(writeFile(device->file(".read-errors"), page->checkedDevicePaths[1].toUtf8() + "\n"));
    }
    BatchWatch watch(*page);

    if (toDevice)
        clickLabel(*page, label(*page, "label_pc_to_ios"));
    else
        downloadInto(*page, target.path());
    QVERIFY(waitForBatchEnd(*page));
    QCOMPARE(watch.started.count(), 3);
    const auto error = std::find_if(watch.shown.begin(), watch.shown.end(),
                                    [](const BatchWatch::Shown& shown) { return shown.text == "error"; });
    QVERIFY(error != watch.shown.end());
    QVERIFY(!error->panelShown);
    // The panel stays hidden for the rest of the batch.
    for (auto later = error; later != watch.shown.end(); ++later)
        QVERIFY(!later->panelShown);
    verifyControlsBack(*page);

    // One message at the end names the file that failed.
    const QMessageBox* box = failureBox(*page);
    QVERIFY(box != nullptr && box->isVisible());
    QCOMPARE(box->text(), toDevice ? QString("1 of 3 books could not be copied to the device:\n\nb.pdf")
                                   : "1 of 3 books could not be copied to the computer:\n\n" + failing);
    // The lists are read again, a failed copy to the computer included.
    QVERIFY(waitForLists(*page));
    if (toDevice) {
        QCOMPARE(sorted(columnTexts(table(*page, "tableWidget_pdf"), 1)), sorted({"One", "Two", "Three", "a", "c"}));
    } else {
        QCOMPARE(sorted(columnTexts(table(*page, "tableWidget_pdf"), 1)), sorted({"One", "Two", "Three"}));
        // The book that failed does not join the computer list: nothing of it was written.
        QCOMPARE(page->pc_file_num, 2);
        QVERIFY(!QFile::exists(target.filePath(failing)));
        QVERIFY(!listedPaths(*page).contains(target.filePath(failing)));
        QCOMPARE(QDir(target.path()).entryList(QDir::Files).size(), 2);
    }
}

void BatchEndingsTest::failuresEndWithOneMessage_data()
{
    QTest::addColumn<bool>("removal");
    QTest::newRow("refused uploads") << false;
    QTest::newRow("a refused removal") << true;
}

// A device that refuses its catalogue fails every upload, and one that refuses to move or remove a
// book fails its deletion: the batch ends with one message, and the lists show what the device holds.
void BatchEndingsTest::failuresEndWithOneMessage()
{
    QFETCH(bool, removal);
    putBooks({"Kept"});
    const auto page = listedPage();
    if (removal) {
        checkAll(*page, Transfer::DeviceTable::Pdf);
        // The device will neither move the book nor remove it.
        for (const char* control : {".rename-fails", ".delete-fails"})
            QVERIFY(writeFile(device->file(control), page->checkedDevicePaths[0].toUtf8() + "\n"));
        const QuestionAnswer yes(QMessageBox::Yes);
        page->pdfDeleteAction->trigger();
    } else {
        listComputerFiles(*page, {"a.pdf", "b.pdf"}, 100);
        QVERIFY(writeFile(device->file(".put-fails"), "/Books/Books.plist\n"));
        clickLabel(*page, label(*page, "label_pc_to_ios"));
    }
    QVERIFY(waitForBatchEnd(*page));
    const QMessageBox* box = failureBox(*page);
    QVERIFY(box != nullptr && box->isVisible());
    QCOMPARE(box->text(), removal ? QString("1 of 1 book could not be deleted from the device:\n\nKept.pdf")
                                  : QString("2 of 2 books could not be copied to the device:\n\na.pdf\nb.pdf"));
    QVERIFY(waitForLists(*page));
    QCOMPARE(columnTexts(table(*page, "tableWidget_pdf"), 1), QStringList{"Kept"});
}

void BatchEndingsTest::runsThatCannotStartEndTheBatch_data()
{
    QTest::addColumn<bool>("firstRun");
    QTest::newRow("the first run") << true;
    QTest::newRow("the second run") << false;
}

// bookferry missing when a run is due: "error" shows, and the batch ends with the controls back.
void BatchEndingsTest::runsThatCannotStartEndTheBatch()
{
    QFETCH(bool, firstRun);
    const auto page = listedPage();
    listComputerFiles(*page, {"a.pdf", "b.pdf", "c.pdf"}, 100);
    // A program folder of the test's own, whose bookferry can be taken away.
    QTemporaryDir programs;
    if (!firstRun)
        QVERIFY(QFile::link(page->appDir + "bookferry", programs.filePath("bookferry")));
    page->appDir = programs.path() + "/";
    QSignalSpy started(page->deviceProcess, &QProcess::started);
    QSignalSpy listed(page->listThread, &QThread::started);
    qputenv("QUAYLINK_DELAY_MS", "300");

    clickLabel(*page, label(*page, "label_pc_to_ios"));
    if (!firstRun) {
        QCOMPARE(started.count(), 1);
        QVERIFY(QFile::remove(programs.filePath("bookferry")));
    }
    QVERIFY(waitForBatchEnd(*page));
    QCOMPARE(started.count(), firstRun ? 0 : 1);
    QCOMPARE(label(*page, "label_rat")->text(), QString("error"));
    // The file that could not start and those after it were not copied.
    QVERIFY(failureBox(*page) != nullptr);
    QCOMPARE(failureBox(*page)->text(),
             firstRun ? QString("3 of 3 books could not be copied to the device:\n\na.pdf\nb.pdf\nc.pdf")
                      : QString("2 of 3 books could not be copied to the device:\n\nb.pdf\nc.pdf"));
    verifyControlsBack(*page);
    QVERIFY(showsPicture(label(*page, "label_pc_to_ios"), "transfer_pc_ios.png"));
    // The device lists are read again (here by a bookferry that is gone); the file copied before
    // the failure is on the device.
    QTRY_COMPARE_WITH_TIMEOUT(listed.count(), 1, 30000);
    QVERIFY(waitForLists(*page));
    page->appDir = programFolder();
    page->refresh_books();
    QVERIFY(waitForLists(*page));
    QCOMPARE(columnTexts(table(*page, "tableWidget_pdf"), 1), firstRun ? QStringList() : QStringList{"a"});
}

// Cancelled during the second of five downloads: the first is listed, the third to fifth never
// start, and the next batch starts as usual.
void BatchEndingsTest::cancelDuringTheSecondOfFiveDownloads()
{
    putBooks({"B1", "B2", "B3", "B4", "B5"});
    const auto page = listedPage();
    checkAll(*page, Transfer::DeviceTable::Pdf);
    const QStringList names(page->choose_file_name.begin(), page->choose_file_name.begin() + 5);
    QTemporaryDir target;
    QSignalSpy started(page->deviceProcess, &QProcess::started);
    QSignalSpy listed(page->listThread, &TransferThread::all_ok);
    qputenv("QUAYLINK_DELAY_MS", "400");

    downloadInto(*page, target.path());
    QTRY_COMPARE_WITH_TIMEOUT(page->batchCurrent, 2, 30000);
    const QuestionAnswer yes(QMessageBox::Yes);
    clickLabel(*page, label(*page, "label_cancel"));
    QTRY_VERIFY_WITH_TIMEOUT(yes.answered, 30000);
    QCOMPARE(yes.text, "Processing the file " + names[1] + ". Do you want to cancel the conversion?");
    QVERIFY(page->cancelRequested);
    QVERIFY(page->findChild<QWidget*>("widget_rat")->isHidden());
    QVERIFY(waitForBatchEnd(*page));

    QCOMPARE(started.count(), 2);
    QCOMPARE(listedPaths(*page), QStringList{target.filePath(names[0])});
    QCOMPARE(QDir(target.path()).entryList(QDir::Files), QStringList{names[0]});
    verifyControlsBack(*page);
    // The run the user stopped did not fail.
    QCOMPARE(failureBox(*page), nullptr);
    QTRY_COMPARE_WITH_TIMEOUT(listed.count(), 1, 30000);

    qunsetenv("QUAYLINK_DELAY_MS");
    QVERIFY(waitForLists(*page));
    checkAll(*page, Transfer::DeviceTable::Pdf);
    downloadInto(*page, target.path());
    QVERIFY(!page->cancelRequested);
    QVERIFY(waitForBatchEnd(*page));
    QCOMPARE(started.count(), 7);
    // The first book arrives beside its copy of the first batch.
    QCOMPARE(sorted(QDir(target.path()).entryList(QDir::Files)),
             sorted(names + QStringList{QString(names[0]).replace(".pdf", " (1).pdf")}));
}

void BatchEndingsTest::answeringNoLeavesTheBatchRunning()
{
    putBooks({"B1", "B2"});
    const auto page = listedPage();
    checkAll(*page, Transfer::DeviceTable::Pdf);
    QTemporaryDir target;
    qputenv("QUAYLINK_DELAY_MS", "300");
    downloadInto(*page, target.path());
    const QuestionAnswer no(QMessageBox::No);
    clickLabel(*page, label(*page, "label_cancel"));
    QTRY_VERIFY_WITH_TIMEOUT(no.answered, 30000);
    QVERIFY(!page->cancelRequested);
    QVERIFY(page->batchRunning);
    QVERIFY(waitForBatchEnd(*page));
    QCOMPARE(QDir(target.path()).entryList(QDir::Files).size(), 2);
    QCOMPARE(page->pc_file_num, 2);
}

// The question names the file that runs while it is open, and goes with the batch's end.
void BatchEndingsTest::cancelQuestionFollowsTheBatch()
{
    putBooks({"Q1", "Q2", "Q3"});
    const auto page = listedPage();
    checkAll(*page, Transfer::DeviceTable::Pdf);
    const QStringList names = page->choose_file_name.mid(0, 3);
    QTemporaryDir target;
    qputenv("QUAYLINK_DELAY_MS", "300");
    downloadInto(*page, target.path());
    QCOMPARE(page->batchCurrent, 1);

    clickLabel(*page, label(*page, "label_cancel"));
    const QPointer<QMessageBox> box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    QVERIFY(box != nullptr);
    QCOMPARE(box->text(), cancelQuestion(names[0]));
    QTRY_COMPARE_WITH_TIMEOUT(page->batchCurrent, 2, 30000);
    QCOMPARE(box->text(), cancelQuestion(names[1]));
    QVERIFY(waitForBatchEnd(*page));
    QTRY_VERIFY(box.isNull() || !box->isVisible());
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    QVERIFY(!page->cancelRequested);
    QCOMPARE(sorted(QDir(target.path()).entryList(QDir::Files)), sorted(names));
}

// A run that goes on after being asked to end is killed a while later, and a second cancel kills
// it at once; the window answers all the while.
void BatchEndingsTest::cancelAsksTheRunToEndThenKills()
{
    QTemporaryDir programs(QCoreApplication::applicationDirPath() + "/stubborn-XXXXXX");
    QVERIFY(programs.isValid());
    const QString program = programs.filePath("bookferry");
    // A bookferry whose copies pay no heed to the request, in a folder where programs may run; it
    // lists nothing.
    QVERIFY(writeFile(program, "#!/bin/sh\ncase \"$*\" in *-putfile*) ;; *) exit 0 ;; esac\ntrap '' TERM\n"
                               "echo 'ProgressProc: [1] [5] \"a\" => \"b\"'\nexec sleep 60\n"));
    QVERIFY(QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    const auto page = listedPage();
    listComputerFiles(*page, {"a.pdf"}, 100);
    page->appDir = programs.path() + "/";
    QSignalSpy timedOut(page->stopTimer, &QTimer::timeout);

    for (const bool twice : {false, true}) {
        clickLabel(*page, label(*page, "label_pc_to_ios"));
        QVERIFY(page->batchRunning);
        const QuestionAnswer yes(QMessageBox::Yes);
        clickLabel(*page, label(*page, "label_cancel"));
        QTRY_VERIFY_WITH_TIMEOUT(yes.answered, 30000);
        QVERIFY(page->cancelRequested);
        QTest::qWait(300);
        QCOMPARE(page->deviceProcess->state(), QProcess::Running);
        if (twice) {
            const QuestionAnswer again(QMessageBox::Yes);
            clickLabel(*page, label(*page, "label_cancel"));
            QTRY_VERIFY_WITH_TIMEOUT(again.answered, 30000);
        }
        QVERIFY(waitForBatchEnd(*page));
        // Only the first one was killed by the wait's end.
        QCOMPARE(timedOut.count(), 1);
        verifyControlsBack(*page);
        QCOMPARE(failureBox(*page), nullptr);
    }
}

void BatchEndingsTest::cancelLeavesNothingBehind_data()
{
    QTest::addColumn<bool>("upload");
    QTest::newRow("an ePub half uploaded") << true;
    QTest::newRow("an ePub being packed in the chosen folder") << false;
}

// Cancelled half-way: once the batch has ended, no unnamed book is on the device and nothing
// hidden is in the folder.
void BatchEndingsTest::cancelLeavesNothingBehind()
{
    QFETCH(bool, upload);
    QList<QPair<QString, QByteArray>> chapters;
    for (int i = 0; i < 3; ++i) {
        QByteArray bytes(20 * 1024 * 1024, Qt::Uninitialized);
        QRandomGenerator::global()->fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / 4);
        chapters << qMakePair(QString("OEBPS/part%1.xhtml").arg(i), bytes);
    }
    QVERIFY(writeEpub(file("Big.epub"), chapters));
    if (!upload)
        QVERIFY(device->putBook(file("Big.epub")));
    const QStringList onDevice = entriesOf(device->file("Books"));
    const auto page = listedPage();
    QTemporaryDir target;

    if (upload) {
        dropFiles(*page, {file("Big.epub")});
        page->all_slot();
        qputenv("QUAYLINK_DELAY_MS", "200");
        clickLabel(*page, label(*page, "label_pc_to_ios"));
        QTRY_VERIFY_WITH_TIMEOUT(label(*page, "label_rat")->text().startsWith("Processing 1/1,"), 30000);
    } else {
        checkAll(*page, Transfer::DeviceTable::Epub);
        downloadInto(*page, target.path());
        // The book is packed under a hidden name in the chosen folder.
        QVERIFY(QTest::qWaitFor([&target] { return !entriesOf(target.path()).isEmpty(); }, 60000));
        QVERIFY(entriesOf(target.path()).first().startsWith('.'));
    }
    const QuestionAnswer yes(QMessageBox::Yes);
    clickLabel(*page, label(*page, "label_cancel"));
    QTRY_VERIFY_WITH_TIMEOUT(yes.answered, 30000);
    QVERIFY(waitForBatchEnd(*page));

    QCOMPARE(entriesOf(target.path()), QStringList());
    QCOMPARE(entriesOf(device->file("Books")), onDevice);
    QVERIFY(waitForLists(*page));
    QCOMPARE(columnTexts(table(*page, "tableWidget_epub"), 1), upload ? QStringList() : QStringList{"Big"});
}

// The window closed mid-batch: the run under way is cut off, no further one starts, and nothing
// is left running once the window is gone.
void BatchEndingsTest::closingTheWindowEndsTheBatch()
{
    auto home = std::make_unique<HOME>();
    auto* page = home->findChild<Transfer*>();
    page->pingTimer->stop();
    home->show();
    QVERIFY(QTest::qWaitForWindowExposed(home.get()));
    QTest::mouseClick(home.get(), Qt::LeftButton, {}, home->findChild<QLabel*>("label_transfer")->geometry().center());
    QVERIFY(page->isVisible());
    listComputerFiles(*page, {"a.pdf", "b.pdf", "c.pdf"}, 100);
    QSignalSpy started(page->deviceProcess, &QProcess::started);
    qputenv("QUAYLINK_DELAY_MS", "500");

    clickLabel(*page, label(*page, "label_pc_to_ios"));
    QCOMPARE(started.count(), 1);
    const qint64 pid = page->deviceProcess->processId();
    QVERIFY(pid > 0);
    home->close();
    QTRY_COMPARE_WITH_TIMEOUT(page->deviceProcess->state(), QProcess::NotRunning, 30000);
    QTest::qWait(200);
    QCOMPARE(started.count(), 1);
    home.reset();
    QVERIFY(!QFileInfo::exists(QString("/proc/%1").arg(pid)));
    // The first copy was cut off before its book was in place.
    QCOMPARE(QDir(device->file("Books")).entryList({"*.pdf"}, QDir::Files), QStringList());
}

QTEST_MAIN(BatchEndingsTest)
#include "batch_endings_test.moc"
