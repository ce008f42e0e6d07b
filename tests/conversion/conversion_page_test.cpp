// The conversion page's form, its first start, the input list saved in `file` and restored from it,
// the cover and output folder restored from za, and its teardown while the converter runs.
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>

#include <csignal>
#include <sys/resource.h>

#include "common/program_files.h"
#include "conversion/input_list_file.h"
#include "conversion/setting.h"
#include "conversion/toepub.h"
#include "page_fixture.h"
#include "shell/home.h"

// Builds the page over a work folder prepared by the test and checks what it shows at its start
// and what it leaves behind. The start state comes from two files there, `file` with the input
// paths and za with the settings, so a test writes them before it makes the page. For the way
// back, a test saves through the page or the home window, destroys that object and builds a second
// one on the same folder. The fixture is declared before the page and so outlives it. The last
// test looks past the page's end, at the converter process it had started.
class ConversionPageTest : public QObject {
    Q_OBJECT

private slots:
    void form();
    void firstStart();
    void restoresTheSavedList_data();
    void restoresTheSavedList();
    void restoreStopsAtTheCapacity();
    void restoreReadsNoFurtherThanTheListCanHold();
    void listFile_data();
    void listFile();
    void savedListComesBack();
    void restoresTheCoverAndOutputFolder();
    void backtickPathsThroughCloseAndRestart();
    void teardownKillsTheConverter();
};

namespace {

// The order matters: form() compares it with the stacking order of the page's children.
const QStringList kFormWidgets = {
    "label_background", "label_cover",   "label_build",      "label_add",          "label_back",
    "label_output",     "lineEdit_output", "label_set",      "label_open",         "label_down",
    "label_progress",   "label_bar",     "label",            "label_3",            "verticalScrollBar",
    "label_up",         "label_down_2",  "label_process_back", "label_process_bar", "label_rat",
    "label_merge",      "label_4",       "label_5",          "label_process",      "label_wait"};

// Ends every path with a backtick, the last one too: two paths a and b become a`b`. The restore
// tests use this and not the program's own writer, so a mistake there cannot hide one in the
// reader.
QString listFileOf(const QStringList& paths)
{
    QString text;
    for (const QString& path : paths)
        text += path + '`';
    return text;
}

}  // namespace

void ConversionPageTest::form()
{
    PageFixture fixture;
    QVERIFY(fixture.isValid());
    const auto page = fixture.makePage();
    QCOMPARE(page->objectName(), QString("ToePub"));
    QCOMPARE(page->minimumSize(), QSize(780, 500));
    QCOMPARE(page->maximumSize(), QSize(813, 1000));
    QStringList names;
    // For widgets, children() is in stacking order from bottom to top. The filter skips what the
    // page adds beyond its form, such as the table.
    for (QObject* child : page->children()) {
        if (kFormWidgets.contains(child->objectName()))
            names << child->objectName();
    }
    // Every widget of the form, in the order it stacks them; the table has taken the scroll bar.
    QStringList onThePage = kFormWidgets;
    // A table that is given a scroll bar becomes its parent, so the bar is no longer among the
    // page's direct children.
    onThePage.removeOne("verticalScrollBar");
    QCOMPARE(names, onThePage);
    QCOMPARE(field<QLabel>(*page, "label_rat")->text(), QString("0%"));
    QCOMPARE(field<QLabel>(*page, "label_build")->toolTip(), QString("Convert each file to an ePub."));
    QCOMPARE(field<QLabel>(*page, "label_merge")->geometry(), QRect(630, 455, 50, 50));
    // The form gives the bar its full width; the page shows it empty at first.
    QCOMPARE(field<QLabel>(*page, "label_process_bar")->geometry(), QRect(450, 365, 0, 16));
    // The table sits over the form's scroll bar and takes it for its own.
    QTableWidget* table = fileTable(*page);
    QCOMPARE(table->geometry(), QRect(460, 70, 279, 282));
    QCOMPARE(table->verticalScrollBar(), field<QScrollBar>(*page, "verticalScrollBar"));
    QStringList actions;
    for (const QAction* action : table->actions())
        actions << action->text();
    QCOMPARE(actions, (QStringList{"Add", "Delete", "Clear", "Move up", "Move down"}));
}

