// The copy and delete batches on the real bookferry and plug-in: runs one after the other with
// their progress, downloads into a chosen folder, deletions, errors, runs that never start, the
// cancel question, and a window closed while a batch runs.
#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include "common/program_files.h"
#include "shell/home.h"
#include "transfer/transfer.h"
#include "transfer/transfer_thread.h"
#include "transfer_fixture.h"

namespace {

QLabel* label(const Transfer& page, const char* name)
{
    return page.findChild<QLabel*>(name);
}

QTableWidget* table(const Transfer& page, const char* name)
{
    return page.findChild<QTableWidget*>(name);
}

QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

QStringList listedPaths(const Transfer& page)
{
    return QStringList(page.file_path.begin(), page.file_path.begin() + page.pc_file_num);
}

// What the page shows after each block of a run's output, and the runs started.
struct BatchWatch {
    explicit BatchWatch(Transfer& page) : started(page.deviceProcess, &QProcess::started)
    {
        // Connected after the page's own handlers, so that each entry shows what the page made of a
        // block, or of the progress it held back and shows later.
        const auto record = [this, &page] {
            shown << Shown{label(page, "label_rat")->text(), label(page, "label_ratBar")->width(),
                           !page.findChild<QWidget*>("widget_rat")->isHidden()};
        };
        QObject::connect(page.deviceProcess, &QProcess::readyReadStandardOutput, record);
        QObject::connect(page.progressTimer, &QTimer::timeout, record);
        QObject::connect(page.deviceProcess, &QProcess::started,
                         [this, &page] { textsAtStart << label(page, "label_rat")->text(); });
    }
    struct Shown {
        QString text;
        int barWidth;
        bool panelShown;
    };
    QList<Shown> shown;
    QStringList textsAtStart;
    QSignalSpy started;
};

// The controls as every batch leaves them.
void verifyControlsBack(const Transfer& page)
{
    QVERIFY(!page.batchRunning);
    QVERIFY(!page.modeToDevice && !page.modeToComputer && !page.modeDelete);
    QVERIFY(label(page, "label_wait")->isHidden());
    QCOMPARE(label(page, "label_cancel")->size(), QSize(0, 0));
    for (const char* name : {"tableWidget_pc", "tableWidget_pdf", "tableWidget_epub"})
        QVERIFY2(table(page, name)->isEnabled(), name);
    for (const char* name : {"checkBox_pc", "checkBox_pdf", "checkBox_epub"})
        QVERIFY2(page.findChild<QCheckBox*>(name)->isEnabled(), name);
    for (const QAction* action :
         {page.pcAddAction, page.pcDeleteAction, page.pcClearAction, page.pcSelectAllAction, page.pdfSelectAllAction,
          page.pdfDeleteAction, page.epubDeleteAction, page.epubSelectAllAction})
        QVERIFY2(action->isEnabled(), qPrintable(action->text()));
    QCOMPARE(page.toDeviceDisabled, page.checkedPcCount == 0);
    QCOMPARE(page.toComputerDisabled, page.checkedDeviceCount == 0);
}

}  // namespace

class CopyBatchesTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void copyToTheDevice();
    void copyToTheComputer();
    void cancelledFolderDialogChangesNothing();
    void deleteFromTheDevice();
    void errorsDoNotStopTheBatch_data();
    void errorsDoNotStopTheBatch();
    void runsThatCannotStartEndTheBatch_data();
    void runsThatCannotStartEndTheBatch();
    void cancelDuringTheSecondOfFiveDownloads();
    void answeringNoLeavesTheBatchRunning();
    void refreshDuringADownloadKeepsItsNames();
    void closingTheWindowEndsTheBatch();

private:
    // Books put on the device by bookferry, one per name, each with bytes of its own.
    void putBooks(const QStringList& names, qsizetype size = 3000);
    // The page with the device's books listed.
    std::unique_ptr<Transfer> listedPage();
    // Shows the PDF table and checks all its rows, as the user does.
    void checkAllPdfs(Transfer& page);
    // The computer files, written, dropped on the page and all checked.
    void listComputerFiles(Transfer& page, const QStringList& names, qsizetype size);
    // Starts the download of the checked books into the folder, answering the folder dialog.
    void downloadInto(Transfer& page, const QString& folder);

    std::unique_ptr<WorkingFolder> work;
    std::unique_ptr<DeviceRoot> device;
    std::unique_ptr<QTemporaryDir> computer;
    QString file(const QString& name) const { return computer->filePath(name); }
};

