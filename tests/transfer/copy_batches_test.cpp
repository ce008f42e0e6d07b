// The copy and delete batches on the real bookferry and plug-in: runs one after the other with
// their progress, downloads into a chosen folder beside the files there, deletions of one table's
// books after a question, catalogue identifiers that spell out other books, and names that look
// like the tool's own output.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>

#include "batch_fixture.h"
#include "shell/home.h"
#include "transfer/transfer.h"

class CopyBatchesTest : public QObject, private BatchFixture {
    Q_OBJECT

private slots:
    void init() { makeFolders(); }
    void cleanup() { removeFolders(); }
    void copyToTheDevice();
    void copyToTheComputer();
    void copyBackKeepsTheFilesThere_data();
    void copyBackKeepsTheFilesThere();
    void copyBackNamesAreVisible();
    void copyBackTakesTheNextNameWhenOneIsTakenMeanwhile_data();
    void copyBackTakesTheNextNameWhenOneIsTakenMeanwhile();
    void cancelledFolderDialogChangesNothing();
    void deleteFromTheDevice();
    void deleteTakesOnlyTheBooksOfItsTable();
    void deleteQuestionNamesTheCheckedBooks();
    void forgedIdentifierNamesOnlyItsOwnBook();
    void namesThatLookLikeOutput();
    void refreshDuringADownloadKeepsItsNames();
};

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

// Catalogue names that would arrive hidden, or as an extension alone, arrive under a visible name:
// without their leading dots, or else the device file's own name.
void CopyBatchesTest::copyBackNamesAreVisible()
{
    const QStringList files{"AAAA000000000000.pdf", "BBBB000000000000.pdf", "CCCC000000000000.pdf"};
    writeCatalogue({{"Q3/Reports/", files[0], "AAAA000000000000"},
                    {"..", files[1], "BBBB000000000000"},
                    {".profile", files[2], "CCCC000000000000"}});
    const auto page = listedPage();
    QCOMPARE(sorted(columnTexts(table(*page, "tableWidget_pdf"), 1)), sorted({"Q3/Reports/", "..", ".profile"}));
    checkAll(*page, Transfer::DeviceTable::Pdf);
    QTemporaryDir target;

    downloadInto(*page, target.path());
    QVERIFY(waitForBatchEnd(*page));
    QCOMPARE(failureBox(*page), nullptr);
    const QStringList arrived{files[0], files[1], "profile.pdf"};
    QCOMPARE(entriesOf(target.path()), sorted(arrived));
    QStringList expected;
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(contentOf(target.filePath(arrived[i])), contentOf(device->file("Books/" + files[i])));
        expected << target.filePath(arrived[i]);
    }
    QCOMPARE(sorted(listedPaths(*page)), sorted(expected));
}

void CopyBatchesTest::copyBackTakesTheNextNameWhenOneIsTakenMeanwhile_data()
{
    copyBackKeepsTheFilesThere_data();
}

