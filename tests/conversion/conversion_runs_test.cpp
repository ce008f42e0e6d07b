// Conversion and merge batches with the real foliomake: the runs and their command lines, the
// books' names, the progress shown, the Office add-in warning, cancelling, and the command-line log.
#include <QAction>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include "common/product_info.h"
#include "common/program_files.h"
#include "conversion/converter_command.h"
#include "conversion/converter_output.h"
#include "conversion/setting.h"
#include "conversion/toepub.h"
#include "page_fixture.h"

class ConversionRunsTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup();
    void cleanupTestCase();
    void oneBookPerInput();
    void emptyOutputFieldMeansTheFirstInputsFolder();
    void mergeOfThree();
    void mergeBesideAnEarlierMerge();
    void optionPart_data();
    void optionPart();
    void valuesReachTheConverterWhole();
    void converterOutput_data();
    void converterOutput();
    void progressOfTheRunningInput();
    void officeAddinMissing();
    void cancel_data();
    void cancel();
    void convertAfterACancelledMerge();
    void noBatchWhileTheFinalMergeWorks();

private:
    // Keeps a copy of the book for EPUBCheck, which checks them all at the end in one Java start.
    void checkLater(const QString& book);
    QTemporaryDir booksToCheck;
};

namespace {

const QColor kGreen(141, 179, 52);

// What the page shows each time a run has ended and the page has handled it.
struct RunEnds {
    explicit RunEnds(ToePub& page)
    {
        QObject::connect(page.converterProcess, &QProcess::finished, &page, [this, &page] {
            percents << field<QLabel>(page, "label_rat")->text();
        });
    }
    QStringList percents;
};

// Sets the converter's delay for the runs started from the `run`-th start on (1 for the first).
class DelayFrom : public QObject {
public:
    DelayFrom(ToePub& page, int run, int delayMs)
    {
        if (run <= 1)
            qputenv("FOLIOMAKE_DELAY_MS", QByteArray::number(delayMs));
        // The start of run `run - 1` comes before `run` takes its environment.
        connect(page.converterProcess, &QProcess::started, this, [this, run, delayMs] {
            if (++starts == run - 1)
                qputenv("FOLIOMAKE_DELAY_MS", QByteArray::number(delayMs));
        });
    }
    ~DelayFrom() override { qunsetenv("FOLIOMAKE_DELAY_MS"); }

private:
    int starts = 0;
};

// An ePub container: a zip archive whose first entry is the stored mimetype.
bool isEpub(const QString& path)
{
    const QByteArray bytes = fileBytes(path);
    return bytes.startsWith("PK\x03\x04") && bytes.mid(30, 28) == "mimetypeapplication/epub+zip";
}

// One entry of a book, through 7-Zip.
QByteArray bookEntry(const QString& book, const QString& entry)
{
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

QColor rowColor(const ToePub& page, int row)
{
    return fileTable(page)->item(row, 1)->background().color();
}

}  // namespace

void ConversionRunsTest::cleanup()
{
    qunsetenv("FOLIOMAKE_DELAY_MS");
}

void ConversionRunsTest::checkLater(const QString& book)
{
    const QString copy = booksToCheck.filePath(QString("%1.epub").arg(QDir(booksToCheck.path()).count()));
    QVERIFY(QFile::copy(book, copy));
}

void ConversionRunsTest::cleanupTestCase()
{
    QStringList books;
    for (const QString& name : QDir(booksToCheck.path()).entryList({"*.epub"}, QDir::Files))
        books << booksToCheck.filePath(name);
    QVERIFY(!books.isEmpty());
    QProcess check;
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
    const QStringList inputs = {fixture.writeDocument("x/a.txt"), fixture.writeDocument("y/a.txt"),
                                fixture.writeDocument("b.txt")};
    dropFiles(*page, inputs);
    QVERIFY(writeFile(fixture.outputFile("a.epub"), "an earlier book"));
    setOutput(*page, fixture.outputFolder());
    const RunEnds ends(*page);

    page->build();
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
    QCOMPARE(fileBytes(programFolder() + "log..."), runs[0].toUtf8());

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
    QVERIFY(writeFile(work + "0002.EPUB", "a stale book"));
    dropFiles(*page, {fixture.writeDocument("ccc.txt"), fixture.writeDocument("aaa.txt"),
                      fixture.writeDocument("bbb.txt")});
    setOutput(*page, fixture.outputFolder());
    const RunEnds ends(*page);

    click(*page, centreOf(*page, "label_merge"));
    QVERIFY(!page->idle);
    QVERIFY(page->mergeMode);
    QVERIFY(waitUntilIdle(*page));

    const QStringList runs = commands.converterRuns();
    QCOMPARE(runs.size(), 4);
    for (int i = 0; i < 3; ++i) {
        QVERIFY2(runs[i].contains(QString("-odir \"%1\"").arg(work)), qPrintable(runs[i]));
        QVERIFY2(runs[i].contains("-date"), qPrintable(runs[i]));
    }
    const QString book = fixture.outputFile("merge.epub");
    QCOMPARE(runs[3], QString("\"%1foliomake\"   -merge \"%2\" -cover \"%3\" \"%4\"")
                          .arg(programFolder(), work, page->coverPath, book));
    QCOMPARE(ends.percents, (QStringList{"33%", "66%", "0%", "0%"}));
    QVERIFY(isEpub(book));
    checkLater(book);
    // In the order of the list, and nothing else.
    QCOMPARE(contentsTitles(book), (QStringList{"ccc", "aaa", "bbb"}));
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
    setting.fill_set();
    const OptionPart part = ::optionPart("/prog/", setting.set, setting.optionArguments, setting.useOriginalColor,
                                         setting.useOriginalFont);
    for (const QString& option : present) {
        QVERIFY2(part.arguments.contains(option), qPrintable(option));
        QVERIFY2(part.text.contains(option + " "), qPrintable(option));
    }
    for (const QString& option : absent) {
        QVERIFY2(!part.arguments.contains(option), qPrintable(option));
        QVERIFY2(!part.text.contains(option), qPrintable(option));
    }
    // Fields left empty give no option; a left-out option still leaves its blank.
    QVERIFY(!part.arguments.contains("-title"));
    QVERIFY(part.text.startsWith("\"/prog/foliomake\" -date \""));
    QCOMPARE(part.text.endsWith(customFont ? "-fontsize 6 " : "  "), true);
}

void ConversionRunsTest::valuesReachTheConverterWhole()
{
    PageFixture fixture;
    QVERIFY(fixture.isValid());
    const QString cover = fixture.documentsFolder() + "/my \"cover\".png";
    QVERIFY(QFile::copy(pictureFolder() + "OK.png", cover));
    QVERIFY(writeFile(fixture.workFile("za"), zaOf(blankValues({{19, cover}}))));
    const auto page = fixture.makePage();
    const QString title = "He said \"hi\" -merge /  ";
    field<QLineEdit>(*page->setting, "lineEdit_title")->setText(title);
    field<QLineEdit>(*page->setting, "lineEdit_author")->setText("-odir /etc");
    const QString input = fixture.writeDocument("-odir x \"y\".txt");
    dropFiles(*page, {input});
    setOutput(*page, fixture.outputFolder());

    page->build();
    const QStringList arguments = page->converterProcess->arguments();
    QVERIFY(waitUntilIdle(*page));
    const auto after = [&arguments](const QString& option) {
        const qsizetype at = arguments.indexOf(option);
        return at < 0 ? QString() : arguments.value(at + 1);
    };
    QCOMPARE(after("-title"), QString("He said \"hi\" -merge /"));
    QCOMPARE(after("-author"), QString("-odir /etc"));
    QCOMPARE(after("-cover"), cover);
    QCOMPARE(arguments.count("-odir"), 1);
    QCOMPARE(arguments.mid(arguments.size() - 2),
             (QStringList{input, fixture.outputFolder() + "/-odir x \"y\".epub"}));
    const QString book = fixture.outputFolder() + "/-odir x \"y\".epub";
    QVERIFY(isEpub(book));
    const QByteArray package = bookEntry(book, "OEBPS/content.opf");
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
    QTest::newRow("no line end") << QByteArray("pagenum:7") << 7 << -1 << false;
    QTest::newRow("the last total") << QByteArray("pagenum:3\r\npagenum:9\r\n") << 9 << -1 << false;
    QTest::newRow("the first page after it") << QByteArray("curpage:5\r\npagenum:9\r\ncurpage:2\r\ncurpage:3\r\n")
                                             << 9 << 2 << false;
    QTest::newRow("no number") << QByteArray("pagenum:many\r\n") << 0 << -1 << false;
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
    QCOMPARE(progressPercent(150, 200), std::optional<int>(75));
    QCOMPARE(progressPercent(200, 200), std::optional<int>(100));
    QCOMPARE(progressPercent(3, 2), std::optional<int>(100));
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
    const auto page = fixture.makePageListing({"a.txt", "b.doc", "c.txt"});
    const UrlCatcher catcher;
    const ModalAnswer answer(pressButton(QMessageBox::Ok));
    page->build();
    QVERIFY(waitUntilIdle(*page));
    QTRY_COMPARE(catcher.opened.size(), 1);

    QCOMPARE(answer.titles, QStringList{"warn"});
    QCOMPARE(answer.texts, QStringList{"Please install MS Office 2007 Add-in (SaveAsPDFandXPS.exe). After that, "
                                       "please restart our software.."});
    QCOMPARE(catcher.opened.first(), QUrl(kOfficeAddinDownloadPage));
    QCOMPARE(rowColor(*page, 0), kGreen);
    QCOMPARE(rowColor(*page, 1), QColor(238, 238, 238));
    QCOMPARE(rowColor(*page, 2), kGreen);
    QVERIFY(isEpub(fixture.outputFile("a.epub")));
    QVERIFY(!QFileInfo::exists(fixture.outputFile("b.epub")));
    QVERIFY(isEpub(fixture.outputFile("c.epub")));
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
    QTRY_COMPARE_WITH_TIMEOUT(commands.converterRuns().size(), 3, 20000);

    {
        const ModalAnswer question(pressButton(answer));
        click(*page, centreOf(*page, "label_build"));
        QCOMPARE(question.titles, QStringList{"Question"});
        QCOMPARE(question.texts,
                 QStringList{"Processing the file third. Do you want to cancel the conversion?"});
    }
    if (answer == QMessageBox::No) {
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
    QVERIFY2(runs[1].contains(QString("-odir \"%1\"").arg(fixture.outputFolder())), qPrintable(runs[1]));
    QVERIFY(isEpub(fixture.outputFile("a.epub")));
    QVERIFY(isEpub(fixture.outputFile("b.epub")));
    QVERIFY(!QFileInfo::exists(fixture.outputFile("merge.epub")));
}

void ConversionRunsTest::noBatchWhileTheFinalMergeWorks()
{
    PageFixture fixture;
    QVERIFY(fixture.isValid());
    const CommandLines commands;
    const auto page = fixture.makePageListing({"a.txt", "b.txt"});
    const DelayFrom delay(*page, 3, 60000);
    page->merge();
    QTRY_VERIFY_WITH_TIMEOUT(page->mergeStepRunning, 20000);
    // The page is idle, but its converter is busy.
    QVERIFY(page->idle);
    QVERIFY(showsPicture(field<QLabel>(*page, "label_build"), "build.png"));
    click(*page, centreOf(*page, "label_build"));
    click(*page, centreOf(*page, "label_merge"));
    QCOMPARE(commands.converterRuns().size(), 3);
    QVERIFY(page->converterProcess->arguments().contains("-merge"));
    QVERIFY(page->mergeStepRunning);
    QVERIFY(!page->mergeMode);
}

QTEST_MAIN(ConversionRunsTest)
#include "conversion_runs_test.moc"