void CopyBatchesTest::init()
{
    work = std::make_unique<WorkingFolder>();
    device = std::make_unique<DeviceRoot>();
    computer = std::make_unique<QTemporaryDir>();
    QVERIFY(work->isValid() && device->isValid() && computer->isValid());
}

void CopyBatchesTest::cleanup()
{
    qunsetenv("QUAYLINK_DELAY_MS");
    computer.reset();
    device.reset();
    work.reset();
}

void CopyBatchesTest::putBooks(const QStringList& names, qsizetype size)
{
    QTemporaryDir source;
    for (const QString& name : names) {
        const QString path = source.filePath(name + ".pdf");
        QVERIFY(writeFile(path, name.toUtf8() + QByteArray(size, 'b')));
        QVERIFY2(device->putBook(path), qPrintable(name));
    }
}

std::unique_ptr<Transfer> CopyBatchesTest::listedPage()
{
    auto page = makePage();
    page->refresh_books();
    if (!waitForLists(*page))
        qWarning("the list run did not end");
    page->show();
    if (!QTest::qWaitForWindowExposed(page.get()))
        qWarning("the page did not show");
    return page;
}

void CopyBatchesTest::checkAllPdfs(Transfer& page)
{
    clickLabel(page, label(page, "label_pdf"));
    QVERIFY(page.pdfTabActive);
    QTest::mouseClick(page.findChild<QCheckBox*>("checkBox_pdf"), Qt::LeftButton);
    QCOMPARE(page.checkedDeviceCount, page.devic_pdf_file_num);
}

void CopyBatchesTest::listComputerFiles(Transfer& page, const QStringList& names, qsizetype size)
{
    QStringList paths;
    for (const QString& name : names) {
        paths << file(name);
        QVERIFY(writeFile(paths.last(), name.toUtf8() + QByteArray(size, 'p')));
    }
    dropFiles(page, paths);
    page.all_slot();
    QCOMPARE(page.checkedPcCount, names.size());
}

void CopyBatchesTest::downloadInto(Transfer& page, const QString& folder)
{
    answerNextDialog([folder](QWidget* dialog) {
        QCOMPARE(dialog->windowTitle(), QString("Open Direc5tory"));
        chooseInDialog(dialog, {folder});
    });
    clickLabel(page, label(page, "label_ios_to_pc"));
}

// Three files, one run after the other, with the progress their copies report; then the device
// lists are read again and show the books with their catalogue names.
void CopyBatchesTest::copyToTheDevice()
{
    const auto page = listedPage();
    // Names a shell or a split command line would mangle reach bookferry whole.
    const QStringList names{"It's \"$HOME\", é.pdf", "Smith, John.pdf", "Plain.pdf"};
    // Three blocks of the plug-in each: progress 46 % and 93 % before 100 %.
    listComputerFiles(*page, names, 9000000 - 20);
    BatchWatch watch(*page);
    qputenv("QUAYLINK_DELAY_MS", "40");

    clickLabel(*page, label(*page, "label_pc_to_ios"));
    QVERIFY(page->batchRunning && page->modeToDevice);
    QCOMPARE(page->batchTotal, 3);
    QCOMPARE(label(*page, "label_cancel")->size(), QSize(40, 40));
    QVERIFY(!label(*page, "label_wait")->isHidden());
    QVERIFY(page->toDeviceDisabled && page->toComputerDisabled);
    QVERIFY(!table(*page, "tableWidget_pc")->isEnabled());
    QVERIFY(waitForBatchEnd(*page));

    QCOMPARE(watch.started.count(), 3);
    static const QRegularExpression processing("^Processing (\\d)/3,(\\d+)% (.*)$");
    int lastFile = 1;
    QList<int> partPercents;
    for (const BatchWatch::Shown& shown : watch.shown) {
        const QRegularExpressionMatch match = processing.match(shown.text);
        if (!match.hasMatch())
            continue;
        const int number = match.captured(1).toInt();
        const int percent = match.captured(2).toInt();
        QVERIFY2(number >= lastFile, qPrintable(shown.text));
        lastFile = number;
        QCOMPARE(match.captured(3), names[number - 1]);
        QCOMPARE(shown.barWidth, static_cast<int>(percent / 100.0 * 361));
        if (percent > 0 && percent < 100)
            partPercents << percent;
    }
    QCOMPARE(lastFile, 3);
    QVERIFY2(partPercents.contains(46) || partPercents.contains(93), "no progress line of a copy was shown");

    QVERIFY(page->findChild<QWidget*>("widget_rat")->isHidden());
    verifyControlsBack(*page);
    QVERIFY(showsPicture(label(*page, "label_pc_to_ios"), "transfer_pc_ios.png"));
    QVERIFY(waitForLists(*page));
    QCOMPARE(sorted(columnTexts(table(*page, "tableWidget_pdf"), 1)),
             sorted({"It's \"$HOME\", é", "Smith, John", "Plain"}));
    for (int row = 0; row < page->devic_pdf_file_num; ++row) {
        const BookRecord& book = page->pdfBooks[row];
        QCOMPARE(contentOf(device->path() + book.devicePath), contentOf(file(book.name + ".pdf")));
    }
}