void ConversionPageTest::firstStart()
{
    PageFixture fixture;
    QVERIFY(fixture.isValid());
    const auto page = fixture.makePage();
    QCOMPARE(page->file_num, 0);
    QVERIFY(!page->hasFiles);
    // The table is filled up with blank rows to the 14 it has room for, so the row count says
    // nothing about the number of documents; file_num does.
    QCOMPARE(fileTable(*page)->rowCount(), 14);
    QCOMPARE(columnTexts(*page, 1), QStringList(14));
    QVERIFY(showsPicture(field<QLabel>(*page, "label_build"), "build_false.png"));
    QVERIFY(showsPicture(field<QLabel>(*page, "label_merge"), "merge_false.png"));
    QVERIFY(showsPicture(field<QLabel>(*page, "label_cover"), "cover.png"));
    // Only the end of the path is compared, since the folder above it depends on where the program
    // lies.
    QVERIFY(page->coverPath.endsWith("/myimage/cover.png"));
    QCOMPARE(field<QLineEdit>(*page, "lineEdit_output")->text(), QDir::homePath() + "/");
    QVERIFY(page->idle);
    QVERIFY(field<QLabel>(*page, "label_wait")->isHidden());
}

void ConversionPageTest::restoresTheSavedList_data()
{
    // A name with a slash at its end stands for a folder of that name, which the test creates in
    // place of a document.
    QTest::addColumn<QStringList>("saved");
    QTest::addColumn<QStringList>("missing");  // deleted from the disk before the start
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("message");  // <docs> is the documents folder

    // The null string in the last column means that no message may appear.
    QTest::newRow("both present") << QStringList{"a.pdf", "b.doc"} << QStringList() << QStringList{"a.pdf", "b.doc"}
                                  << QString();
    QTest::newRow("first missing") << QStringList{"a.pdf", "b.doc"} << QStringList{"a.pdf"} << QStringList{"b.doc"}
                                   << "1 of 2 saved documents could not be read:\n\n<docs>/a.pdf\n\n"
                                      "The list goes on without it.";
    QTest::newRow("second missing") << QStringList{"a.pdf", "b.doc", "c.txt", "d.rtf"} << QStringList{"b.doc"}
                                    << QStringList{"a.pdf", "c.txt", "d.rtf"}
                                    << "1 of 4 saved documents could not be read:\n\n<docs>/b.doc\n\n"
                                       "The list goes on without it.";
    // The path exists and has the ending of a document, but it leads to a folder, so it must count
    // as unreadable like a missing one.
    QTest::newRow("a folder") << QStringList{"a.pdf", "folder.pdf/", "c.txt"} << QStringList()
                              << QStringList{"a.pdf", "c.txt"}
                              << "1 of 3 saved documents could not be read:\n\n<docs>/folder.pdf\n\n"
                                 "The list goes on without it.";
    QTest::newRow("all missing") << QStringList{"a.pdf", "b.doc"} << QStringList{"a.pdf", "b.doc"} << QStringList()
                                 << "2 of 2 saved documents could not be read:\n\n<docs>/a.pdf\n<docs>/b.doc\n\n"
                                    "The list goes on without them.";
}

// Documents that cannot be read are left out and named once; the others stay listed, and the next
// close saves them.
void ConversionPageTest::restoresTheSavedList()
{
    QFETCH(QStringList, saved);
    QFETCH(QStringList, missing);
    QFETCH(QStringList, names);
    QFETCH(QString, message);
    PageFixture fixture;
    QVERIFY(fixture.isValid());
    QStringList paths;
    for (const QString& name : saved) {
        // For "folder.pdf/" this writes folder.pdf/inside.txt, which creates the folder; the next
        // line then lists the folder's path with the slash cut off.
        const QString path = fixture.writeDocument(name.endsWith('/') ? name + "inside.txt" : name);
        paths << (name.endsWith('/') ? fixture.documentsFolder() + "/" + name.chopped(1) : path);
    }
    // The documents are written first and removed afterwards, so the saved list holds proper paths
    // that no longer lead anywhere.
    for (const QString& name : missing)
        QVERIFY(QFile::remove(fixture.documentsFolder() + "/" + name));
    QVERIFY(writeFile(fixture.workFile("file"), listFileOf(paths).toUtf8()));

    // In place before the page is made, because the message belongs to the start and would
    // otherwise wait for an answer.
    const ModalAnswer answer(pressButton(QMessageBox::Ok));
    const auto page = fixture.makePage();
    QCOMPARE(page->file_num, static_cast<int>(names.size()));
    // The column also holds the blank rows below the documents, so only its first part is
    // compared.
    QCOMPARE(columnTexts(*page, 1).mid(0, names.size()), names);
    QCOMPARE(page->hasFiles, !names.isEmpty());
    QVERIFY(showsPicture(field<QLabel>(*page, "label_build"), names.isEmpty() ? "build_false.png" : "build.png"));
    QStringList listed;
    for (int i = 0; i < page->file_num; ++i)
        listed << page->inputPaths[static_cast<size_t>(i)];
    QCOMPARE(listed.size(), names.size());
    for (int i = 0; i < listed.size(); ++i)
        QCOMPARE(listed[i], fixture.documentsFolder() + "/" + names[i]);

    // Keeps the event loop running for a moment, so that a message shown late, or a second one, is
    // still recorded before the count is checked.
    QTest::qWait(100);
    QCOMPARE(answer.texts,
             message.isNull() ? QStringList() : QStringList{message.replace("<docs>", fixture.documentsFolder())});
    page->save_file_list();
    // The save writes what is listed now, so the paths left out at this start are gone from `file`
    // and are not reported again at the next.
    QCOMPARE(readInputListFile(fixture.workFile("file")), listed);
}

