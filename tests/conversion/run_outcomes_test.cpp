// What a batch tells the user and where its books go, with the real foliomake: a cover the converter
// could not use, "~" and relative output paths, names that look like markup, and a link standing at
// a book's name.
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QScopeGuard>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>

#include <cstring>

#include "common/program_files.h"
#include "conversion/converter_output.h"
#include "conversion/toepub.h"
#include "page_fixture.h"

class RunOutcomesTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup();
    void coverWarning_data();
    void coverWarning();
    void vanishedCover_data();
    void vanishedCover();
    void outputPaths_data();
    void outputPaths();
    void namesAreNotMarkup();
    void linkAtTheBooksName_data();
    void linkAtTheBooksName();
};

namespace {

// A PDF whose body no reader makes sense of.
QString writeDamagedPdf(const PageFixture& fixture, const QString& name)
{
    return fixture.writeDocument(name, "%PDF-1.4\n1 0 obj << /Length 999 >> stream\ngarbage");
}

// What a tool tip shows of its text: tool tips take text that looks like markup for rich text.
QString shownToolTip(const QString& toolTip)
{
    if (!Qt::mightBeRichText(toolTip))
        return toolTip;
    QTextDocument document;
    document.setHtml(toolTip);
    return document.toPlainText();
}

// HOME points at a folder of the test's own while it lives.
class OwnHome {
public:
    OwnHome() : previous(qgetenv("HOME")) { qputenv("HOME", QFile::encodeName(folder.path())); }
    ~OwnHome() { qputenv("HOME", previous); }
    OwnHome(const OwnHome&) = delete;
    OwnHome& operator=(const OwnHome&) = delete;
    QString path() const { return folder.path(); }

private:
    QTemporaryDir folder;
    QByteArray previous;
};

}  // namespace

void RunOutcomesTest::cleanup()
{
    qunsetenv("FOLIOMAKE_DELAY_MS");
}

void RunOutcomesTest::coverWarning_data()
{
    QTest::addColumn<QByteArrayList>("blocks");
    QTest::addColumn<QString>("reason");  // null: none

    QTest::newRow("a line of its own")
        << QByteArrayList{"pagenum:1\r\nfoliomake: the book has no cover: gone\ncurpage:1\r\n"} << "gone";
    QTest::newRow("split across blocks") << QByteArrayList{"curpage:1\r\nfoliomake: the book has no co",
                                                           "ver: /c.png is no", " picture\n", "curpage:2\r\n"}
                                         << "/c.png is no picture";
    QTest::newRow("a carriage return") << QByteArrayList{"foliomake: the book has no cover: gone\r\n"} << "gone";
    QTest::newRow("the run's last line, unended") << QByteArrayList{"foliomake: the book has no cover: cut"} << "cut";
    QTest::newRow("progress only") << QByteArrayList{"pagenum:2\r\n", "curpage:1\r\ncurpage:2\r\n"} << QString();
    QTest::newRow("not at a line's start")
        << QByteArrayList{"said: foliomake: the book has no cover: x\n"} << QString();
}

void RunOutcomesTest::coverWarning()
{
    QFETCH(QByteArrayList, blocks);
    QFETCH(QString, reason);
    CoverWarning warning;
    for (const QByteArray& block : blocks)
        warning.read(block);
    QCOMPARE(warning.finish(), reason.isNull() ? std::optional<QString>() : std::optional<QString>(reason));
}

void RunOutcomesTest::vanishedCover_data()
{
    QTest::addColumn<QStringList>("documents");
    QTest::addColumn<bool>("merging");
    QTest::addColumn<bool>("picture");     // else the cover is a text file
    QTest::addColumn<int>("goneFromRun");  // the first run whose cover is gone
    QTest::addColumn<QString>("start");    // the message before the reason; <out> is the output folder

    QTest::newRow("one book") << QStringList{"a.txt"} << false << true << 1 << "The book has no cover:\n\n";
    QTest::newRow("two books") << QStringList{"a.txt", "b.txt"} << false << true << 1 << "The books have no cover:\n\n";
    QTest::newRow("gone after the first book")
        << QStringList{"a.txt", "b.txt"} << false << true << 2 << "1 of 2 books has no cover:\n\n";
    QTest::newRow("no picture") << QStringList{"a.txt"} << false << false << 1 << "The book has no cover:\n\n";
    QTest::newRow("beside a document that failed")
        << QStringList{"a.txt", "damaged.pdf"} << false << true << 1
        << "1 of 2 documents could not be converted:\n\ndamaged.pdf\n\nThe book has no cover:\n\n";
    QTest::newRow("merged") << QStringList{"a.txt", "b.txt"} << true << true << 1
                            << "The merged book <out>/merge.epub has no cover:\n\n";
}