// Downloads land in the chosen folder under their catalogue names, byte for byte, and each joins
// the computer list once.
void CopyBatchesTest::copyToTheComputer()
{
    putBooks({"Alpha", "Tom \"Q\" $HOME, ø", "Beta"});
    const auto page = listedPage();
    // A catalogue name holding a "/" keeps only the text after it.
    QFile list(work->file("book.txt"));
    QVERIFY(list.open(QIODevice::ReadOnly));
    QByteArray lines = list.readAll();
    list.close();
    QVERIFY(lines.contains("\tBeta\r\n"));
    QVERIFY(writeFile(work->file("book.txt"), lines.replace("\tBeta\r\n", "\ta/b\r\n")));
    page->read_file();
    checkAllPdfs(*page);
    QTemporaryDir target;
    BatchWatch watch(*page);

    downloadInto(*page, target.path());
    QVERIFY(page->modeToComputer);
    QVERIFY(waitForBatchEnd(*page));
    QCOMPARE(watch.started.count(), 3);
    QCOMPARE(page->path.iosToPcSave, target.path() + "/");
    QFile limad(work->file(".limad"));
    QVERIFY(limad.open(QIODevice::ReadOnly));
    QCOMPARE(limad.readAll(), ("../\n" + target.path() + "/\n").toUtf8());

    const QStringList arrived{"Alpha.pdf", "Tom \"Q\" $HOME, ø.pdf", "b.pdf"};
    QCOMPARE(sorted(QDir(target.path()).entryList(QDir::Files)), sorted(arrived));
    for (int row = 0; row < page->devic_pdf_file_num; ++row) {
        const BookRecord& book = page->pdfBooks[row];
        const QString name = book.name == "a/b" ? "b" : book.name;
        QCOMPARE(contentOf(target.filePath(name + ".pdf")), contentOf(device->path() + book.devicePath));
    }
    QStringList expected;
    for (const QString& name : arrived)
        expected << target.filePath(name);
    QCOMPARE(sorted(listedPaths(*page)), sorted(expected));
    QCOMPARE(columnTexts(table(*page, "tableWidget_pc"), 1).size(), 3);
    // The books stay checked, and no device list is read again.
    verifyControlsBack(*page);
    QVERIFY(!page->toComputerDisabled);

    // The same books again: the files are replaced, the list keeps one entry each.
    downloadInto(*page, target.path());
    QVERIFY(waitForBatchEnd(*page));
    QCOMPARE(page->pc_file_num, 3);

    // "Delete" right after a copy to the computer, with nothing checked, deletes nothing.
    QTest::mouseClick(page->findChild<QCheckBox*>("checkBox_pdf"), Qt::LeftButton);
    QCOMPARE(page->checkedDeviceCount, 0);
    page->pdfDeleteAction->trigger();
    QVERIFY(!page->batchRunning);
    QCOMPARE(watch.started.count(), 6);
}

