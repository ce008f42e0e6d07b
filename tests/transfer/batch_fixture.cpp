/*
 * Drives the transfer page through its own widgets and reads back what it shows, for tests that
 * run whole batches. A test makes the folders first, puts books on the device, then gets a page
 * whose lists have been read, checks or drops files and starts a batch by clicking a label.
 * Answers to dialogs are armed before the click that opens them, and watchers are attached before
 * the batch starts. The checks inside helpers return only from the helper, so a test goes on after
 * one fails.
 */
#include "batch_fixture.h"

#include <QAccessible>
#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

QLabel* label(const Transfer& page, const char* name)
{
    return page.findChild<QLabel*>(name);
}

QTableWidget* table(const Transfer& page, const char* name)
{
    return page.findChild<QTableWidget*>(name);
}

// A file that cannot be opened gives the same empty result as an empty one.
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

// Only the first pc_file_num entries of file_path count as listed.
QStringList listedPaths(const Transfer& page)
{
    return page.file_path.mid(0, page.pc_file_num);
}

// Hidden names are included, so a leftover such as ".part" shows up. A folder that does not exist
// gives an empty list.
QStringList entriesOf(const QString& folder)
{
    return sorted(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot));
}

// Null when the page has no such box, which is how tests see that no failure was reported.
QMessageBox* failureBox(const Transfer& page)
{
    return page.findChild<QMessageBox*>("failureBox");
}

QString cancelQuestion(const QString& name)
{
    return "Processing the file " + name + ". Do you want to cancel the conversion?";
}

// Reads the accessible name, which can differ from text() when the label holds markup.
QString shownText(const QLabel* label)
{
    return QAccessible::queryAccessibleInterface(const_cast<QLabel*>(label))->text(QAccessible::Name);
}

QString shownText(const QMessageBox* box)
{
    return shownText(box->findChild<QLabel*>("qt_msgbox_label"));
}

// The handler writes into this object, so it must outlive the dialog it waits for.
QuestionAnswer::QuestionAnswer(QMessageBox::StandardButton button)
{
    answerNextDialog([this, button](QWidget* dialog) {
        auto* box = qobject_cast<QMessageBox*>(dialog);
        // Another kind of dialog is left open and answered stays false, so a test waiting on it
        // times out.
        if (box == nullptr)
            return;
        // Everything is read before the click, which closes the box. Since answered is set last,
        // the other fields are filled once it is true.
        text = box->text();
        shown = shownText(box);
        noIsDefault = box->defaultButton() == box->button(QMessageBox::No);
        box->button(button)->click();
        answered = true;
    });
}

BatchWatch::BatchWatch(Transfer& page) : started(page.deviceProcess, &QProcess::started)
{
    // Connected after the page's own handlers, so that each entry shows what the page made of a
    // block, or of the progress it held back and shows later.
    const auto record = [this, &page] {
        // isHidden() reports the panel's own state, so the entry does not depend on the window
        // being shown.
        shown << Shown{label(page, "label_rat")->text(), label(page, "label_ratBar")->width(),
                       !page.findChild<QWidget*>("widget_rat")->isHidden()};
    };
    QObject::connect(page.deviceProcess, &QProcess::readyReadStandardOutput, &watching, record);
    QObject::connect(page.progressTimer, &QTimer::timeout, &watching, record);
    QObject::connect(page.deviceProcess, &QProcess::started, &watching,
                     [this, &page] { textsAtStart << label(page, "label_rat")->text(); });
}

void verifyControlsBack(const Transfer& page)
{
    QVERIFY(!page.batchRunning);
    QVERIFY(!page.modeToDevice && !page.modeToComputer && !page.modeDelete);
    QVERIFY(label(page, "label_wait")->isHidden());
    // The cancel label is put away by shrinking it to nothing, so its size is checked and not its
    // visibility.
    QCOMPARE(label(page, "label_cancel")->size(), QSize(0, 0));
    for (const char* name : {"tableWidget_pc", "tableWidget_pdf", "tableWidget_epub"})
        QVERIFY2(table(page, name)->isEnabled(), name);
    for (const char* name : {"checkBox_pc", "checkBox_pdf", "checkBox_epub"})
        QVERIFY2(page.findChild<QCheckBox*>(name)->isEnabled(), name);
    for (const QAction* action :
         {page.pcAddAction, page.pcDeleteAction, page.pcClearAction, page.pcSelectAllAction, page.pdfSelectAllAction,
          page.pdfDeleteAction, page.epubDeleteAction, page.epubSelectAllAction})
        QVERIFY2(action->isEnabled(), qPrintable(action->text()));
    // The copy labels follow the checked counts: with nothing checked they must still be disabled
    // after a batch.
    QCOMPARE(page.toDeviceDisabled, page.checkedPcCount == 0);
    QCOMPARE(page.toComputerDisabled, page.checkedDeviceCount == 0);
}

