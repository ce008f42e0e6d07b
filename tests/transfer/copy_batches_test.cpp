// The copy and delete batches on the real bookferry and plug-in: runs one after the other with
// their progress, downloads into a chosen folder beside the files there, deletions of one table's
// books after a question, failures and the message naming them, names that look like the tool's
// own output, runs that never start, the cancel question, cancelled runs, and a window closed
// while a batch runs.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QRandomGenerator>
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
    return page.file_path.mid(0, page.pc_file_num);
}

// Every entry of a folder, hidden ones included.
QStringList entriesOf(const QString& folder)
{
    return sorted(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot));
}

// The message a batch with failures ends with; null when there is none.
QMessageBox* failureBox(const Transfer& page)
{
    return page.findChild<QMessageBox*>("failureBox");
}

// Answers the next question box with the button, keeping its text and whether No was its default.
struct QuestionAnswer {
    explicit QuestionAnswer(QMessageBox::StandardButton button)
    {
        answerNextDialog([this, button](QWidget* dialog) {
            auto* box = qobject_cast<QMessageBox*>(dialog);
            if (box == nullptr)
                return;
            text = box->text();
            noIsDefault = box->defaultButton() == box->button(QMessageBox::No);
            box->button(button)->click();
            answered = true;
        });
    }
    QString text;
    bool noIsDefault = false;
    bool answered = false;
};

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
    void copyBackKeepsTheFilesThere_data();
    void copyBackKeepsTheFilesThere();
    void cancelledFolderDialogChangesNothing();
    void deleteFromTheDevice();
    void deleteTakesOnlyTheBooksOfItsTable();
    void forgedIdentifierNamesOnlyItsOwnBook();
    void errorsDoNotStopTheBatch_data();
    void errorsDoNotStopTheBatch();
    void failuresEndWithOneMessage_data();
    void failuresEndWithOneMessage();
    void namesThatLookLikeOutput();
    void runsThatCannotStartEndTheBatch_data();
    void runsThatCannotStartEndTheBatch();
    void cancelDuringTheSecondOfFiveDownloads();
    void answeringNoLeavesTheBatchRunning();
    void cancelQuestionFollowsTheBatch();
    void cancelAsksTheRunToEndThenKills();
    void cancelLeavesNothingBehind_data();
    void cancelLeavesNothingBehind();
    void refreshDuringADownloadKeepsItsNames();
    void closingTheWindowEndsTheBatch();

private:
    // Books put on the device by bookferry, one per name, each with bytes of its own.
    void putBooks(const QStringList& names, qsizetype size = 3000);
    // The page with the device's books listed.
    std::unique_ptr<Transfer> listedPage();
    // Shows the table's tab and checks all its rows, as the user does.
    void checkAll(Transfer& page, Transfer::DeviceTable table);
    // The computer files, written, dropped on the page and all checked.
    void listComputerFiles(Transfer& page, const QStringList& names, qsizetype size);
    // Starts the download of the checked books into the folder, answering the folder dialog.
    void downloadInto(Transfer& page, const QString& folder);
    // Books on the device as the catalogue entries of Books.plist names them, each with its file.
    void writeCatalogue(const QList<QStringList>& entries);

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

void CopyBatchesTest::checkAll(Transfer& page, Transfer::DeviceTable table)
{
    const bool pdf = table == Transfer::DeviceTable::Pdf;
    if (pdf != page.pdfTabActive)
        clickLabel(page, label(page, pdf ? "label_pdf" : "label_epub"));
    QCOMPARE(page.pdfTabActive, pdf);
    const int before = page.checkedDeviceCount;
    QTest::mouseClick(page.findChild<QCheckBox*>(pdf ? "checkBox_pdf" : "checkBox_epub"), Qt::LeftButton);
    QCOMPARE(page.checkedDeviceCount, before + (pdf ? page.devic_pdf_file_num : page.devic_epub_file_num));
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
    QCOMPARE(failureBox(*page), nullptr);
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
    checkAll(*page, Transfer::DeviceTable::Pdf);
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

    QCOMPARE(failureBox(*page), nullptr);

    // The same books again arrive beside the first ones, which stay as they are.
    QVERIFY(writeFile(target.filePath("Alpha.pdf"), "the user's own"));
    downloadInto(*page, target.path());
    QVERIFY(waitForBatchEnd(*page));
    QCOMPARE(contentOf(target.filePath("Alpha.pdf")), QByteArray("the user's own"));
    QCOMPARE(sorted(QDir(target.path()).entryList(QDir::Files)),
             sorted(arrived + QStringList{"Alpha (1).pdf", "Tom \"Q\" $HOME, ø (1).pdf", "b (1).pdf"}));
    QCOMPARE(page->pc_file_num, 6);

    // "Delete" right after a copy to the computer, with nothing checked, deletes nothing.
    QTest::mouseClick(page->findChild<QCheckBox*>("checkBox_pdf"), Qt::LeftButton);
    QCOMPARE(page->checkedDeviceCount, 0);
    page->pdfDeleteAction->trigger();
    QVERIFY(!page->batchRunning);
    QCOMPARE(watch.started.count(), 6);
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
}