// A file takes the book's name while the book is copied: the file stays as it is, and the book
// arrives under the next free name, with no failure reported.
void CopyBatchesTest::copyBackTakesTheNextNameWhenOneIsTakenMeanwhile()
{
    QFETCH(bool, epub);
    const QString extension = epub ? ".epub" : ".pdf";
    QTemporaryDir source;
    const QString book = source.filePath("Sea" + extension);
    // Slowed down, each of the plug-in's blocks, and each file of the ePub, takes a while.
    QList<QPair<QString, QByteArray>> chapters;
    for (int i = 0; i < 6; ++i)
        chapters << qMakePair(QString("OEBPS/c%1.xhtml").arg(i), QByteArray("<p/>"));
    QVERIFY(epub ? writeEpub(book, chapters) : writeFile(book, "%PDF " + QByteArray(9000000, 'c')));
    QVERIFY(device->putBook(book));
    const auto page = listedPage();
    checkAll(*page, epub ? Transfer::DeviceTable::Epub : Transfer::DeviceTable::Pdf);
    QTemporaryDir target;
    BatchWatch watch(*page);
    qputenv("QUAYLINK_DELAY_MS", "300");

    downloadInto(*page, target.path());
    QCOMPARE(page->batchTargets[0], target.filePath("Sea" + extension));
    // The run's work folder beside the target: the copy is under way.
    QTRY_VERIFY_WITH_TIMEOUT(entriesOf(target.path()).join("\n").contains(".bookferry-"), 30000);
    QVERIFY(writeFile(target.filePath("Sea" + extension), "the user's own"));
    qunsetenv("QUAYLINK_DELAY_MS");
    QVERIFY(waitForBatchEnd(*page));

    QCOMPARE(watch.started.count(), 2);
    QCOMPARE(failureBox(*page), nullptr);
    QCOMPARE(entriesOf(target.path()), sorted({"Sea" + extension, "Sea (1)" + extension}));
    QCOMPARE(contentOf(target.filePath("Sea" + extension)), QByteArray("the user's own"));
    const QString arrived = target.filePath("Sea (1)" + extension);
    if (epub) {
        QTemporaryDir unpacked;
        QProcess unzip;
        unzip.start(SEVEN_ZIP_PROGRAM, {"x", "-bd", "-o" + unpacked.path(), arrived});
        QVERIFY(unzip.waitForFinished(60000) && unzip.exitCode() == 0);
        QCOMPARE(contentOf(unpacked.filePath("OEBPS/c5.xhtml")), QByteArray("<p/>"));
    } else {
        QCOMPARE(contentOf(arrived), contentOf(book));
    }
    QCOMPARE(listedPaths(*page), QStringList{arrived});
    verifyControlsBack(*page);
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
    QCOMPARE(yes.text, "Do you want to delete 5 books from the device?\n\n" + names.join('\n'));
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
// "Delete" chosen: the question names that one book, No changes nothing, and Yes deletes only it.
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
        QCOMPARE(no.text, "Do you want to delete 1 book from the device?\n\n" + page->choose_file_name.last());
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

// The question before a deletion names the books it deletes: those checked, not the row the menu
// was opened on; the first ten, in the order they were checked, and how many more.
void CopyBatchesTest::deleteQuestionNamesTheCheckedBooks()
{
    QStringList names;
    for (int i = 1; i <= 13; ++i)
        names << QString("Book %1").arg(i, 2, 10, QChar('0'));
    putBooks(names);
    const auto page = listedPage();
    clickLabel(*page, label(*page, "label_pdf"));
    QTableWidget* pdf = table(*page, "tableWidget_pdf");
    // The last row, which lies below the table's sight until it is scrolled to.
    const int clicked = page->devic_pdf_file_num - 1;
    for (int row = clicked - 1; row >= 0; --row)
        page->pdfCheckItems[row]->setCheckState(Qt::Checked);
    const QStringList checked = page->choose_file_name.mid(0, page->checkedDeviceCount);
    QCOMPARE(checked.size(), 12);
    QSignalSpy started(page->deviceProcess, &QProcess::started);

    {
        const QuestionAnswer no(QMessageBox::No);
        chooseFromRowMenu(pdf, clicked, "Delete");
        QVERIFY(no.answered);
        QCOMPARE(pdf->currentRow(), clicked);
        QCOMPARE(no.text, "Do you want to delete 12 books from the device?\n\n" + checked.mid(0, 10).join('\n') +
                              "\nand 2 more.");
    }
    QCOMPARE(started.count(), 0);

    // One book checked and another right-clicked: the one checked is named, and it is the one deleted.
    for (int row = 0; row < page->devic_pdf_file_num; ++row)
        page->pdfCheckItems[row]->setCheckState(Qt::Unchecked);
    page->pdfCheckItems[0]->setCheckState(Qt::Checked);
    const QString doomed = page->pdfBooks[0].name;
    const QuestionAnswer yes(QMessageBox::Yes);
    chooseFromRowMenu(pdf, clicked, "Delete");
    QCOMPARE(yes.text, "Do you want to delete 1 book from the device?\n\n" + doomed + ".pdf");
    QVERIFY(waitForBatchEnd(*page));
    QVERIFY(waitForLists(*page));
    QStringList kept = names;
    kept.removeOne(doomed);
    QCOMPARE(sorted(columnTexts(pdf, 1)), sorted(kept));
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

QTEST_MAIN(CopyBatchesTest)
#include "copy_batches_test.moc"