void BatchFixture::makeFolders()
{
    work = std::make_unique<WorkingFolder>();
    device = std::make_unique<DeviceRoot>();
    computer = std::make_unique<QTemporaryDir>();
    QVERIFY(work->isValid() && device->isValid() && computer->isValid());
}

void BatchFixture::removeFolders()
{
    // The variable belongs to the whole process, so a delay left set would slow the next test.
    qunsetenv("QUAYLINK_DELAY_MS");
    computer.reset();
    device.reset();
    work.reset();
}

// Each content starts with the book's name, so books differ: "One" with size 100 gives 103 bytes.
void BatchFixture::putBooks(const QStringList& names, qsizetype size)
{
    QTemporaryDir source;
    for (const QString& name : names) {
        const QString path = source.filePath(name + ".pdf");
        QVERIFY(writeFile(path, name.toUtf8() + QByteArray(size, 'b')));
        QVERIFY2(device->putBook(path), qPrintable(name));
    }
}

// Each entry holds name, file name and id in that order; fewer than three strings would read past
// its end.
void BatchFixture::writeCatalogue(const QList<QStringList>& entries)
{
    QByteArray books;
    for (const QStringList& entry : entries) {
        const QString& name = entry[0];
        const QString& bookFile = entry[1];
        const QString& id = entry[2];
        // Escaping keeps the XML well formed: "A & B" becomes "A &amp; B". One arg() call fills
        // all three places in a single pass, so a "%2" inside a name is not replaced.
        books += QString("<dict><key>Name</key><string>%1</string><key>Path</key><string>%2</string>"
                         "<key>Persistent ID</key><string>%3</string><key>PlaylistID</key><integer>0</integer>"
                         "<key>isSample</key><false/></dict>\n")
                     .arg(name.toHtmlEscaped(), bookFile.toHtmlEscaped(), id.toHtmlEscaped())
                     .toUtf8();
        QVERIFY(writeFile(device->file("Books/" + bookFile), "%PDF " + name.toUtf8()));
    }
    QVERIFY(
        writeFile(device->file("Books/Books.plist"),
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                  "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n<plist version=\"1.0\"><dict>"
                  "<key>Books</key><array>\n" +
                      books + "</array></dict></plist>\n"));
}

// QVERIFY cannot be used in a function that returns a value, so failures only warn and the page is
// returned anyway.
std::unique_ptr<Transfer> BatchFixture::listedPage()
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

// The click toggles the box, so the table must start unchecked. With 5 PDFs and nothing checked
// before, the count must go from 0 to 5.
void BatchFixture::checkAll(Transfer& page, Transfer::DeviceTable table)
{
    const bool pdf = table == Transfer::DeviceTable::Pdf;
    if (pdf != page.pdfTabActive)
        clickLabel(page, label(page, pdf ? "label_pdf" : "label_epub"));
    QCOMPARE(page.pdfTabActive, pdf);
    const int before = page.checkedDeviceCount;
    QTest::mouseClick(page.findChild<QCheckBox*>(pdf ? "checkBox_pdf" : "checkBox_epub"), Qt::LeftButton);
    QCOMPARE(page.checkedDeviceCount, before + (pdf ? page.devic_pdf_file_num : page.devic_epub_file_num));
}

void BatchFixture::listComputerFiles(Transfer& page, const QStringList& names, qsizetype size)
{
    QStringList paths;
    for (const QString& name : names) {
        paths << file(name);
        QVERIFY(writeFile(paths.last(), name.toUtf8() + QByteArray(size, 'p')));
    }
    dropFiles(page, paths);
    page.all_slot();
    // Holds only if nothing else was checked on the page before.
    QCOMPARE(page.checkedPcCount, names.size());
}

// The answer is armed first because the click opens the dialog. The folder is captured by value,
// since the handler runs later.
void BatchFixture::downloadInto(Transfer& page, const QString& folder)
{
    answerNextDialog([folder](QWidget* dialog) {
        QCOMPARE(dialog->windowTitle(), QString("Open Direc5tory"));
        chooseInDialog(dialog, {folder});
    });
    clickLabel(page, label(page, "label_ios_to_pc"));
}