void CopyBatchesTest::cancelledFolderDialogChangesNothing()
{
    putBooks({"Alpha"});
    const auto page = listedPage();
    checkAllPdfs(*page);
    QSignalSpy started(page->deviceProcess, &QProcess::started);
    answerNextDialog([](QWidget* dialog) { qobject_cast<QFileDialog*>(dialog)->reject(); });
    clickLabel(*page, label(*page, "label_ios_to_pc"));
    QVERIFY(!page->batchRunning);
    QCOMPARE(started.count(), 0);
    QCOMPARE(page->path.iosToPcSave, QString("../"));
    QVERIFY(!QFile::exists(work->file(".limad")));
    QVERIFY(page->findChild<QWidget*>("widget_rat")->isHidden());
}

void CopyBatchesTest::deleteFromTheDevice()
{
    putBooks({"Paper 0", "Paper 1", "Paper 2", "Paper 3", "Paper 4"});
    putBooks({"Kept"});
    const auto page = listedPage();
    QSignalSpy started(page->deviceProcess, &QProcess::started);
    // Nothing checked: "Delete" deletes nothing.
    page->pdfDeleteAction->trigger();
    QCOMPARE(started.count(), 0);

    clickLabel(*page, label(*page, "label_pdf"));
    for (int row = 0; row < page->devic_pdf_file_num; ++row)
        if (page->pdfBooks[row].name != "Kept")
            page->pdfCheckItems[row]->setCheckState(Qt::Checked);
    QStringList names(page->choose_file_name.begin(), page->choose_file_name.begin() + page->checkedDeviceCount);
    QStringList paths(page->checkedDevicePaths.begin(), page->checkedDevicePaths.begin() + page->checkedDeviceCount);
    QCOMPARE(names.size(), 5);
    BatchWatch watch(*page);
    qputenv("QUAYLINK_DELAY_MS", "20");

    page->pdfDeleteAction->trigger();
    QVERIFY(page->modeDelete);
    QCOMPARE(label(*page, "label_rat")->text(), "deleting 1/5, " + names[0]);
    QVERIFY(!page->findChild<QWidget*>("widget_rat")->isHidden());
    QVERIFY(waitForBatchEnd(*page));
    QCOMPARE(watch.started.count(), 5);
    for (int i = 1; i < 5; ++i)
        QCOMPARE(watch.textsAtStart[i], QString("deleting %1/5, %2").arg(i + 1).arg(names[i]));
    for (const BatchWatch::Shown& shown : watch.shown)
        QVERIFY2(shown.text.startsWith("deleting "), qPrintable(shown.text));

    verifyControlsBack(*page);
    QVERIFY(page->findChild<QWidget*>("widget_rat")->isHidden());
    for (const QString& path : paths)
        QVERIFY2(!QFile::exists(device->path() + path), qPrintable(path));
    const QByteArray catalogue = contentOf(device->file("Books/Books.plist"));
    QVERIFY(catalogue.contains("Kept"));
    QVERIFY(!catalogue.contains("Paper"));
    QVERIFY(waitForLists(*page));
    QCOMPARE(columnTexts(table(*page, "tableWidget_pdf"), 1), QStringList{"Kept"});
}

void CopyBatchesTest::errorsDoNotStopTheBatch_data()
{
    QTest::addColumn<bool>("toDevice");
    QTest::newRow("a computer file gone before its copy") << true;
    QTest::newRow("a device book that cannot be read") << false;
}

// A run that reports "[ERROR]" shows "error" and hides the panel; the files after it are copied.
void CopyBatchesTest::errorsDoNotStopTheBatch()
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
        checkAllPdfs(*page);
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

    if (toDevice) {
        QVERIFY(waitForLists(*page));
        QCOMPARE(sorted(columnTexts(table(*page, "tableWidget_pdf"), 1)), sorted({"One", "Two", "Three", "a", "c"}));
    } else {
        // The book that failed still joins the computer list, with nothing written.
        QCOMPARE(page->pc_file_num, 3);
        QVERIFY(!QFile::exists(target.filePath(failing)));
        const int row = static_cast<int>(listedPaths(*page).indexOf(target.filePath(failing)));
        QVERIFY(row >= 0);
        QCOMPARE(table(*page, "tableWidget_pc")->item(row, 2)->text(), QString("0KB"));
        QCOMPARE(QDir(target.path()).entryList(QDir::Files).size(), 2);
    }
}

void CopyBatchesTest::runsThatCannotStartEndTheBatch_data()
{
    QTest::addColumn<bool>("firstRun");
    QTest::newRow("the first run") << true;
    QTest::newRow("the second run") << false;
}