// The books are written without it, their rows turn green, and the batch's end says which books
// have no cover and why, in the converter's words.
void RunOutcomesTest::vanishedCover()
{
    QFETCH(QStringList, documents);
    QFETCH(bool, merging);
    QFETCH(bool, picture);
    QFETCH(int, goneFromRun);
    QFETCH(QString, start);
    PageFixture fixture;
    QVERIFY(fixture.isValid());
    const QString cover = fixture.documentsFolder() + "/covers/my cover.png";
    QVERIFY(writeFile(cover, picture ? fileBytes(pictureFolder() + "cover.png") : "no picture"));
    QVERIFY(writeFile(fixture.workFile("za"), zaOf(blankValues({{19, cover}}))));
    const auto page = fixture.makePage();
    QCOMPARE(page->coverPath, cover);
    QStringList paths;
    for (const QString& name : documents)
        paths << (name.endsWith(".pdf") ? writeDamagedPdf(fixture, name) : fixture.writeDocument(name));
    dropFiles(*page, paths);
    field<QLineEdit>(*page, "lineEdit_output")->setText(fixture.outputFolder());
    if (goneFromRun == 1 && picture)
        QVERIFY(QFile::remove(cover));
    // A run takes the cover the page holds when it starts: the later ones one that is not there.
    const QString gone = fixture.documentsFolder() + "/covers/gone.png";
    const OnRunStart change(*page, goneFromRun - 1, [&page, &gone] { page->coverPath = gone; });
    const QString unread = goneFromRun == 1 ? cover : gone;

    const ModalAnswer answer(pressButton(QMessageBox::Ok));
    merging ? page->merge() : page->build();
    QVERIFY(waitUntilIdle(*page));
    QTRY_COMPARE(answer.texts.size(), 1);

    const QString message = answer.texts.first();
    start.replace("<out>", fixture.outputFolder());
    QVERIFY2(message.startsWith(start), qPrintable(message));
    const QString reason = message.mid(start.size());
    QVERIFY2(!reason.contains('\n'), qPrintable(message));
    QVERIFY2(reason.contains(unread), qPrintable(reason));
    if (picture)
        QVERIFY2(reason.contains(std::strerror(ENOENT)), qPrintable(reason));
    QCOMPARE(answer.formats, QList<Qt::TextFormat>{Qt::PlainText});

    for (int row = 0; row < documents.size(); ++row)
        QCOMPARE(rowColor(*page, row), documents[row].endsWith(".pdf") ? kFailed : kGreen);
    if (merging) {
        QVERIFY(isEpub(fixture.outputFile("merge.epub")));
        return;
    }
    for (const QString& name : documents) {
        const QString book = fixture.outputFile(QFileInfo(name).completeBaseName() + ".epub");
        QCOMPARE(isEpub(book), !name.endsWith(".pdf"));
    }
}

void RunOutcomesTest::outputPaths_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("merging");
    QTest::addColumn<QString>("book");  // <home> is the home folder; empty: refused

    QTest::newRow("a folder in the home folder") << "~/My Books" << false << "<home>/My Books/a.epub";
    QTest::newRow("the home folder") << "~" << false << "<home>/a.epub";
    QTest::newRow("merged into the home folder") << "~/Merged" << true << "<home>/Merged/merge.epub";
    QTest::newRow("relative") << "Books" << false << "";
    QTest::newRow("relative, merged") << "Books" << true << "";
    QTest::newRow("relative to here") << "./Books" << false << "";
    QTest::newRow("another user's home") << "~nobody/Books" << false << "";
}

// A leading "~" is the home folder; any other path that does not start with "/" is refused with a
// message, and nothing runs.
void RunOutcomesTest::outputPaths()
{
    QFETCH(QString, typed);
    QFETCH(bool, merging);
    QFETCH(QString, book);
    PageFixture fixture;
    QVERIFY(fixture.isValid());
    const OwnHome home;
    const CommandLines commands;
    const auto page = fixture.makePageListing({"a.txt"});
    field<QLineEdit>(*page, "lineEdit_output")->setText(typed);
    const ModalAnswer answer(pressButton(QMessageBox::Ok));
    merging ? page->merge() : page->build();
    QVERIFY(waitUntilIdle(*page));

    // Nothing lands where the program was started.
    QVERIFY(!QFileInfo::exists(QDir::current().filePath("~")));
    QVERIFY(!QFileInfo::exists(QDir::current().filePath("Books")));
    if (book.isEmpty()) {
        QCOMPARE(answer.texts, QStringList{QString("The output path %1 is not a whole path. Start it with / or, for "
                                                   "a folder in your home folder, with ~/.")
                                               .arg(typed)});
        QCOMPARE(commands.converterRuns(), QStringList());
        QVERIFY(!page->mergeMode);
        return;
    }
    QVERIFY(isEpub(book.replace("<home>", home.path())));
    QCOMPARE(answer.texts, QStringList());
    // The field keeps what was typed, for the next start.
    QCOMPARE(page->outputFolder(), typed);
}

