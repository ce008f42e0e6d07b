// Conversion and merge batches with the real foliomake: the runs and their command lines, the
// books' names, the progress shown, the Office add-in warning, cancelling, and the command-line log.
#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QScopeGuard>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <optional>
#include <unistd.h>

#include "common/product_info.h"
#include "common/program_files.h"
#include "conversion/converter_command.h"
#include "conversion/converter_output.h"
#include "conversion/setting.h"
#include "conversion/toepub.h"
#include "page_fixture.h"

// Runs whole conversion and merge batches through a real page and checks what reaches the
// converter, the disk and the screen. A batch test builds a PageFixture, lists documents, starts a
// batch with build(), merge() or a click, waits until the page is idle, then compares recorded
// command lines, row colours, label texts and books. Delays hold a chosen run long enough for its
// busy state to be inspected, and a ModalAnswer has to be in place before the step that opens a
// box. Books handed to checkLater() gather in one shared folder, which cleanupTestCase() judges
// after the last test.
class ConversionRunsTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup();
    void cleanupTestCase();
    void oneBookPerInput();
    void emptyOutputFieldMeansTheFirstInputsFolder();
    void mergeOfThree();
    void mergeBesideAnEarlierMerge();
    // Qt Test pairs a slot ending in _data with the slot of the same name without it: the first
    // fills a table, the second runs once per row and reads the row with QFETCH.
    void optionPart_data();
    void optionPart();
    void valuesReachTheConverterWhole();
    void converterOutput_data();
    void converterOutput();
    void progressOfTheRunningInput();
    void officeAddinMissing();
    void failedRunsAreMarked();
    void unwritableOutput_data();
    void unwritableOutput();
    void mergeIntoANewFolder();
    void mergeThatFails_data();
    void mergeThatFails();
    void finalMergeLooksBusy();
    void cancelDuringTheMergeRun_data();
    void cancelDuringTheMergeRun();
    void cancelQuestionNamesTheRunningDocument();
    void cancelQuestionClosesWithItsBatch_data();
    void cancelQuestionClosesWithItsBatch();
    void cancel_data();
    void cancel();
    void convertAfterACancelledMerge();

private:
    // Keeps a copy of the book for EPUBCheck, which checks them all at the end in one Java start.
    void checkLater(const QString& book);
    // Shared by the whole test object, so copies outlive the fixture whose test made them. The
    // folder and its books go when the test object is destroyed.
    QTemporaryDir booksToCheck;
};