// bookferry missing when a run is due: "error" shows, and the batch ends with the controls back.
void CopyBatchesTest::runsThatCannotStartEndTheBatch()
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
void CopyBatchesTest::cancelDuringTheSecondOfFiveDownloads()
{
    putBooks({"B1", "B2", "B3", "B4", "B5"});
    const auto page = listedPage();
    checkAllPdfs(*page);
    const QStringList names(page->choose_file_name.begin(), page->choose_file_name.begin() + 5);
    QTemporaryDir target;
    QSignalSpy started(page->deviceProcess, &QProcess::started);
    QSignalSpy listed(page->listThread, &TransferThread::all_ok);
    qputenv("QUAYLINK_DELAY_MS", "400");

    downloadInto(*page, target.path());
    QTRY_COMPARE_WITH_TIMEOUT(page->batchCurrent, 2, 30000);
    QString question;
    answerNextDialog([&question](QWidget* dialog) {
        auto* box = qobject_cast<QMessageBox*>(dialog);
        question = box->text();
        box->button(QMessageBox::Yes)->click();
    });
    clickLabel(*page, label(*page, "label_cancel"));
    QCOMPARE(question, "Processing the file " + names[1] + ". Do you want to cancel the conversion?");
    QVERIFY(page->cancelRequested);
    QVERIFY(page->findChild<QWidget*>("widget_rat")->isHidden());
    QVERIFY(waitForBatchEnd(*page));

    QCOMPARE(started.count(), 2);
    QCOMPARE(listedPaths(*page), QStringList{target.filePath(names[0])});
    QCOMPARE(QDir(target.path()).entryList(QDir::Files), QStringList{names[0]});
    verifyControlsBack(*page);
    QTRY_COMPARE_WITH_TIMEOUT(listed.count(), 1, 30000);

    qunsetenv("QUAYLINK_DELAY_MS");
    QVERIFY(waitForLists(*page));
    checkAllPdfs(*page);
    downloadInto(*page, target.path());
    QVERIFY(!page->cancelRequested);
    QVERIFY(waitForBatchEnd(*page));
    QCOMPARE(started.count(), 7);
    QCOMPARE(QDir(target.path()).entryList(QDir::Files).size(), 5);
}

void CopyBatchesTest::answeringNoLeavesTheBatchRunning()
{
    putBooks({"B1", "B2"});
    const auto page = listedPage();
    checkAllPdfs(*page);
    QTemporaryDir target;
    qputenv("QUAYLINK_DELAY_MS", "300");
    downloadInto(*page, target.path());
    answerNextDialog([](QWidget* dialog) { qobject_cast<QMessageBox*>(dialog)->button(QMessageBox::No)->click(); });
    clickLabel(*page, label(*page, "label_cancel"));
    QVERIFY(!page->cancelRequested);
    QVERIFY(page->batchRunning);
    QVERIFY(waitForBatchEnd(*page));
    QCOMPARE(QDir(target.path()).entryList(QDir::Files).size(), 2);
    QCOMPARE(page->pc_file_num, 2);
}

// Device lists read again while a download runs forget what was checked; the batch keeps the
// names it started with.
void CopyBatchesTest::refreshDuringADownloadKeepsItsNames()
{
    putBooks({"R1", "R2", "R3"});
    const auto page = listedPage();
    checkAllPdfs(*page);
    const QStringList names(page->choose_file_name.begin(), page->choose_file_name.begin() + 3);
    QTemporaryDir target;
    qputenv("QUAYLINK_DELAY_MS", "200");
    downloadInto(*page, target.path());
    clickLabel(*page, label(*page, "label_refresh"));
    QCOMPARE(page->checkedDeviceCount, 0);
    QVERIFY(waitForBatchEnd(*page));
    QCOMPARE(sorted(QDir(target.path()).entryList(QDir::Files)), sorted(names));
    QCOMPARE(page->pc_file_num, 3);
    QVERIFY(waitForLists(*page));
}

// The window closed mid-batch: the run under way is cut off, no further one starts, and nothing
// is left running once the window is gone.
void CopyBatchesTest::closingTheWindowEndsTheBatch()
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

QTEST_MAIN(CopyBatchesTest)
#include "copy_batches_test.moc"