void CopyBatchesTest::copyBackKeepsTheFilesThere_data()
{
    QTest::addColumn<bool>("epub");
    QTest::newRow("PDF") << false;
    QTest::newRow("ePub") << true;
}

// A folder that holds the book's name already, twice over: nothing there is replaced, the book
// arrives whole under a free name, and nothing else is left in the folder.
void CopyBatchesTest::copyBackKeepsTheFilesThere()
{
    QFETCH(bool, epub);
    const QString extension = epub ? ".epub" : ".pdf";
    const QByteArray chapter(5000, 'c');
    QTemporaryDir source;
    const QString book = source.filePath("Sea" + extension);
    QVERIFY(epub ? writeEpub(book, {{"OEBPS/chapter.xhtml", chapter}}) : writeFile(book, "%PDF " + chapter));
    QVERIFY(device->putBook(book));
    const auto page = listedPage();
    checkAll(*page, epub ? Transfer::DeviceTable::Epub : Transfer::DeviceTable::Pdf);
    QTemporaryDir target;
    QVERIFY(writeFile(target.filePath("Sea" + extension), "the user's own"));
    QVERIFY(writeFile(target.filePath("Sea (1)" + extension), "the user's second"));

    downloadInto(*page, target.path());
    QVERIFY(waitForBatchEnd(*page));
    QCOMPARE(failureBox(*page), nullptr);
    QCOMPARE(entriesOf(target.path()), sorted({"Sea" + extension, "Sea (1)" + extension, "Sea (2)" + extension}));
    QCOMPARE(contentOf(target.filePath("Sea" + extension)), QByteArray("the user's own"));
    QCOMPARE(contentOf(target.filePath("Sea (1)" + extension)), QByteArray("the user's second"));
    const QString arrived = target.filePath("Sea (2)" + extension);
    if (epub) {
        QTemporaryDir unpacked;
        QProcess unzip;
        unzip.start(SEVEN_ZIP_PROGRAM, {"x", "-bd", "-o" + unpacked.path(), arrived});
        QVERIFY(unzip.waitForFinished(60000) && unzip.exitCode() == 0);
        QCOMPARE(contentOf(unpacked.filePath("OEBPS/chapter.xhtml")), chapter);
    } else {
        QCOMPARE(contentOf(arrived), contentOf(book));
    }
    QCOMPARE(listedPaths(*page), QStringList{arrived});
}

void CopyBatchesTest::cancelledFolderDialogChangesNothing()
{
    putBooks({"Alpha"});
    const auto page = listedPage();
    checkAll(*page, Transfer::DeviceTable::Pdf);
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

    const QuestionAnswer yes(QMessageBox::Yes);
    page->pdfDeleteAction->trigger();
    QCOMPARE(yes.text, QString("Do you want to delete 5 books from the device?"));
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
    QCOMPARE(failureBox(*page), nullptr);
}