namespace {

// What the page shows each time a run has ended and the page has handled it.
struct RunEnds {
    // Qt calls directly connected slots in the order they were connected, so a page that connected
    // its own handler earlier has already updated its label when the text is read here. The lambda
    // keeps this, so the object must stay where it was made and outlive the last run.
    explicit RunEnds(ToePub& page)
    {
        QObject::connect(page.converterProcess, &QProcess::finished, &page, [this, &page] {
            percents << field<QLabel>(page, "label_rat")->text();
        });
    }
    QStringList percents;
};

// One entry of a book, through 7-Zip.
QByteArray bookEntry(const QString& book, const QString& entry)
{
    // The -so switch sends the entry to standard output, so nothing is unpacked to disk. If 7-Zip
    // cannot be started the result is empty, which a caller notices in its own comparison.
    QProcess zip;
    zip.start(SEVEN_ZIP_PROGRAM, {"x", "-so", book, entry});
    zip.waitForFinished(30000);
    return zip.readAllStandardOutput();
}

// The titles of a merged book's contents list, in order.
QStringList contentsTitles(const QString& book)
{
    const QString nav = QString::fromUtf8(bookEntry(book, "OEBPS/nav.xhtml"));
    QStringList titles;
    // Splitting at the closing tag leaves a tail after the last link, and mid() drops it by
    // keeping as many pieces as there are closing tags. From a piece such as <a href="x">ccc the
    // text after the last '>' is the title, ccc. A page without links gives an empty list.
    for (const QString& item : nav.split("</a>").mid(0, nav.count("</a>")))
        titles << item.section('>', -1);
    return titles;
}

void setOutput(ToePub& page, const QString& folder)
{
    field<QLineEdit>(page, "lineEdit_output")->setText(folder);
}

// The page at rest: the idle look and no trace of the batch.
void checkIdleLook(const ToePub& page)
{
    // A failed check returns from this helper but not from the test that called it: the test
    // counts as failed, yet goes on with its next line.
    QVERIFY(page.idle);
    QVERIFY(showsPicture(field<QLabel>(page, "label_build"), "build.png"));
    QCOMPARE(field<QLabel>(page, "label_build")->toolTip(), QString("Convert each file to an ePub."));
    QVERIFY(showsPicture(field<QLabel>(page, "label_merge"), "merge.png"));
    QVERIFY(showsPicture(field<QLabel>(page, "label_set"), "set.png"));
    QCOMPARE(field<QLabel>(page, "label_rat")->text(), QString("0%"));
    QCOMPARE(field<QLabel>(page, "label_process")->text(), QString());
    QCOMPARE(field<QLabel>(page, "label_process_bar")->width(), 0);
    QVERIFY(field<QLabel>(page, "label_wait")->isHidden());
    for (const QAction* action : fileTable(page)->actions())
        QVERIFY2(action->isEnabled(), qPrintable(action->text()));
}

// A PDF whose body no reader makes sense of.
QString writeDamagedPdf(const PageFixture& fixture, const QString& name)
{
    // It begins like a PDF, but its stream announces 999 bytes and ends after 7, and no
    // cross-reference table or trailer follows.
    return fixture.writeDocument(name, "%PDF-1.4\n1 0 obj << /Length 999 >> stream\ngarbage");
}

// A folder that cannot be made, not even by root: a file stands in its path. Empty when the file
// cannot be written.
QString folderUnderAFile(const PageFixture& fixture)
{
    // Callers must test for the empty string before they use it as the output folder, because an
    // empty output field means the folder of the first input and the test would then run against a
    // place that can be written.
    return writeFile(fixture.outputFile("books"), "a file") ? fixture.outputFile("books/inner") : QString();
}

// The names in the work folder, hidden ones too.
QStringList workFolderNames(const PageFixture& fixture)
{
    // Sorted by name, so that it can be compared with a fixed list. A missing folder gives an
    // empty list too.
    return QDir(fixture.workFile("temp")).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

}  // namespace

void ConversionRunsTest::cleanup()
{
    // Called after each test function and data row, failed ones included, so a delay left in the
    // environment cannot hold up the converter runs of the next test.
    qunsetenv("FOLIOMAKE_DELAY_MS");
}

void ConversionRunsTest::checkLater(const QString& book)
{
    // Several tests make a merge.epub, so the copies are numbered by the entries already in the
    // folder. The count takes in "." and "..", so the first copy is 2.epub and the next 3.epub.
    // QFile::copy() does not overwrite, so a repeated name would fail the check below.
    const QString copy = booksToCheck.filePath(QString("%1.epub").arg(QDir(booksToCheck.path()).count()));
    QVERIFY(QFile::copy(book, copy));
}

void ConversionRunsTest::cleanupTestCase()
{
    QStringList books;
    for (const QString& name : QDir(booksToCheck.path()).entryList({"*.epub"}, QDir::Files))
        books << booksToCheck.filePath(name);
    // An empty list would leave the check nothing to judge. A run of selected tests therefore
    // needs at least one that calls checkLater(), such as oneBookPerInput().
    QVERIFY(!books.isEmpty());
    QProcess check;
    // The -XX options shorten a short-lived Java start: the quick compiler alone, the
    // single-threaded collector, no performance data file. Java takes what stands before the class
    // name as its own options and passes on what follows it, so the books have to stay last.
    check.start(JAVA_PATH, QStringList{"-XX:TieredStopAtLevel=1", "-XX:+UseSerialGC", "-XX:-UsePerfData", "-cp",
                                       EPUBCHECK_CLASSPATH, "EpubCheckMany"} +
                               books);
    QVERIFY(check.waitForFinished(120000));
    QVERIFY2(check.exitCode() == 0, check.readAllStandardOutput() + check.readAllStandardError());
}

void ConversionRunsTest::oneBookPerInput()
{
    PageFixture fixture;
    QVERIFY(fixture.isValid());
    const CommandLines commands;
    const auto page = fixture.makePage();
    // Two inputs share the base name a, and a.epub is put into the output folder before the batch.
    // The free names are therefore a0.epub for the first and a1.epub for the second, while b.epub
    // needs no number.
    const QStringList inputs = {fixture.writeDocument("x/a.txt"), fixture.writeDocument("y/a.txt"),
                                fixture.writeDocument("b.txt")};
    dropFiles(*page, inputs);
    QVERIFY(writeFile(fixture.outputFile("a.epub"), "an earlier book"));
    setOutput(*page, fixture.outputFolder());
    const RunEnds ends(*page);

    page->build();
    // build() returns while the first run is still going, so the busy look can be read here,
    // before waitUntilIdle() lets the batch move on.
    QVERIFY(!page->idle);
    QVERIFY(showsPicture(field<QLabel>(*page, "label_build"), "cancel.png"));
    QCOMPARE(field<QLabel>(*page, "label_process")->text(), QString("processing  a.txt"));
    QVERIFY(waitUntilIdle(*page));

    const QString out = fixture.outputFolder();
    const QString cover = page->coverPath;
    const QStringList runs = commands.converterRuns();
    QCOMPARE(runs.size(), 3);
    // Each book's name is chosen once the run before it has written its own.
    QVERIFY2(runs[0].endsWith(QString("-odir \"%1\" -cover \"%2\" \"%3\" \"%1/a0.epub\"").arg(out, cover, inputs[0])),
             qPrintable(runs[0]));
    QVERIFY2(runs[1].endsWith(QString("\"%1\" \"%2/a1.epub\"").arg(inputs[1], out)), qPrintable(runs[1]));
    QVERIFY2(runs[2].endsWith(QString("\"%1\" \"%2/b.epub\"").arg(inputs[2], out)), qPrintable(runs[2]));
    QVERIFY(runs[0].startsWith(QString("\"%1foliomake\" ").arg(programFolder())));
    // After three runs the log still holds the first command line and nothing of the other two.
    QCOMPARE(fileBytes(programFolder() + "log..."), runs[0].toUtf8());

    // The book that was there before must keep its bytes: a new book takes a free name instead of
    // replacing one.
    QCOMPARE(fileBytes(fixture.outputFile("a.epub")), QByteArray("an earlier book"));
    for (const char* book : {"a0.epub", "a1.epub", "b.epub"}) {
        QVERIFY2(isEpub(fixture.outputFile(book)), book);
        checkLater(fixture.outputFile(book));
    }
    // Between inputs the bar is full until the next run reports.
    QCOMPARE(ends.percents, (QStringList{"100%", "100%", "0%"}));
    for (int row = 0; row < 3; ++row)
        QCOMPARE(rowColor(*page, row), kGreen);
    QCOMPARE(page->outputDir, out);
    checkIdleLook(*page);
}

void ConversionRunsTest::emptyOutputFieldMeansTheFirstInputsFolder()
{
    PageFixture fixture;
    QVERIFY(fixture.isValid());
    const auto page = fixture.makePage();
    // The second document lies in a subfolder, so its book tells two readings apart: the folder of
    // the first input, which is expected, and the folder of the document itself.
    dropFiles(*page, {fixture.writeDocument("a.txt"), fixture.writeDocument("sub/b.txt")});
    setOutput(*page, QString());
    page->build();
    QVERIFY(waitUntilIdle(*page));
    QVERIFY(isEpub(fixture.documentsFolder() + "/a.epub"));
    QVERIFY(isEpub(fixture.documentsFolder() + "/b.epub"));
    QVERIFY(!QFileInfo::exists(fixture.documentsFolder() + "/sub/b.epub"));
}

void ConversionRunsTest::mergeOfThree()
{
    PageFixture fixture;
    QVERIFY(fixture.isValid());
    const CommandLines commands;
    const auto page = fixture.makePage();
    // Left in the work folder by an interrupted merge: not joined into this one.
    const QString work = fixture.workFile("temp/");
    QVERIFY(writeFile(work + "notes.txt", "kept"));
    // The third input's book in the work folder is 0002.epub. On a case-sensitive file system this
    // upper-case name is a separate file beside it, so it has to be cleared whatever its case, or
    // the merge could take it in as a fourth book.
    QVERIFY(writeFile(work + "0002.EPUB", "a stale book"));
    // The order is deliberately not alphabetical: a merge that sorted by title would give aaa,
    // bbb, ccc and fail the contents check below.
    dropFiles(*page, {fixture.writeDocument("ccc.txt"), fixture.writeDocument("aaa.txt"),
                      fixture.writeDocument("bbb.txt")});
    setOutput(*page, fixture.outputFolder());
    const RunEnds ends(*page);

    click(*page, centreOf(*page, "label_merge"));
    QVERIFY(!page->idle);
    QVERIFY(page->mergeMode);
    QVERIFY(waitUntilIdle(*page));

    const QStringList runs = commands.converterRuns();
    // Three runs make one book per input in the work folder, and the fourth joins them.
    QCOMPARE(runs.size(), 4);
    for (int i = 0; i < 3; ++i) {
        QVERIFY2(runs[i].contains(QString("-odir \"%1\"").arg(work)), qPrintable(runs[i]));
        QVERIFY2(runs[i].contains("-date"), qPrintable(runs[i]));
    }
    const QString book = fixture.outputFile("merge.epub");
    // The merge command names the work folder and not the single books, which is why a stray book
    // in that folder matters. The run of blanks before -merge is part of the expected text.
    QCOMPARE(runs[3], QString("\"%1foliomake\"   -merge \"%2\" -cover \"%3\" \"%4\"")
                          .arg(programFolder(), work, page->coverPath, book));
    // One input of three is 100 / 3 = 33 and two are 66, with the fraction dropped. The end of the
    // third run already shows 0%, as the merge run that follows has no percentage of its own, and
    // its end leaves 0% as well.
    QCOMPARE(ends.percents, (QStringList{"33%", "66%", "0%", "0%"}));
    QVERIFY(isEpub(book));
    checkLater(book);
    // In the order of the list, and nothing else.
    QCOMPARE(contentsTitles(book), (QStringList{"ccc", "aaa", "bbb"}));
    // The numbered books and the stale one are gone after a successful merge, while a file that is
    // no book stays.
    QCOMPARE(QDir(work).entryList(QDir::Files | QDir::Hidden), QStringList{"notes.txt"});
    for (int row = 0; row < 3; ++row)
        QCOMPARE(rowColor(*page, row), kGreen);
    // The output folder of a merge is the first input's, for the button that shows it.
    QCOMPARE(page->outputDir, fixture.documentsFolder());
    QVERIFY(!page->mergeMode);
    checkIdleLook(*page);
}

void ConversionRunsTest::mergeBesideAnEarlierMerge()
{
    PageFixture fixture;
    QVERIFY(fixture.isValid());
    const auto page = fixture.makePage();
    dropFiles(*page, {fixture.writeDocument("a.txt"), fixture.writeDocument("b.txt")});
    QVERIFY(writeFile(fixture.documentsFolder() + "/merge.epub", "an earlier merge"));
    // With the field empty the merged book goes to the first input's folder too, where merge.epub
    // is taken, so the number 0 is added to the name.
    setOutput(*page, QString());
    page->merge();
    QVERIFY(waitUntilIdle(*page));
    QCOMPARE(fileBytes(fixture.documentsFolder() + "/merge.epub"), QByteArray("an earlier merge"));
    QVERIFY(isEpub(fixture.documentsFolder() + "/merge0.epub"));
}

void ConversionRunsTest::optionPart_data()
{
    QTest::addColumn<bool>("customColors");
    QTest::addColumn<bool>("customFont");
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QStringList>("absent");

    QTest::newRow("original colours and size")
        << false << false << QStringList{"-mt"} << QStringList{"-tcolor", "-bcolor", "-fontsize"};
    QTest::newRow("custom colours") << true << false << QStringList{"-tcolor", "-bcolor"} << QStringList{"-fontsize"};
    QTest::newRow("custom size") << false << true << QStringList{"-fontsize"} << QStringList{"-tcolor", "-bcolor"};
    QTest::newRow("both custom") << true << true << QStringList{"-tcolor", "-bcolor", "-fontsize"} << QStringList();
}

void ConversionRunsTest::optionPart()
{
    QFETCH(bool, customColors);
    QFETCH(bool, customFont);
    QFETCH(QStringList, present);
    QFETCH(QStringList, absent);
    PageFixture fixture;
    QVERIFY(fixture.isValid());
    const auto page = fixture.makePage();
    Setting& setting = *page->setting;
    if (customColors)
        QTest::mouseClick(field<QWidget>(setting, "radioButton_customize"), Qt::LeftButton);
    if (customFont)
        QTest::mouseClick(field<QWidget>(setting, "radioButton_customizeFont"), Qt::LeftButton);
    // fill_set() comes after the clicks and before the call below, which is handed setting.set,
    // the arguments and the two flags as they stand at that moment.
    setting.fill_set();
    // The leading :: is needed because this test method has the same name as the function it tests
    // and would hide it.
    const OptionPart part = ::optionPart("/prog/", setting.set, setting.optionArguments, setting.useOriginalColor,
                                         setting.useOriginalFont);
    for (const QString& option : present) {
        QVERIFY2(part.arguments.contains(option), qPrintable(option));
        // The argument list is searched for a whole element, but the text is searched for a
        // substring. The blank after the name keeps a longer option with the same beginning from
        // passing for this one.
        QVERIFY2(part.text.contains(option + " "), qPrintable(option));
    }
    for (const QString& option : absent) {
        QVERIFY2(!part.arguments.contains(option), qPrintable(option));
        // No blank is added here, which makes the check stricter: the name may not turn up in the
        // text at all, not even as the start of another option.
        QVERIFY2(!part.text.contains(option), qPrintable(option));
    }
    // Fields left empty give no option; a left-out option still leaves its blank.
    QVERIFY(!part.arguments.contains("-title"));
    QVERIFY(part.text.startsWith("\"/prog/foliomake\" -date \""));
    // The font size is the last part of the text. The test enters no size, so 6 is what the form
    // supplies after the click. Without a custom size the text ends in blanks left by omitted
    // options.
    QCOMPARE(part.text.endsWith(customFont ? "-fontsize 6 " : "  "), true);
}

void ConversionRunsTest::valuesReachTheConverterWhole()
{
    PageFixture fixture;
    QVERIFY(fixture.isValid());
    const QString cover = fixture.documentsFolder() + "/my \"cover\".png";
    QVERIFY(QFile::copy(pictureFolder() + "OK.png", cover));
    // Written before makePage(), because the page takes its cover path from these saved values.
    // Entry 19 holds that path, as the -cover check below confirms.
    QVERIFY(writeFile(fixture.workFile("za"), zaOf(blankValues({{19, cover}}))));
    const auto page = fixture.makePage();
    // Holds what could break a command line: quotes, a word that looks like an option, a slash and
    // blanks at the end. The two trailing blanks are trimmed and the rest has to arrive as one
    // argument.
    const QString title = "He said \"hi\" -merge /  ";
    field<QLineEdit>(*page->setting, "lineEdit_title")->setText(title);
    field<QLineEdit>(*page->setting, "lineEdit_author")->setText("-odir /etc");
    const QString input = fixture.writeDocument("-odir x \"y\".txt");
    dropFiles(*page, {input});
    setOutput(*page, fixture.outputFolder());

    page->build();
    const QStringList arguments = page->converterProcess->arguments();
    QVERIFY(waitUntilIdle(*page));
    // Gives the argument that follows an option, or an empty string when the option is absent or
    // stands last. indexOf() compares whole arguments, so a -merge inside the title is not
    // mistaken for an option.
    const auto after = [&arguments](const QString& option) {
        const qsizetype at = arguments.indexOf(option);
        return at < 0 ? QString() : arguments.value(at + 1);
    };
    QCOMPARE(after("-title"), QString("He said \"hi\" -merge /"));
    QCOMPARE(after("-author"), QString("-odir /etc"));
    QCOMPARE(after("-cover"), cover);
    // The author and the input's name both begin with -odir. Had either been split at its blank, a
    // second argument equal to -odir would turn up here.
    QCOMPARE(arguments.count("-odir"), 1);
    QCOMPARE(arguments.mid(arguments.size() - 2),
             (QStringList{input, fixture.outputFolder() + "/-odir x \"y\".epub"}));
    const QString book = fixture.outputFolder() + "/-odir x \"y\".epub";
    QVERIFY(isEpub(book));
    const QByteArray package = bookEntry(book, "OEBPS/content.opf");
    // XML allows quotes in element text both plain and as &quot;, so either spelling of the title
    // is accepted.
    QVERIFY2(package.contains("He said \"hi\" -merge /</dc:title>") ||
                 package.contains("He said &quot;hi&quot; -merge /</dc:title>"),
             package.constData());
}

void ConversionRunsTest::converterOutput_data()
{
    QTest::addColumn<QByteArray>("block");
    QTest::addColumn<int>("total");    // -1: none read
    QTest::addColumn<int>("current");  // -1: none read
    QTest::addColumn<bool>("office");

    QTest::newRow("total and first page") << QByteArray("pagenum:200\r\ncurpage:1\r\n") << 200 << 1 << false;
    QTest::newRow("a later page") << QByteArray("curpage:150\r\n") << -1 << 150 << false;
    // The character before the line feed is taken for a carriage return.
    QTest::newRow("line feed alone") << QByteArray("pagenum:12\n") << 1 << -1 << false;
    // Without a line end the number runs to the end of the block and no character is dropped, so 7
    // stays 7, while 12 before a lone line feed is read as 1.
    QTest::newRow("no line end") << QByteArray("pagenum:7") << 7 << -1 << false;
    QTest::newRow("the last total") << QByteArray("pagenum:3\r\npagenum:9\r\n") << 9 << -1 << false;
    // Page 5 comes before the total and is passed over. After pagenum:9 the first page report
    // wins, so the result is 2 and not 3.
    QTest::newRow("the first page after it") << QByteArray("curpage:5\r\npagenum:9\r\ncurpage:2\r\ncurpage:3\r\n")
                                             << 9 << 2 << false;
    // Text in place of the number gives a total of 0, not a missing one, so the percentage below
    // has to cope with a total of 0.
    QTest::newRow("no number") << QByteArray("pagenum:many\r\n") << 0 << -1 << false;
    // The length is given because a QByteArray made from a plain literal would end at the zero
    // byte: 11 bytes before it, the zero itself and 11 after it make 23. Reading stops at the
    // zero, so the total of 8 is not seen.
    QTest::newRow("after a zero byte") << QByteArray("curpage:4\r\n\0pagenum:8\r\n", 23) << -1 << 4 << false;
    QTest::newRow("office") << QByteArray("Please install MS Office 2007 to convert b.doc\r\n") << -1 << -1 << true;
}

void ConversionRunsTest::converterOutput()
{
    QFETCH(QByteArray, block);
    QFETCH(int, total);
    QFETCH(int, current);
    QFETCH(bool, office);
    const ConverterOutput output = readConverterOutput(block);
    QCOMPARE(output.totalPages.value_or(-1), total);
    QCOMPARE(output.currentPage.value_or(-1), current);
    QCOMPARE(output.asksForOfficeAddin, office);

    // What the page shows for a page of a total.
    QCOMPARE(progressPercent(1, 200), std::optional<int>(10));
    // Here the plain share holds, 150 * 100 / 200 = 75. The line above differs: page 1 of 200
    // would be less than 1%, yet 10 is shown.
    QCOMPARE(progressPercent(150, 200), std::optional<int>(75));
    QCOMPARE(progressPercent(200, 200), std::optional<int>(100));
    // A page beyond the total is held at 100, where 3 of 2 would come to 150.
    QCOMPARE(progressPercent(3, 2), std::optional<int>(100));
    // A total of 0 gives no value at all, since there is nothing to divide by.
    QCOMPARE(progressPercent(1, 0), std::optional<int>());
}

void ConversionRunsTest::progressOfTheRunningInput()
{
    PageFixture fixture;
    QVERIFY(fixture.isValid());
    const auto page = fixture.makePage();
    // Four pages of 2000 characters.
    dropFiles(*page, {fixture.writeDocument("long.txt", QByteArray(7000, 'x'))});
    setOutput(*page, fixture.outputFolder());
    // Page 2 of 4 is 50%, a state that soon passes. The delay slows the run so that the polling
    // below can meet it.
    const DelayFrom delay(*page, 1, 300);
    page->build();
    QTRY_COMPARE_WITH_TIMEOUT(field<QLabel>(*page, "label_rat")->text(), QString("50%"), 20000);
    QCOMPARE(page->totalPages, 4);
    QCOMPARE(field<QLabel>(*page, "label_process_bar")->geometry(), QRect(450, 365, 150, 16));
    QVERIFY(waitUntilIdle(*page));
}

void ConversionRunsTest::officeAddinMissing()
{
    PageFixture fixture;
    QVERIFY(fixture.isValid());
    // The .doc stands between two text files, so the book of c.txt shows that the batch goes on
    // after a document that could not be converted.
    const auto page = fixture.makePageListing({"a.txt", "b.doc", "c.txt"});
    const UrlCatcher catcher;
    const ModalAnswer answer(pressButton(QMessageBox::Ok));
    page->build();
    QVERIFY(waitUntilIdle(*page));
    // One document asks for the add-in, and the download page is opened once for it.
    QTRY_COMPARE(catcher.opened.size(), 1);

    // The warning while the batch runs, then the batch's end: the document wrote no book.
    QTRY_COMPARE(answer.titles, (QStringList{"warn", "warn"}));
    QCOMPARE(answer.texts, (QStringList{"Please install MS Office 2007 Add-in (SaveAsPDFandXPS.exe). After that, "
                                        "please restart our software..",
                                        "1 of 3 documents could not be converted:\n\nb.doc"}));
    QCOMPARE(catcher.opened.first(), QUrl(kOfficeAddinDownloadPage));
    QCOMPARE(rowColor(*page, 0), kGreen);
    QCOMPARE(rowColor(*page, 1), kFailed);
    QCOMPARE(rowColor(*page, 2), kGreen);
    QVERIFY(isEpub(fixture.outputFile("a.epub")));
    QVERIFY(!QFileInfo::exists(fixture.outputFile("b.epub")));
    QVERIFY(isEpub(fixture.outputFile("c.epub")));
}

// A run that fails, crashes or leaves no book marks its row failed, and the batch names it at its
// end. A ".jpe" picture, listed by the dialog, is a book like any other.
void ConversionRunsTest::failedRunsAreMarked()
{
    PageFixture fixture;
    QVERIFY(fixture.isValid());
    const auto page = fixture.makePage();
    const QString picture = fixture.documentsFolder() + "/picture.jpe";
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QVERIFY(image.save(picture, "JPEG"));
    dropFiles(*page, {fixture.writeDocument("good.txt"), writeDamagedPdf(fixture, "damaged.pdf"), picture,
                      fixture.writeDocument("killed.txt"), fixture.writeDocument("last.txt")});
    setOutput(*page, fixture.outputFolder());
    // The fourth run is killed as it starts, outside the page's own cancel.
    const DelayFrom delay(*page, 4, 60000);
    // Inside its own initialiser the variable's name hides the system function, hence ::kill.
    // SIGKILL cannot be caught, so the run ends at once without writing a book.
    const OnRunStart kill(*page, 4, [&page] {
        ::kill(static_cast<pid_t>(page->converterProcess->processId()), SIGKILL);
        // The delay applies from the fourth run on. Unless it is taken out of the environment
        // here, the fifth run would wait its 60 seconds too.
        qunsetenv("FOLIOMAKE_DELAY_MS");
    });
    const ModalAnswer answer(pressButton(QMessageBox::Ok));
    page->build();
    QVERIFY(waitUntilIdle(*page));
    QTRY_COMPARE(answer.titles, QStringList{"warn"});

    // One box covers the whole batch and lists the failed documents in the order of the list, one
    // name per line.
    QCOMPARE(answer.texts, QStringList{"2 of 5 documents could not be converted:\n\ndamaged.pdf\nkilled.txt"});
    QCOMPARE(rowColor(*page, 0), kGreen);
    QCOMPARE(rowColor(*page, 1), kFailed);
    QCOMPARE(rowColor(*page, 2), kGreen);
    QCOMPARE(rowColor(*page, 3), kFailed);
    QCOMPARE(rowColor(*page, 4), kGreen);
    QVERIFY(isEpub(fixture.outputFile("good.epub")));
    QVERIFY(isEpub(fixture.outputFile("picture.epub")));
    QVERIFY(isEpub(fixture.outputFile("last.epub")));
    QVERIFY(!QFileInfo::exists(fixture.outputFile("damaged.epub")));
    QVERIFY(!QFileInfo::exists(fixture.outputFile("killed.epub")));
    checkIdleLook(*page);
}

void ConversionRunsTest::unwritableOutput_data()
{
    QTest::addColumn<bool>("readOnlyFolder");  // else a file stands where the folder should be
    QTest::newRow("read-only folder") << true;
    QTest::newRow("a file in the folder's place") << false;
}

void ConversionRunsTest::unwritableOutput()
{
    QFETCH(bool, readOnlyFolder);
    PageFixture fixture;
    QVERIFY(fixture.isValid());
    const auto page = fixture.makePageListing({"a.txt", "b.txt"});
    const QString folder = readOnlyFolder ? fixture.outputFile("books") : folderUnderAFile(fixture);
    // Writable again at the end, so that the fixture can remove it.
    const auto writable = qScopeGuard([&fixture] {
        QFile::setPermissions(fixture.outputFile("books"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    });
    QVERIFY(!folder.isEmpty());
    if (readOnlyFolder) {
        QVERIFY(QDir().mkpath(folder));
        // The owner may list and enter the folder but not create anything in it, so the converter
        // can reach the place and still fail to write the book.
        QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
        // Asks the system instead of looking at the permission bits, because root may write
        // whatever the bits say, and the case would then prove nothing.
        if (::access(QFile::encodeName(folder).constData(), W_OK) == 0)
            QSKIP("this user writes into a read-only folder (root)");
    }
    setOutput(*page, folder);
    const ModalAnswer answer(pressButton(QMessageBox::Ok));
    page->build();
    QVERIFY(waitUntilIdle(*page));
    QTRY_COMPARE(answer.texts, QStringList{"2 of 2 documents could not be converted:\n\na.txt\nb.txt"});
    QCOMPARE(rowColor(*page, 0), kFailed);
    QCOMPARE(rowColor(*page, 1), kFailed);
}

// The merged book's folder is made as the converter makes the folders of single books.
void ConversionRunsTest::mergeIntoANewFolder()
{
    PageFixture fixture;
    QVERIFY(fixture.isValid());
    const auto page = fixture.makePageListing({"a.txt", "b.txt"});
    // Two levels are missing, so making just the last folder would not be enough.
    const QString folder = fixture.outputFile("new/deeper");
    setOutput(*page, folder);
    const ModalAnswer answer(pressButton(QMessageBox::Ok));
    page->merge();
    QVERIFY(waitUntilIdle(*page));
    QVERIFY(isEpub(folder + "/merge.epub"));
    checkLater(folder + "/merge.epub");
    QCOMPARE(workFolderNames(fixture), QStringList());
    QCOMPARE(rowColor(*page, 1), kGreen);
    // A box could still open shortly after the page turns idle. The pause gives it time to show up
    // before the check that none did.
    QTest::qWait(100);
    QVERIFY(answer.titles.isEmpty());
}

void ConversionRunsTest::mergeThatFails_data()
{
    QTest::addColumn<bool>("folderMade");  // else a file stands where the folder should be made
    QTest::newRow("folder cannot be made") << false;
    QTest::newRow("merge run fails") << true;
}

// The page says so and keeps the books made for the merge, until the next merge clears them.
void ConversionRunsTest::mergeThatFails()
{
    QFETCH(bool, folderMade);
    PageFixture fixture;
    QVERIFY(fixture.isValid());
    const CommandLines commands;
    const auto page = fixture.makePageListing({"a.txt", "b.txt"});
    const QString folder = folderMade ? fixture.outputFile("books") : folderUnderAFile(fixture);
    QVERIFY(!folder.isEmpty());
    setOutput(*page, folder);
    // Set once the last input's run has started: only the merge run writes under it.
    std::optional<FileSizeLimit> fullDisk;
    // The limit holds for runs started after it is set. The second run is already going and writes
    // its book whole, while the third, the merge, cannot get past 1024 bytes.
    const OnRunStart limit(*page, 2, [&fullDisk, folderMade] {
        if (folderMade)
            fullDisk.emplace(1024);
    });
    {
        const ModalAnswer answer(pressButton(QMessageBox::Ok));
        page->merge();
        QVERIFY(waitUntilIdle(*page));
        // Lifted before the rest of the test, which merges once more and needs to write a complete
        // book.
        fullDisk.reset();
        const QString work = fixture.workFile("temp/");
        const QString expected =
            folderMade ? QString("The merged book %1/merge.epub could not be written. The books made for it are kept "
                                 "in %2 until the next merge.").arg(folder, work)
                       : QString("The folder %1 could not be made, so the merged book was not written. The books "
                                 "made for it are kept in %2 until the next merge.").arg(folder, work);
        QTRY_COMPARE(answer.texts, QStringList{expected});
    }
    // Two inputs make two runs. The third, the merge, is started if its folder could be made and
    // is skipped otherwise.
    QCOMPARE(commands.converterRuns().size(), folderMade ? 3 : 2);
    QCOMPARE(workFolderNames(fixture), (QStringList{"0000.epub", "0001.epub"}));
    // The rows stay green although the merge failed, because a row's colour stands for its own
    // document and both of those were converted.
    QCOMPARE(rowColor(*page, 0), kGreen);
    QCOMPARE(rowColor(*page, 1), kGreen);
    QVERIFY(!QFileInfo::exists(folder + "/merge.epub"));
    checkIdleLook(*page);

    // The next merge starts afresh and clears them once its book is written.
    setOutput(*page, fixture.outputFolder());
    page->merge();
    QVERIFY(waitUntilIdle(*page));
    QVERIFY(isEpub(fixture.outputFile("merge.epub")));
    QCOMPARE(workFolderNames(fixture), QStringList());
}

// While the final merge run works the page looks busy: it starts no batch, its list stays as the
// batch took it, and its convert button is the cancel button.
void ConversionRunsTest::finalMergeLooksBusy()
{
    PageFixture fixture;
    QVERIFY(fixture.isValid());
    const CommandLines commands;
    const auto page = fixture.makePageListing({"a.txt", "b.txt"});
    // The third run is the merge of the two books. Its delay gives the checks below time to work
    // while it is under way.
    const DelayFrom delay(*page, 3, 500);
    page->merge();
    QTRY_VERIFY_WITH_TIMEOUT(page->mergeStepRunning, 20000);
    QVERIFY(!page->idle);
    QVERIFY(showsPicture(field<QLabel>(*page, "label_build"), "cancel.png"));
    QCOMPARE(field<QLabel>(*page, "label_build")->toolTip(), QString("Cancel the conversion."));
    QVERIFY(showsPicture(field<QLabel>(*page, "label_merge"), "merge_false.png"));
    QVERIFY(showsPicture(field<QLabel>(*page, "label_set"), "set_disable.png"));
    QVERIFY(field<QLabel>(*page, "label_wait")->isVisible());
    QCOMPARE(field<QLabel>(*page, "label_process")->text(), QString("merging  merge.epub"));
    click(*page, centreOf(*page, "label_merge"));
    click(*page, centreOf(*page, "label_set"));
    QVERIFY(page->setting->isHidden());
    QCOMPARE(commands.converterRuns().size(), 3);
    QVERIFY(page->converterProcess->arguments().contains("-merge"));
    // mergeMode has already been cleared when the merge run starts, so mergeStepRunning is the
    // flag that tells this phase from a conversion.
    QVERIFY(!page->mergeMode);

    dropFiles(*page, {fixture.writeDocument("dropped.txt")});
    {
        // Closes whatever dialog the click might open, so that a failure shows up as a recorded
        // title and not as a test stuck in a modal box.
        const ModalAnswer anyDialog([](QWidget* modal) { modal->close(); });
        moveTo(*page, centreOf(*page, "label_add"));
        click(*page, centreOf(*page, "label_add"));
        QVERIFY(anyDialog.titles.isEmpty());
    }
    fileTable(*page)->selectRow(0);
    QTest::keyClick(fileTable(*page), Qt::Key_Delete);
    for (const QAction* action : fileTable(*page)->actions())
        QVERIFY2(!action->isEnabled(), qPrintable(action->text()));
    QCOMPARE(page->file_num, 2);
    // Shows that the checks above took place during the merge run. Had it ended in the meantime,
    // they would have been looking at a page at rest.
    QVERIFY(page->mergeStepRunning);

    QVERIFY(waitUntilIdle(*page));
    QCOMPARE(commands.converterRuns().size(), 3);
    QVERIFY(isEpub(fixture.outputFile("merge.epub")));
    // The single books of a merge are made in the work folder, so the output folder holds the
    // merged book and nothing else.
    QCOMPARE(QDir(fixture.outputFolder()).entryList(QDir::Files), QStringList{"merge.epub"});
    QVERIFY(!QFileInfo::exists(fixture.documentsFolder() + "/dropped.epub"));
    // Open again once it has ended.
    dropFiles(*page, {fixture.documentsFolder() + "/dropped.txt"});
    QCOMPARE(page->file_num, 3);
    checkIdleLook(*page);
}

void ConversionRunsTest::cancelDuringTheMergeRun_data()
{
    QTest::addColumn<bool>("askedDuringTheLastDocument");
    QTest::newRow("asked during the merge run") << false;
    // Answered once the merge run has taken over: the question has become the merge's.
    QTest::newRow("asked during the last document") << true;
}

// Yes stops the merge run; the books made for it are kept until the next merge, as when the merge
// fails, and the page is at rest.
void ConversionRunsTest::cancelDuringTheMergeRun()
{
    QFETCH(bool, askedDuringTheLastDocument);
    PageFixture fixture;
    QVERIFY(fixture.isValid());
    const CommandLines commands;
    const auto page = fixture.makePageListing({"a.txt", "b.txt"});
    // Two delays follow one another: the second run waits 3 seconds in the one case and not at all
    // in the other, then the third, the merge, waits long enough to be cancelled.
    const DelayFrom slowLast(*page, 2, askedDuringTheLastDocument ? 3000 : 0);
    const DelayFrom slowMerge(*page, 3, 60000);
    page->merge();
    if (askedDuringTheLastDocument)
        QTRY_COMPARE_WITH_TIMEOUT(commands.converterRuns().size(), 2, 20000);
    else
        QTRY_VERIFY_WITH_TIMEOUT(page->mergeStepRunning, 20000);

    QStringList asked;
    {
        // Called repeatedly while the box is open. Each wording is noted once, and Yes is pressed
        // when the merge run is under way. If the question was asked during document b, it stays
        // open until then and its text changes to the merge's, which gives two entries.
        const ModalAnswer question([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            if (box == nullptr)
                return;
            if (!asked.contains(box->text()))
                asked << box->text();
            if (page->mergeStepRunning)
                box->button(QMessageBox::Yes)->click();
        });
        // The click does not return until the box has closed, so the list of questions is complete
        // when it is compared below.
        click(*page, centreOf(*page, "label_build"));
    }
    const QString mergeQuestion = "Merging the books into merge.epub. Do you want to cancel the merge?";
    QStringList expected{mergeQuestion};
    if (askedDuringTheLastDocument)
        expected.prepend("Processing the file b. Do you want to cancel the conversion?");
    QCOMPARE(asked, expected);
    QVERIFY(waitUntilIdle(*page, 10000));
    QVERIFY(page->cancelRequested);
    checkIdleLook(*page);
    QCOMPARE(commands.converterRuns().size(), 3);
    // Hidden files are listed as well, so that a half-written book under a hidden name would be
    // noticed.
    QCOMPARE(QDir(fixture.outputFolder()).entryList(QDir::Files | QDir::Hidden), QStringList());
    QCOMPARE(workFolderNames(fixture), (QStringList{"0000.epub", "0001.epub"}));
    QCOMPARE(rowColor(*page, 0), kGreen);
    QCOMPARE(rowColor(*page, 1), kGreen);
    // A cancel says nothing more.
    const ModalAnswer anyBox(pressButton(QMessageBox::Ok));
    QTest::qWait(200);
    QVERIFY(anyBox.titles.isEmpty());
}

// The question is asked while the first document runs; answered while the second does, it names
// and cancels the second.
void ConversionRunsTest::cancelQuestionNamesTheRunningDocument()
{
    PageFixture fixture;
    QVERIFY(fixture.isValid());
    const CommandLines commands;
    const auto page = fixture.makePageListing({"first.txt", "second.txt", "third.txt"});
    const DelayFrom shortFirst(*page, 1, 1500);
    const DelayFrom longSecond(*page, 2, 60000);
    page->build();
    QStringList asked;
    const ModalAnswer answer([&](QWidget* modal) {
        auto* question = qobject_cast<QMessageBox*>(modal);
        if (question == nullptr)
            return;
        if (!asked.contains(question->text()))
            asked << question->text();
        // currentIndex counts from 0, so 1 is the second document. Until then the question is left
        // open and merely read.
        if (page->currentIndex == 1)
            question->button(QMessageBox::Yes)->click();
    });
    click(*page, centreOf(*page, "label_build"));
    QCOMPARE(asked, (QStringList{"Processing the file first. Do you want to cancel the conversion?",
                                 "Processing the file second. Do you want to cancel the conversion?"}));
    QVERIFY(waitUntilIdle(*page, 10000));
    // The cancel ends the batch and not just the running document, so the third document never
    // gets a run.
    QCOMPARE(commands.converterRuns().size(), 2);
    QVERIFY(isEpub(fixture.outputFile("first.epub")));
    QVERIFY(!QFileInfo::exists(fixture.outputFile("second.epub")));
    checkIdleLook(*page);
}

// A question still open when its batch ends closes itself: no stale question waits, and the batch
// keeps what it made.
void ConversionRunsTest::cancelQuestionClosesWithItsBatch_data()
{
    QTest::addColumn<bool>("merging");
    QTest::newRow("convert") << false;
    QTest::newRow("merge") << true;
}

void ConversionRunsTest::cancelQuestionClosesWithItsBatch()
{
    QFETCH(bool, merging);
    PageFixture fixture;
    QVERIFY(fixture.isValid());
    const auto page = fixture.makePageListing({"only.txt"});
    // With a single document the batch ends about a second after it starts, while the question is
    // still open. In the merge case the merge run is delayed as well.
    const DelayFrom delay(*page, 1, 1000);
    if (merging)
        page->merge();
    else
        page->build();
    QStringList asked;
    QElapsedTimer sinceTheEnd;
    bool leftOpen = false;
    const ModalAnswer answer([&](QWidget* modal) {
        auto* question = qobject_cast<QMessageBox*>(modal);
        if (question == nullptr)
            return;
        if (!asked.contains(question->text()))
            asked << question->text();
        // Left waiting long after the end: answered, so that the test goes on to fail.
        if (page->idle && !page->mergeStepRunning && !sinceTheEnd.isValid())
            sinceTheEnd.start();
        // A question that never closes would hold the click below for good. Pressing Yes after 5
        // seconds lets the test end, with leftOpen telling this apart from a box that closed by
        // itself.
        if (sinceTheEnd.isValid() && sinceTheEnd.elapsed() > 5000) {
            leftOpen = true;
            question->button(QMessageBox::Yes)->click();
        }
    });
    click(*page, centreOf(*page, "label_build"));
    QVERIFY(!leftOpen);
    QVERIFY(page->idle);
    // Just the first wording is compared, because in the merge case the question may change to the
    // merge's text before it closes.
    QCOMPARE(asked.first(), QString("Processing the file only. Do you want to cancel the conversion?"));
    // A question that closes by itself must not count as a Yes.
    QVERIFY(!page->cancelRequested);
    QVERIFY(isEpub(fixture.outputFile(merging ? "merge.epub" : "only.epub")));
    QCOMPARE(rowColor(*page, 0), kGreen);
}

void ConversionRunsTest::cancel_data()
{
    QTest::addColumn<bool>("merging");
    QTest::addColumn<int>("answer");

    QTest::newRow("convert, yes") << false << int(QMessageBox::Yes);
    QTest::newRow("convert, no") << false << int(QMessageBox::No);
    QTest::newRow("merge, yes") << true << int(QMessageBox::Yes);
}

void ConversionRunsTest::cancel()
{
    QFETCH(bool, merging);
    QFETCH(int, answer);
    PageFixture fixture;
    QVERIFY(fixture.isValid());
    const CommandLines commands;
    const auto page = fixture.makePageListing({"first.txt", "second.txt", "third.txt"});
    // The third run waits long before its first page.
    const DelayFrom delay(*page, 3, 60000);
    click(*page, centreOf(*page, merging ? "label_merge" : "label_build"));
    // Three recorded command lines mean that the third document's run has started, so the question
    // below is sure to name it.
    QTRY_COMPARE_WITH_TIMEOUT(commands.converterRuns().size(), 3, 20000);

    {
        const ModalAnswer question(pressButton(answer));
        click(*page, centreOf(*page, "label_build"));
        QCOMPARE(question.titles, QStringList{"Question"});
        QCOMPARE(question.texts,
                 QStringList{"Processing the file third. Do you want to cancel the conversion?"});
    }
    if (answer == QMessageBox::No) {
        // After No the batch must go on. The pause gives a belated stop time to show before the
        // state is read.
        QTest::qWait(100);
        QVERIFY(!page->idle);
        QCOMPARE(page->converterProcess->state(), QProcess::Running);
        return;
    }
    QVERIFY(waitUntilIdle(*page, 10000));
    QVERIFY(!page->mergeMode);
    checkIdleLook(*page);
    // No further run, and no book of the third input.
    QTest::qWait(200);
    QCOMPARE(commands.converterRuns().size(), 3);
    // The first two documents were finished before the cancel. When converting, their books stay
    // in the output folder; when merging they were made in the work folder, so the output folder
    // is empty.
    const QStringList books = merging ? QStringList() : QStringList{"first.epub", "second.epub"};
    QCOMPARE(QDir(fixture.outputFolder()).entryList(QDir::Files), books);
}

void ConversionRunsTest::convertAfterACancelledMerge()
{
    PageFixture fixture;
    QVERIFY(fixture.isValid());
    const CommandLines commands;
    const auto page = fixture.makePageListing({"a.txt", "b.txt"});
    {
        // The delay ends with this block. The first run was started inside merge() and has already
        // taken it over, while the runs of the later conversion go without it.
        const DelayFrom delay(*page, 1, 60000);
        page->merge();
    }
    {
        const ModalAnswer question(pressButton(QMessageBox::Yes));
        click(*page, centreOf(*page, "label_build"));
    }
    QVERIFY(waitUntilIdle(*page, 10000));
    click(*page, centreOf(*page, "label_build"));
    QVERIFY(waitUntilIdle(*page));
    const QStringList runs = commands.converterRuns();
    QCOMPARE(runs.size(), 3);
    // The first run belongs to the cancelled merge and the other two to the conversion. Writing to
    // the output folder, not the work folder, shows that nothing of the merge carried over.
    QVERIFY2(runs[1].contains(QString("-odir \"%1\"").arg(fixture.outputFolder())), qPrintable(runs[1]));
    QVERIFY(isEpub(fixture.outputFile("a.epub")));
    QVERIFY(isEpub(fixture.outputFile("b.epub")));
    QVERIFY(!QFileInfo::exists(fixture.outputFile("merge.epub")));
}

// The generated main() creates the application object and runs the test slots in the order of
// their declaration, with cleanup() after each run and cleanupTestCase() at the end. As the class
// is declared in a .cpp, its moc output has to be included after it.
QTEST_MAIN(ConversionRunsTest)
#include "conversion_runs_test.moc"