void ConversionPageTest::restoreStopsAtTheCapacity()
{
    PageFixture fixture;
    QVERIFY(fixture.isValid());
    const QString document = fixture.writeDocument("a.txt");
    // The restore does not look for duplicates; it stops at the list's 1024 entries.
    QVERIFY(writeFile(fixture.workFile("file"), listFileOf(QStringList(1030, document)).toUtf8()));
    const auto page = fixture.makePage();
    QCOMPARE(page->file_num, kInputCapacity);
    // Past the 14 rows in view the table has one row for each listed document, so it stops at the
    // same number.
    QCOMPARE(fileTable(*page)->rowCount(), kInputCapacity);
}

// However large `file` has grown, the restore reads no more of it than 1024 paths can take: a
// list file of gigabytes used to be read whole before the window showed.
void ConversionPageTest::restoreReadsNoFurtherThanTheListCanHold()
{
    PageFixture fixture;
    QVERIFY(fixture.isValid());
    const QString document = fixture.writeDocument("a.txt");
    QFile file(fixture.workFile("file"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    QVERIFY(file.write(listFileOf({document}).toUtf8()) > 0);
    // Sparse: four gigabytes of zero bytes that take no room, and end the list where they start.
    QVERIFY(file.resize(qint64{4} << 30));
    file.close();
    // On Linux ru_maxrss is in kilobytes and holds the highest use so far. It never falls, so
    // memory taken during the restore shows even if it has been given back by then.
    const auto peakKilobytes = [] {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        return usage.ru_maxrss;
    };
    const long before = peakKilobytes();
    const auto page = fixture.makePage();
    QCOMPARE(page->file_num, 1);
    // The limit is 512 * 1024 kilobytes, half a gigabyte: wide enough for building the page, yet
    // an eighth of what reading the whole file would take.
    QVERIFY2(peakKilobytes() - before < 512 * 1024, qPrintable(QString::number(peakKilobytes() - before)));
}

void ConversionPageTest::listFile_data()
{
    QTest::addColumn<QStringList>("paths");
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("empty list") << QStringList() << QByteArray();
    // The paths are stored as UTF-8, where ü is the two bytes c3 bc. The literal is split after
    // them because the c of "cher" would otherwise be read as part of the hex escape. The comma in
    // the name shows that it does not separate paths.
    QTest::newRow("two paths") << QStringList{"/docs/a.pdf", "/docs/Bücher, neu.txt"}
                               << QByteArray("/docs/a.pdf`/docs/B\xc3\xbc" "cher, neu.txt`");
    // A backtick would split the path on the way back and end the restore there.
    QTest::newRow("a backtick") << QStringList{"/docs/a.pdf", "/docs/it`s.txt", "/docs/c.txt"}
                                << QByteArray("/docs/a.pdf`/docs/c.txt`");
}

void ConversionPageTest::listFile()
{
    QFETCH(QStringList, paths);
    QFETCH(QByteArray, bytes);
    PageFixture fixture;
    QVERIFY(fixture.isValid());
    const QString file = fixture.workFile("file");
    // Older content has to be replaced, not added to; the row with the empty list must leave an
    // empty file.
    QVERIFY(writeFile(file, "/old/list.txt`"));
    QVERIFY(writeInputListFile(file, paths));
    QCOMPARE(fileBytes(file), bytes);
    QStringList kept = paths;
    // The writer leaves out a path with a backtick and still reports success, and the paths after
    // it are kept.
    kept.removeIf([](const QString& path) { return path.contains('`'); });
    QCOMPARE(readInputListFile(file), kept);
    // Nothing left beside it under a temporary name.
    QCOMPARE(QDir(fixture.workFile(".")).entryList(QDir::Files | QDir::Hidden), QStringList{"file"});
}

void ConversionPageTest::savedListComesBack()
{
    PageFixture fixture;
    QVERIFY(fixture.isValid());
    // The names are not in alphabetical order, so a restore that sorted them would fail.
    const QStringList documents = {fixture.writeDocument("b.txt"), fixture.writeDocument("a, b.txt")};
    {
        // The block destroys the first page before the second one starts, so the list can reach it
        // only through `file`.
        const auto page = fixture.makePage();
        page->save_file_list();
        QCOMPARE(fileBytes(fixture.workFile("file")), QByteArray());
        dropFiles(*page, documents);
        page->save_file_list();
    }
    const auto page = fixture.makePage();
    QCOMPARE(page->file_num, 2);
    QCOMPARE(page->inputPaths[0], documents[0]);
    QCOMPARE(page->inputPaths[1], documents[1]);
}

void ConversionPageTest::restoresTheCoverAndOutputFolder()
{
    PageFixture fixture;
    QVERIFY(fixture.isValid());
    const QString cover = fixture.documentsFolder() + "/my cover.png";
    QVERIFY(QFile::copy(pictureFolder() + "back.png", cover));
    // Field 19 of za is the cover and field 20 the output folder. The folder is not created here:
    // the field shows the saved text either way.
    QVERIFY(writeFile(fixture.workFile("za"), zaOf(blankValues({{19, cover}, {20, "/srv/books"}}))));
    const auto page = fixture.makePage();
    QCOMPARE(page->coverPath, cover);
    QVERIFY(showsPicture(field<QLabel>(*page, "label_cover"), "back.png"));
    QCOMPARE(page->outputFolder(), QString("/srv/books"));
}

// The home window's close button saves the paths as they are, and the next start shows them again.
void ConversionPageTest::backtickPathsThroughCloseAndRestart()
{
    PageFixture fixture;
    QVERIFY(fixture.isValid());
    qunsetenv("QUAYLINK_ROOT");
    // The backtick is what separates the fields in za, so a value written there unchanged would
    // shift the fields after it. It is tried inside a folder name and as the first letter of a
    // file name.
    const QString cover = fixture.documentsFolder() + "/tick`s/`cover.png";
    QVERIFY(writeFile(cover, fileBytes(pictureFolder() + "back.png")));
    const QString output = fixture.outputFolder() + "/out/tick`dir";
    {
        // The first window lives only in this block, so the second one has nothing but the saved
        // files to start from.
        HOME home;
        home.show();
        ToePub& page = *home.findChild<ToePub*>();
        page.coverPath = cover;
        field<QLineEdit>(page, "lineEdit_output")->setText(output);
        field<QLineEdit>(*page.setting, "lineEdit_title")->setText("A `quoted` title");
        const QPoint closeButton(790, 18);
        // This click on the close button does the saving; the window must be gone afterwards.
        QTest::mouseClick(&home, Qt::LeftButton, {}, closeButton);
        QVERIFY(!home.isVisible());
    }
    HOME again;
    const ToePub& page = *again.findChild<ToePub*>();
    QCOMPARE(page.coverPath, cover);
    QVERIFY(showsPicture(field<QLabel>(page, "label_cover"), "back.png"));
    QCOMPARE(page.outputFolder(), output);
    QCOMPARE(field<QLineEdit>(*page.setting, "lineEdit_title")->text(), QString("A `quoted` title"));
}

void ConversionPageTest::teardownKillsTheConverter()
{
    PageFixture fixture;
    QVERIFY(fixture.isValid());
    // The page has to be destroyed in the middle of a run, so the converter is told to wait before
    // it is started.
    qputenv("FOLIOMAKE_DELAY_MS", "60000");
    auto page = fixture.makePage();
    dropFiles(*page, {fixture.writeDocument("a.txt")});
    field<QLineEdit>(*page, "lineEdit_output")->setText(fixture.outputFolder());
    page->build();
    // The started process has its own copy of the environment, so the variable can go at once.
    // This class has no cleanup() to remove it after a failed check.
    qunsetenv("FOLIOMAKE_DELAY_MS");
    const qint64 converter = page->converterProcess->processId();
    // processId() is 0 when nothing runs, and kill() with 0 addresses the test's own process
    // group, so the check below would be about the wrong processes.
    QVERIFY(converter > 0);
    // Destroys the page on the spot; the id was read before because the process object goes with
    // it.
    page.reset();
    // Gone and reaped: not even a zombie answers.
    QCOMPARE(::kill(static_cast<pid_t>(converter), 0), -1);
    // The run was ended before it finished, so no book may lie in the output folder.
    QVERIFY(!QFileInfo::exists(fixture.outputFile("a.epub")));
}

QTEST_MAIN(ConversionPageTest)
#include "conversion_page_test.moc"