// PDFs checked and copied to the computer stay checked; on the ePub tab one ePub is checked and
// "Delete" chosen: the question counts that one book, No changes nothing, and Yes deletes only it.
void CopyBatchesTest::deleteTakesOnlyTheBooksOfItsTable()
{
    putBooks({"Paper 1", "Paper 2"});
    QTemporaryDir source;
    for (const QString& name : QStringList{"Tale 1", "Tale 2"}) {
        QVERIFY(writeEpub(source.filePath(name + ".epub"), {{"OEBPS/chapter.xhtml", name.toUtf8()}}));
        QVERIFY(device->putBook(source.filePath(name + ".epub")));
    }
    const auto page = listedPage();
    checkAll(*page, Transfer::DeviceTable::Pdf);
    QTemporaryDir target;
    downloadInto(*page, target.path());
    QVERIFY(waitForBatchEnd(*page));
    QCOMPARE(page->checkedDeviceCount, 2);
    clickLabel(*page, label(*page, "label_epub"));
    page->epubCheckItems[0]->setCheckState(Qt::Checked);
    const QString doomed = page->epubBooks[0].devicePath;
    const QString kept = page->epubBooks[1].name;
    const QStringList before = entriesOf(device->file("Books"));
    QSignalSpy started(page->deviceProcess, &QProcess::started);

    {
        const QuestionAnswer no(QMessageBox::No);
        page->epubDeleteAction->trigger();
        QVERIFY(no.answered);
        QCOMPARE(no.text, QString("Do you want to delete 1 book from the device?"));
        QVERIFY(no.noIsDefault);
    }
    QCOMPARE(started.count(), 0);
    QVERIFY(!page->batchRunning);
    QCOMPARE(page->checkedDeviceCount, 3);
    QCOMPARE(entriesOf(device->file("Books")), before);

    const QuestionAnswer yes(QMessageBox::Yes);
    page->epubDeleteAction->trigger();
    QVERIFY(yes.answered);
    QCOMPARE(page->batchTotal, 1);
    QVERIFY(waitForBatchEnd(*page));
    QCOMPARE(started.count(), 1);
    QVERIFY(!QFileInfo::exists(device->path() + doomed));
    QVERIFY(waitForLists(*page));
    QCOMPARE(sorted(columnTexts(table(*page, "tableWidget_pdf"), 1)), sorted({"Paper 1", "Paper 2"}));
    QCOMPARE(columnTexts(table(*page, "tableWidget_epub"), 1), QStringList{kept});
    QCOMPARE(failureBox(*page), nullptr);
}

void CopyBatchesTest::writeCatalogue(const QList<QStringList>& entries)
{
    QByteArray books;
    for (const QStringList& entry : entries) {
        const QString& name = entry[0];
        const QString& file = entry[1];
        const QString& id = entry[2];
        books += QString("<dict><key>Name</key><string>%1</string><key>Path</key><string>%2</string>"
                         "<key>Persistent ID</key><string>%3</string><key>PlaylistID</key><integer>0</integer>"
                         "<key>isSample</key><false/></dict>\n")
                     .arg(name.toHtmlEscaped(), file.toHtmlEscaped(), id.toHtmlEscaped())
                     .toUtf8();
        QVERIFY(writeFile(device->file("Books/" + file), "%PDF " + name.toUtf8()));
    }
    QVERIFY(
        writeFile(device->file("Books/Books.plist"),
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                  "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n<plist version=\"1.0\"><dict>"
                  "<key>Books</key><array>\n" +
                      books + "</array></dict></plist>\n"));
}