// A name that looks like markup shows as it is in every box and label that names it.
void RunOutcomesTest::namesAreNotMarkup()
{
    PageFixture fixture;
    QVERIFY(fixture.isValid());
    const QString marked = fixture.writeDocument("<b>x&lt;.txt");
    const QString damaged = writeDamagedPdf(fixture, "<i>damaged.pdf");
    QVERIFY(writeFile(fixture.workFile("file"), (fixture.documentsFolder() + "/<h1>gone.txt`").toUtf8()));
    {
        const ModalAnswer restored(pressButton(QMessageBox::Ok));
        const auto page = fixture.makePage();
        QTRY_COMPARE(restored.formats, QList<Qt::TextFormat>{Qt::PlainText});
        QVERIFY(restored.texts.first().contains("/<h1>gone.txt"));
    }
    QVERIFY(QFile::remove(fixture.workFile("file")));

    const auto page = fixture.makePage();
    dropFiles(*page, {marked, damaged});
    field<QLineEdit>(*page, "lineEdit_output")->setText(fixture.outputFolder());
    QCOMPARE(shownToolTip(fileTable(*page)->item(0, 1)->toolTip()), marked);
    QCOMPARE(shownToolTip(fileTable(*page)->item(1, 1)->toolTip()), damaged);

    const DelayFrom slowFirst(*page, 1, 1500);
    const DelayFrom quickRest(*page, 2, 0);
    page->build();
    const QLabel* process = field<QLabel>(*page, "label_process");
    QCOMPARE(process->text(), QString("processing  <b>x&lt;.txt"));
    QCOMPARE(process->textFormat(), Qt::PlainText);
    {
        const ModalAnswer question(pressButton(QMessageBox::No));
        click(*page, centreOf(*page, "label_build"));
        QCOMPARE(question.texts, QStringList{"Processing the file <b>x&lt;. Do you want to cancel the conversion?"});
        QCOMPARE(question.formats, QList<Qt::TextFormat>{Qt::PlainText});
    }
    const ModalAnswer end(pressButton(QMessageBox::Ok));
    QVERIFY(waitUntilIdle(*page));
    QTRY_COMPARE(end.texts, QStringList{"1 of 2 documents could not be converted:\n\n<i>damaged.pdf"});
    QCOMPARE(end.formats, QList<Qt::TextFormat>{Qt::PlainText});
    QVERIFY(isEpub(fixture.outputFile("<b>x&lt;.epub")));
}

void RunOutcomesTest::linkAtTheBooksName_data()
{
    QTest::addColumn<bool>("merging");
    QTest::addColumn<QString>("taken");
    QTest::addColumn<QString>("book");

    QTest::newRow("a book") << false << "a.epub"
                            << "a0.epub";
    QTest::newRow("the merged book") << true << "merge.epub"
                                     << "merge0.epub";
}

// A link whose target is gone still stands under the name: the book takes the next free one, and
// the link and what it names stay as they were.
void RunOutcomesTest::linkAtTheBooksName()
{
    QFETCH(bool, merging);
    QFETCH(QString, taken);
    QFETCH(QString, book);
    PageFixture fixture;
    QVERIFY(fixture.isValid());
    const auto page = fixture.makePageListing({"a.txt", "b.txt"});
    const QString target = fixture.documentsFolder() + "/elsewhere/gone.epub";
    QVERIFY(QFile::link(target, fixture.outputFile(taken)));
    merging ? page->merge() : page->build();
    QVERIFY(waitUntilIdle(*page));
    QVERIFY(isEpub(fixture.outputFile(book)));
    QCOMPARE(QFileInfo(fixture.outputFile(taken)).symLinkTarget(), target);
    QVERIFY(!QFileInfo::exists(target));
    QVERIFY(!QFileInfo::exists(QFileInfo(target).path()));
}

QTEST_MAIN(RunOutcomesTest)
#include "run_outcomes_test.moc"