// A catalogue identifier that spells out another book's size and path: its row shows its own
// book, and deleting it deletes only that book. An identifier with one "]" hides nothing.
void CopyBatchesTest::forgedIdentifierNamesOnlyItsOwnBook()
{
    const QString forgedId = "AAAA] [999,999,999] [/Books/VICTIM0000000000.pdf";
    writeCatalogue({{"Victim", "VICTIM0000000000.pdf", "VICTIM0000000000"},
                    {"Forged", "FORGED0000000000.pdf", forgedId},
                    {"Single", "SINGLE0000000000.pdf", "BB]BB"}});
    const QByteArray victim = contentOf(device->file("Books/VICTIM0000000000.pdf"));
    const auto page = listedPage();
    QCOMPARE(sorted(columnTexts(table(*page, "tableWidget_pdf"), 1)), sorted({"Forged", "Single", "Victim"}));
    const int row = static_cast<int>(columnTexts(table(*page, "tableWidget_pdf"), 1).indexOf("Forged"));
    QCOMPARE(page->pdfBooks[row].devicePath, QString("/Books/FORGED0000000000.pdf"));
    QCOMPARE(page->pdfBooks[row].persistentId, forgedId);

    clickLabel(*page, label(*page, "label_pdf"));
    page->pdfCheckItems[row]->setCheckState(Qt::Checked);
    QCOMPARE(page->checkedDevicePaths, QStringList{"/Books/FORGED0000000000.pdf"});
    const QuestionAnswer yes(QMessageBox::Yes);
    page->pdfDeleteAction->trigger();
    QVERIFY(waitForBatchEnd(*page));
    QVERIFY(!QFile::exists(device->file("Books/FORGED0000000000.pdf")));
    QCOMPARE(contentOf(device->file("Books/VICTIM0000000000.pdf")), victim);
    QVERIFY(waitForLists(*page));
    QCOMPARE(sorted(columnTexts(table(*page, "tableWidget_pdf"), 1)), sorted({"Single", "Victim"}));
    QCOMPARE(failureBox(*page), nullptr);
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

void CopyBatchesTest::failuresEndWithOneMessage_data()
{
    QTest::addColumn<bool>("removal");
    QTest::newRow("refused uploads") << false;
    QTest::newRow("a refused removal") << true;
}

// A device that refuses its catalogue fails every upload, and one that refuses to remove a book
// fails its deletion: the batch ends with one message, and the lists show what the device holds.
void CopyBatchesTest::failuresEndWithOneMessage()
{
    QFETCH(bool, removal);
    putBooks({"Kept"});
    const auto page = listedPage();
    if (removal) {
        checkAll(*page, Transfer::DeviceTable::Pdf);
        QVERIFY(writeFile(device->file(".delete-fails"), page->checkedDevicePaths[0].toUtf8() + "\n"));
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

// Names that hold "[ERROR]" or a bracketed year, and an ePub with such an inner file, copied to
// the device and back: the progress panel stays, no year is read as a percentage, and nothing
// counts as failed.
void CopyBatchesTest::namesThatLookLikeOutput()
{
    QVERIFY(QDir(computer->path()).mkpath("[ERROR] folder"));
    const QStringList names{"[ERROR] folder/[ERROR] fake.pdf", "[ERROR] folder/Annual [2019].pdf",
                            "[ERROR] folder/Styled.epub"};
    QStringList paths;
    for (const QString& name : names)
        paths << file(name);
    QVERIFY(writeFile(paths[0], "%PDF fake"));
    QVERIFY(writeFile(paths[1], "%PDF annual"));
    QVERIFY(writeEpub(paths[2], {{"OEBPS/styles [ERROR] 45.css", "p {}"}, {"OEBPS/chapter.xhtml", "x"}}));
    const auto page = listedPage();
    dropFiles(*page, paths);
    page->all_slot();
    QCOMPARE(page->checkedPcCount, 3);
    const auto verifyNothingMisread = [&page](const BatchWatch& watch) {
        QVERIFY(!watch.shown.isEmpty());
        for (const BatchWatch::Shown& shown : watch.shown) {
            QVERIFY2(shown.panelShown, qPrintable(shown.text));
            QVERIFY2(shown.text != "error" && !shown.text.contains("2019%"), qPrintable(shown.text));
        }
        QCOMPARE(failureBox(*page), nullptr);
    };

    {
        const BatchWatch up(*page);
        clickLabel(*page, label(*page, "label_pc_to_ios"));
        QVERIFY(waitForBatchEnd(*page));
        verifyNothingMisread(up);
    }
    QVERIFY(waitForLists(*page));
    QCOMPARE(sorted(columnTexts(table(*page, "tableWidget_pdf"), 1)), sorted({"[ERROR] fake", "Annual [2019]"}));
    QCOMPARE(columnTexts(table(*page, "tableWidget_epub"), 1), QStringList{"Styled"});

    checkAll(*page, Transfer::DeviceTable::Pdf);
    checkAll(*page, Transfer::DeviceTable::Epub);
    QVERIFY(QDir(computer->path()).mkpath("[ERROR] back"));
    const BatchWatch down(*page);
    downloadInto(*page, file("[ERROR] back"));
    QVERIFY(waitForBatchEnd(*page));
    verifyNothingMisread(down);
    QCOMPARE(entriesOf(file("[ERROR] back")), sorted({"[ERROR] fake.pdf", "Annual [2019].pdf", "Styled.epub"}));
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
void CopyBatchesTest::cancelDuringTheSecondOfFiveDownloads()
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

void CopyBatchesTest::answeringNoLeavesTheBatchRunning()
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

QString cancelQuestion(const QString& name)
{
    return "Processing the file " + name + ". Do you want to cancel the conversion?";
}

// The question names the file that runs while it is open, and goes with the batch's end.
void CopyBatchesTest::cancelQuestionFollowsTheBatch()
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
void CopyBatchesTest::cancelAsksTheRunToEndThenKills()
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

void CopyBatchesTest::cancelLeavesNothingBehind_data()
{
    QTest::addColumn<bool>("upload");
    QTest::newRow("an ePub half uploaded") << true;
    QTest::newRow("an ePub being packed in the chosen folder") << false;
}

// Cancelled half-way: once the batch has ended, no unnamed book is on the device and nothing
// hidden is in the folder.
void CopyBatchesTest::cancelLeavesNothingBehind()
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

// Device lists read again while a download runs forget what was checked; the batch keeps the
// names it started with.
void CopyBatchesTest::refreshDuringADownloadKeepsItsNames()
{
    putBooks({"R1", "R2", "R3"});
    const auto page = listedPage();
    checkAll(*page, Transfer::DeviceTable::Pdf);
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
