// The input list: names of the documents, the files dropped or chosen, the remembered input folder,
// the table with its scroll thumb, and deleting, clearing and moving entries.
#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLabel>
#include <QMessageBox>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTest>

#include <sys/stat.h>

#include "conversion/input_folder_file.h"
#include "conversion/input_names.h"
#include "conversion/toepub.h"
#include "page_fixture.h"

// Drives the page's input list from the outside, through drops, the add dialog, the table's
// actions and keys, and then compares the page's own entries (file_num, inputPaths and the name
// arrays) with what the table shows. The table has at least 14 rows, padded with empty ones, so
// most checks look at its first rows alone. Dialogs and message boxes are answered by a
// ModalAnswer that must exist before the call that opens them. Messages about refused documents
// appear after the drop has ended, so the tests wait for them.
class InputListTest : public QObject {
    Q_OBJECT

private slots:
    void names_data();
    void names();
    void droppedExtensions_data();
    void droppedExtensions();
    void inputFolderFile();
    void duplicatesAreSkipped();
    void droppedDocuments_data();
    void droppedDocuments();
    void dialogTriesEveryChosenDocument();
    void listIsCappedAtItsCapacity();
    void tableShape_data();
    void tableShape();
    void thumbFollowsTheScrollValue();
    void sizesAndToolTips();
    void numbersAndSizesShowWhole();
    void moves_data();
    void moves();
    void selectionEnablesTheMenu_data();
    void selectionEnablesTheMenu();
    void deleteSelectedRows();
    void deleteKey();
    void clear();
    void dialogChoicesShowTheKindsTheyName();
    void dialogRemembersItsFolder();
    void cancelledDialogChangesNothing();
    void doubleClickOpensTheDocument();
};

namespace {

// Documents named in the fixture's documents folder, each written there.
QStringList writeDocuments(const PageFixture& fixture, const QStringList& names)
{
    QStringList paths;
    for (const QString& name : names)
        paths << fixture.writeDocument(name);
    return paths;
}

// Four digits with leading zeros, doc0000.txt onwards, so that the order by name is also the order
// by number, even for the 1030 files of the capacity test.
QStringList numbered(int count, const QString& pattern = "doc%1.txt")
{
    QStringList names;
    for (int i = 0; i < count; ++i)
        names << pattern.arg(i, 4, 10, QChar('0'));
    return names;
}

// NoBrush means that the item was given no background at all, which is not the same as one painted
// white.
bool rowIsPlain(const ToePub& page, int row)
{
    return fileTable(page)->item(row, 0)->background().style() == Qt::NoBrush;
}

// Rows are added one by one through the selection model, since selecting them by cell would
// replace the earlier ones. The last row becomes the current one, and NoUpdate keeps that step
// from changing the selection. An empty list clears the selection and leaves the current cell
// where it was.
void selectRows(ToePub& page, const QList<int>& rows)
{
    QTableWidget* table = fileTable(page);
    table->clearSelection();
    for (const int row : rows)
        table->selectionModel()->select(table->model()->index(row, 0),
                                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
    if (!rows.isEmpty())
        table->setCurrentCell(rows.last(), 0, QItemSelectionModel::NoUpdate);
}

// Finds an action by its visible text. qFatal ends the program when there is none, so callers can
// use the result without a null check.
QAction* action(const ToePub& page, const QString& text)
{
    for (QAction* candidate : fileTable(page)->actions()) {
        if (candidate->text() == text)
            return candidate;
    }
    qFatal("no action %s", qPrintable(text));
}

}  // namespace

// The extension starts at the last dot of the file name, so a.b.doc has the base name a.b. The
// folder comes without a slash at its end.
void InputListTest::names_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("baseName");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("folder");

    QTest::newRow("plain") << "/docs/a.pdf"
                           << "a"
                           << "a.pdf"
                           << "/docs";
    QTest::newRow("two dots") << "/docs/a.b.doc"
                              << "a.b"
                              << "a.b.doc"
                              << "/docs";
    QTest::newRow("a comma") << "/docs/Notes, draft.txt"
                             << "Notes, draft"
                             << "Notes, draft.txt"
                             << "/docs";
    QTest::newRow("no extension") << "/docs/README"
                                  << "README"
                                  << "README"
                                  << "/docs";
    // The last dot of the whole path lies in the folder's name here and must not be taken for the
    // start of an extension.
    QTest::newRow("dot in a folder") << "/my.docs/README"
                                     << "README"
                                     << "README"
                                     << "/my.docs";
    // A dot in front does not start an extension; otherwise the base name would be empty.
    QTest::newRow("hidden file") << "/docs/.notes"
                                 << ".notes"
                                 << ".notes"
                                 << "/docs";
    // The folder is empty here, so that folder, slash and file name still join to the full path.
    QTest::newRow("at the root") << "/a.txt"
                                 << "a"
                                 << "a.txt"
                                 << "";
}

void InputListTest::names()
{
    QFETCH(QString, path);
    QFETCH(QString, baseName);
    QFETCH(QString, fileName);
    QFETCH(QString, folder);
    QCOMPARE(inputBaseName(path), baseName);
    QCOMPARE(inputFileName(path), fileName);
    QCOMPARE(folderOf(path), folder);
}

void InputListTest::droppedExtensions_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("taken");

    // Nineteen extensions, each tried in small and in capital letters.
    // dialogChoicesShowTheKindsTheyName has a file for each of them, so a new kind has to be added
    // in both places.
    for (const char* extension : {"pdf", "doc", "docx", "ppt", "pptx", "xls", "xlsx", "rtf", "txt", "html", "htm",
                                  "jpg", "jpeg", "png", "gif", "tiff", "tif", "bmp", "jpe"}) {
        const QString small = extension;
        QTest::newRow(qPrintable(small)) << "a." + small << true;
        QTest::newRow(qPrintable(small.toUpper())) << "a." + small.toUpper() << true;
    }
    // Any case, as the dialog takes it.
    QTest::newRow("mixed case") << "a.Txt" << true;
    QTest::newRow("another mixture") << "a.pDF" << true;
    QTest::newRow("epub") << "a.epub" << false;
    QTest::newRow("no extension") << "README" << false;
}

// Asks the extension check directly and then through a real drop, so that the two cannot drift
// apart.
void InputListTest::droppedExtensions()
{
    QFETCH(QString, name);
    QFETCH(bool, taken);
    QCOMPARE(hasAcceptedExtension("/docs/" + name), taken);

    PageFixture fixture;
    QVERIFY(fixture.isValid());
    const auto page = fixture.makePage();
    dropFiles(*page, {fixture.writeDocument(name)});
    QCOMPARE(page->file_num, taken ? 1 : 0);
}

void InputListTest::inputFolderFile()
{
    PageFixture fixture;
    QVERIFY(fixture.isValid());
    const QString file = fixture.workFile(".imput");
    // A missing file reads as an empty folder name and is no error; that is the state before any
    // folder has been remembered.
    QCOMPARE(readInputFolderFile(file), QString());
    QVERIFY(writeInputFolderFile(file, "/home/ü/Bücher/"));
    // The file holds UTF-8. The literal is split before "cher" because a hex escape takes in all
    // hex digits that follow, and c is one.
    QCOMPARE(fileBytes(file), QByteArray("/home/\xc3\xbc/B\xc3\xbc" "cher/"));
    QCOMPARE(readInputFolderFile(file), QString("/home/ü/Bücher/"));
    // Only the first line counts, without its line break.
    QVERIFY(writeFile(file, "/first/\n/second/"));
    QCOMPARE(readInputFolderFile(file), QString("/first/"));
}

void InputListTest::duplicatesAreSkipped()
{
    PageFixture fixture;
    QVERIFY(fixture.isValid());
    const auto page = fixture.makePage();
    const QStringList documents = writeDocuments(fixture, {"a.txt", "b.txt"});
    // The first drop names one document twice, the second repeats it from an earlier drop; both
    // ways must leave a single entry.
    dropFiles(*page, {documents[0], documents[0]});
    dropFiles(*page, documents);
    QCOMPARE(page->file_num, 2);
    QCOMPARE(columnTexts(*page, 1).mid(0, 2), (QStringList{"a.txt", "b.txt"}));

    // The same file chosen in the dialog once more.
    const ModalAnswer answer(chooseFile(documents[1]));
    page->add_slot();
    QCOMPARE(page->file_num, 2);
}

void InputListTest::droppedDocuments_data()
{
    // Names in the documents folder; "Folder Doc.pdf" is a folder, "pipe.txt" a named pipe (which
    // would keep the page waiting for a writer), "gone.txt" is not there; a URL is dropped as it is.
    QTest::addColumn<QStringList>("dropped");
    QTest::addColumn<QStringList>("listed");
    QTest::addColumn<QString>("message");  // the one message naming what was not added; empty: none

    QTest::newRow("documents") << QStringList{"a.txt", "B.PDF"} << QStringList{"a.txt", "B.PDF"} << QString();
    // A repeated document is passed over silently and is not counted among those that could not be
    // added.
    QTest::newRow("the same document twice") << QStringList{"a.txt", "a.txt"} << QStringList{"a.txt"} << QString();
    // What cannot be added keeps nothing after it out, wherever it lies in the drop.
    QTest::newRow("a folder first") << QStringList{"Folder Doc.pdf", "a.txt", "b.txt"} << QStringList{"a.txt", "b.txt"}
                                    << "1 of 3 documents could not be added:\n\nFolder Doc.pdf (a folder)";
    QTest::newRow("a folder last") << QStringList{"a.txt", "b.txt", "Folder Doc.pdf"} << QStringList{"a.txt", "b.txt"}
                                   << "1 of 3 documents could not be added:\n\nFolder Doc.pdf (a folder)";
    QTest::newRow("a named pipe between") << QStringList{"a.txt", "pipe.txt", "b.txt"} << QStringList{"a.txt", "b.txt"}
                                          << "1 of 3 documents could not be added:\n\npipe.txt (cannot be read)";
    // The extension is compared in any case, as the dialog compares it.
    QTest::newRow("a mixed-case extension")
        << QStringList{"Mixed Case.Pdf", "book.epub"} << QStringList{"Mixed Case.Pdf"}
        << "1 of 2 documents could not be added:\n\nbook.epub (not a supported format)";
    // The count names refused and dropped documents, 4 of 6, and the lines below it keep the order
    // of the drop, whatever the reason for each refusal.
    QTest::newRow("all kinds, named in drop order")
        << QStringList{"Folder Doc.pdf", "https://example.org/remote.pdf", "gone.txt", "a.txt", "book.epub",
                       "Mixed Case.Pdf"}
        << QStringList{"a.txt", "Mixed Case.Pdf"}
        << "4 of 6 documents could not be added:\n\nFolder Doc.pdf (a folder)\n"
           "https://example.org/remote.pdf (not a file on this computer)\ngone.txt (not found)\n"
           "book.epub (not a supported format)";
}

void InputListTest::droppedDocuments()
{
    QFETCH(QStringList, dropped);
    QFETCH(QStringList, listed);
    QFETCH(QString, message);
    PageFixture fixture;
    QVERIFY(fixture.isValid());
    // The same files are written for each row, whichever of them it drops. gone.txt is left out on
    // purpose.
    writeDocuments(fixture, {"a.txt", "b.txt", "B.PDF", "Mixed Case.Pdf", "book.epub"});
    // The folder has an accepted extension, so its refusal cannot come from the extension check.
    QVERIFY(QDir(fixture.documentsFolder()).mkdir("Folder Doc.pdf"));
    QCOMPARE(mkfifo(QFile::encodeName(fixture.documentsFolder() + "/pipe.txt").constData(), 0600), 0);
    const auto page = fixture.makePage();

    QList<QUrl> urls;
    for (const QString& name : dropped)
        urls << (name.startsWith("https:") ? QUrl(name) : QUrl::fromLocalFile(fixture.documentsFolder() + "/" + name));
    const ModalAnswer answer(pressButton(QMessageBox::Ok));
    dropUrls(*page, urls);
    QStringList paths;
    for (const QString& name : listed)
        paths << fixture.documentsFolder() + "/" + name;
    // Only the first file_num entries of inputPaths belong to the list.
    QCOMPARE(QStringList(page->inputPaths.begin(), page->inputPaths.begin() + page->file_num), paths);
    QCOMPARE(columnTexts(*page, 1).mid(0, listed.size()), listed);

    // The message waits for the drop to end.
    QTest::qWait(100);
    // Comparing the whole list also rules out a second message. In rows without one, the wait
    // gives a wrong message time to appear.
    QCOMPARE(answer.texts, message.isEmpty() ? QStringList() : QStringList{message});
    // Plain text matters because the message quotes file names, and a name that looks like markup
    // must be shown as it is.
    QCOMPARE(answer.formats, message.isEmpty() ? QList<Qt::TextFormat>() : QList<Qt::TextFormat>{Qt::PlainText});
}

// Files the dialog returns are each tried, as a drop's are.
void InputListTest::dialogTriesEveryChosenDocument()
{
    PageFixture fixture;
    QVERIFY(fixture.isValid());
    const QString pipe = fixture.documentsFolder() + "/pipe.txt";
    QCOMPARE(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString document = fixture.writeDocument("a.txt");
    const auto page = fixture.makePage();
    // Several names in quotes, the way QFileDialog takes them in its name field. The pipe comes
    // first, so the document behind it shows that a refusal does not end the loop.
    const auto choose = chooseFile(QString("\"%1\" \"%2\"").arg(pipe, document));
    const auto confirm = pressButton(QMessageBox::Ok);
    // One handler meets two windows in turn, the file dialog and then the message box, and passes
    // each to both answers. Each answer therefore has to leave the other's kind of window alone.
    const ModalAnswer answer([&](QWidget* modal) {
        choose(modal);
        confirm(modal);
    });
    page->add_slot();
    QCOMPARE(page->file_num, 1);
    QCOMPARE(page->inputPaths[0], document);
    QTRY_COMPARE(answer.texts, QStringList{"1 of 2 documents could not be added:\n\npipe.txt (cannot be read)"});
}

// Drops 1030 real files on a list that holds 1024. The first 1024 must stay in order, and the six
// left over must all be named in a single message.
void InputListTest::listIsCappedAtItsCapacity()
{
    PageFixture fixture;
    QVERIFY(fixture.isValid());
    const auto page = fixture.makePage();
    const QStringList documents = writeDocuments(fixture, numbered(kInputCapacity + 6));
    {
        // The inner block ends this answer before the next one is set up, so that each collects
        // its own messages.
        const ModalAnswer answer(pressButton(QMessageBox::Ok));
        dropFiles(*page, documents);
        QCOMPARE(page->file_num, kInputCapacity);
        QStringList refused;
        for (const QString& name : numbered(kInputCapacity + 6).mid(kInputCapacity))
            refused << name + " (the list holds at most 1024 documents)";
        QTRY_COMPARE(answer.texts, QStringList{"6 of 1030 documents could not be added:\n\n" + refused.join('\n')});
    }
    QCOMPARE(page->inputPaths[kInputCapacity - 1], documents[kInputCapacity - 1]);
    QCOMPARE(fileTable(*page)->rowCount(), kInputCapacity);
    // A file already listed is no news; a new one is refused again.
    const ModalAnswer answer(pressButton(QMessageBox::Ok));
    dropFiles(*page, {documents[0]});
    // That nothing appears can be seen only after some time in the event loop.
    QTest::qWait(100);
    QVERIFY(answer.texts.isEmpty());
    dropFiles(*page, {documents.last()});
    QTRY_COMPARE(answer.texts.size(), 1);
    QCOMPARE(page->file_num, kInputCapacity);
}

// Up to 14 entries fit in the view and need no thumb. Beyond that its height is 250 * 14 /
// entries, rounded down: 15 entries give 233, 28 give 125.
void InputListTest::tableShape_data()
{
    QTest::addColumn<int>("entries");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("thumbHeight");

    QTest::newRow("3 entries") << 3 << 14 << 0;
    QTest::newRow("14 entries") << 14 << 14 << 0;
    QTest::newRow("15 entries") << 15 << 15 << 233;
    QTest::newRow("28 entries") << 28 << 28 << 125;
}

// Checks the padding rows too: the height of 20 and the stripes, grey on odd row indexes, have to
// run through to the last row even where no document stands.
void InputListTest::tableShape()
{
    QFETCH(int, entries);
    QFETCH(int, rows);
    QFETCH(int, thumbHeight);
    PageFixture fixture;
    QVERIFY(fixture.isValid());
    const auto page = fixture.makePage();
    dropFiles(*page, writeDocuments(fixture, numbered(entries)));

    QTableWidget* table = fileTable(*page);
    QCOMPARE(table->rowCount(), rows);
    QCOMPARE(field<QLabel>(*page, "label_bar")->geometry(), QRect(752, 83, 16, thumbHeight));
    for (int row = 0; row < rows; ++row) {
        QCOMPARE(table->rowHeight(row), 20);
        if (row % 2 == 1)
            QCOMPARE(rowColor(*page, row), QColor(238, 238, 238));
        else
            QVERIFY(rowIsPlain(*page, row));
    }
    QCOMPARE(columnTexts(*page, 0)[entries - 1], QString::number(entries));
    QVERIFY(showsPicture(field<QLabel>(*page, "label_build"), "build.png"));
    QVERIFY(showsPicture(field<QLabel>(*page, "label_merge"), "merge.png"));
}

// With 28 entries and 14 visible rows the scroll bar ends at 28 - 14 = 14. The thumb's position is
// the top of its track, 83, plus the share of rows scrolled past times the track's 250 pixels,
// with the fraction dropped.
void InputListTest::thumbFollowsTheScrollValue()
{
    PageFixture fixture;
    QVERIFY(fixture.isValid());
    const auto page = fixture.makePage();
    dropFiles(*page, writeDocuments(fixture, numbered(28)));
    QScrollBar* scrollBar = field<QScrollBar>(*page, "verticalScrollBar");
    QLabel* thumb = field<QLabel>(*page, "label_bar");
    // The table lays its rows out when the event loop comes round.
    QTRY_COMPARE(scrollBar->maximum(), 14);

    scrollBar->setValue(7);
    QCOMPARE(thumb->y(), 145);  // 83 + 7 / 28 * 250 = 145.5
    // A change of the list keeps the table's top row, and the thumb beside it.
    page->movedown_slot();
    QCOMPARE(scrollBar->value(), 7);
    QCOMPARE(thumb->y(), 145);
    // The way back ends exactly at the top, so the dropped half pixel does not add up over several
    // moves.
    scrollBar->setValue(0);
    QCOMPARE(thumb->y(), 83);
}

void InputListTest::sizesAndToolTips()
{
    PageFixture fixture;
    QVERIFY(fixture.isValid());
    const auto page = fixture.makePage();
    // Sizes are whole kilobytes rounded down, so 1023 bytes show as 0KB.
    const QString small = fixture.writeDocument("small.txt", QByteArray(1023, 'x'));
    const QString larger = fixture.writeDocument("larger.txt", QByteArray(2048, 'x'));
    dropFiles(*page, {small, larger});
    QCOMPARE(columnTexts(*page, 2).mid(0, 2), (QStringList{"0KB", "2KB"}));
    QCOMPARE(fileTable(*page)->item(1, 1)->toolTip(), larger);
}

// Row numbers from 100 on, and sizes of 150 MB and 12 GB: each as wide as the table's delegate asks
// for it, its grid line included; the name column gives up the room.
void InputListTest::numbersAndSizesShowWhole()
{
    PageFixture fixture;
    QVERIFY(fixture.isValid());
    const auto page = fixture.makePage();
    // 98 small files and the two large ones make 100 rows, the first count with a three-digit row
    // number.
    QStringList documents = writeDocuments(fixture, numbered(98));
    // 150 << 20 bytes are 153600 KB and 12 << 30 are 12582912 KB. The second does not fit in 32
    // bits, hence the LL on both.
    for (const auto& [name, bytes] :
         {qMakePair(QString("film.pdf"), 150LL << 20), qMakePair(QString("archive.txt"), 12LL << 30)}) {
        // Sparse: no disk space taken.
        QFile file(fixture.documentsFolder() + "/" + name);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.resize(bytes));
        documents << file.fileName();
    }
    dropFiles(*page, documents);
    QTableWidget* table = fileTable(*page);
    QCOMPARE(table->rowCount(), 100);
    QCOMPARE(columnTexts(*page, 0).last(), QString("100"));
    QCOMPARE(columnTexts(*page, 2).mid(98), (QStringList{"153600KB", "12582912KB"}));

    // The delegate measures text with the font in this option, so it has to be taken from the
    // table; a default one could give widths that do not match what is drawn.
    QStyleOptionViewItem option;
    option.initFrom(table);
    option.widget = table;
    // The name column is left out: it is the one that shrinks, and its text may be cut.
    for (const int column : {0, 2}) {
        for (int row = 0; row < table->rowCount(); ++row) {
            const int needed = table->itemDelegate()->sizeHint(option, table->model()->index(row, column)).width() + 1;
            const QString text = table->item(row, column)->text();
            QVERIFY2(table->columnWidth(column) >= needed,
                     qPrintable(QString("\"%1\" needs %2, has %3").arg(text).arg(needed).arg(table->columnWidth(column))));
        }
    }
    // The three widths must still add up to 277, or the table would grow wider than its place on
    // the page.
    QCOMPARE(table->columnWidth(0) + table->columnWidth(1) + table->columnWidth(2), 25 + 200 + 52);
}

// The current row goes with the moved document, so repeated moves carry the same one further. At
// either end of the list nothing changes.
void InputListTest::moves_data()
{
    QTest::addColumn<int>("current");
    QTest::addColumn<bool>("up");
    QTest::addColumn<QStringList>("order");
    QTest::addColumn<int>("currentAfter");

    QTest::newRow("up on the first row") << 0 << true << QStringList{"a.txt", "b.txt", "c.txt"} << 0;
    QTest::newRow("down on the last row") << 2 << false << QStringList{"a.txt", "b.txt", "c.txt"} << 2;
    QTest::newRow("up on the second row") << 1 << true << QStringList{"b.txt", "a.txt", "c.txt"} << 0;
    QTest::newRow("down on the first row") << 0 << false << QStringList{"b.txt", "a.txt", "c.txt"} << 1;
    // Three documents fill rows 0 to 2, so row 5 is padding and has nothing to move.
    QTest::newRow("down on an empty row") << 5 << false << QStringList{"a.txt", "b.txt", "c.txt"} << 5;
}

void InputListTest::moves()
{
    QFETCH(int, current);
    QFETCH(bool, up);
    QFETCH(QStringList, order);
    QFETCH(int, currentAfter);
    PageFixture fixture;
    QVERIFY(fixture.isValid());
    const auto page = fixture.makePage();
    // Only b.txt is large enough to show a size other than 0KB (3000 bytes give 2KB), so a size
    // left behind in its old row would be noticed.
    dropFiles(*page, {fixture.writeDocument("a.txt", "a"), fixture.writeDocument("b.txt", QByteArray(3000, 'b')),
                      fixture.writeDocument("c.txt", "c")});
    fileTable(*page)->setCurrentCell(current, 0);
    action(*page, up ? "Move up" : "Move down")->trigger();

    QCOMPARE(columnTexts(*page, 1).mid(0, 3), order);
    QCOMPARE(fileTable(*page)->currentRow(), currentAfter);
    // Name, tool tip, size and the entry itself move together.
    const int b = static_cast<int>(order.indexOf("b.txt"));
    QCOMPARE(fileTable(*page)->item(b, 1)->toolTip(), fixture.documentsFolder() + "/b.txt");
    QCOMPARE(columnTexts(*page, 2)[b], QString("2KB"));
    QCOMPARE(page->inputBaseNames[static_cast<size_t>(b)], QString("b"));
    // The numbers belong to the rows and not to the documents, so they still read 1, 2, 3 after a
    // move.
    QCOMPARE(columnTexts(*page, 0).mid(0, 3), (QStringList{"1", "2", "3"}));
}

// Delete needs at least one selected document, the moves exactly one. Row 6 lies behind the three
// documents and counts as no selection.
void InputListTest::selectionEnablesTheMenu_data()
{
    QTest::addColumn<QList<int>>("rows");
    QTest::addColumn<bool>("deleteOn");
    QTest::addColumn<bool>("movesOn");

    QTest::newRow("none") << QList<int>() << false << false;
    QTest::newRow("one") << QList<int>{1} << true << true;
    QTest::newRow("two") << QList<int>{0, 2} << true << false;
    QTest::newRow("an empty row") << QList<int>{6} << false << false;
}

void InputListTest::selectionEnablesTheMenu()
{
    QFETCH(QList<int>, rows);
    QFETCH(bool, deleteOn);
    QFETCH(bool, movesOn);
    PageFixture fixture;
    QVERIFY(fixture.isValid());
    const auto page = fixture.makePage();
    dropFiles(*page, writeDocuments(fixture, {"a.txt", "b.txt", "c.txt"}));
    // Starting from a selected document makes the row "none" meaningful: its actions have to be
    // switched off again, not merely never switched on.
    selectRows(*page, {0});
    selectRows(*page, rows);
    QCOMPARE(action(*page, "Delete")->isEnabled(), deleteOn);
    QCOMPARE(action(*page, "Move up")->isEnabled(), movesOn);
    QCOMPARE(action(*page, "Move down")->isEnabled(), movesOn);
    QVERIFY(action(*page, "Add")->isEnabled());
    QVERIFY(action(*page, "Clear")->isEnabled());
}

// Deletes two of three documents in one go, then the first of two. In both cases the entries,
// their names and the table have to stay in step.
void InputListTest::deleteSelectedRows()
{
    PageFixture fixture;
    QVERIFY(fixture.isValid());
    const auto page = fixture.makePage();
    const QStringList documents = writeDocuments(fixture, {"a.txt", "b.doc", "c.pdf"});
    dropFiles(*page, documents);
    selectRows(*page, {1, 2});
    action(*page, "Delete")->trigger();
    QCOMPARE(page->file_num, 1);
    QCOMPARE(page->inputPaths[0], documents[0]);
    // The row behind the remaining document is blank again, with no text left over from the
    // deleted ones.
    QCOMPARE(columnTexts(*page, 1).mid(0, 2), (QStringList{"a.txt", ""}));

    // Deleting the first of two renames what moves into its place.
    dropFiles(*page, {documents[2]});
    // The list is now a.txt, c.pdf. Deleting row 0 moves c.pdf up, and the base name and file name
    // arrays must move with the paths.
    selectRows(*page, {0});
    action(*page, "Delete")->trigger();
    QCOMPARE(page->inputBaseNames[0], QString("c"));
    QCOMPARE(page->inputFileNames[0], QString("c.pdf"));
    // Nothing stays selected, so pressing Delete again would not remove the document that has
    // moved into the gap.
    QVERIFY(fileTable(*page)->selectedItems().isEmpty());
}

void InputListTest::deleteKey()
{
    PageFixture fixture;
    QVERIFY(fixture.isValid());
    const auto page = fixture.makePage();
    dropFiles(*page, writeDocuments(fixture, {"a.txt", "b.txt"}));
    QTableWidget* table = fileTable(*page);
    table->setFocus();

    // Nothing is selected yet, so the key must leave both documents in place. Backspace below must
    // do so even with a row selected.
    QTest::keyClick(table, Qt::Key_Delete);
    QCOMPARE(page->file_num, 2);
    selectRows(*page, {0});
    QTest::keyClick(table, Qt::Key_Backspace);
    QCOMPARE(page->file_num, 2);
    QTest::keyClick(table, Qt::Key_Delete);
    QCOMPARE(page->file_num, 1);
    QCOMPARE(page->inputFileNames[0], QString("b.txt"));
}

// Starts with 20 documents, more than the view holds, so that clearing has to shrink the table to
// its 14 rows and take the thumb away as well.
void InputListTest::clear()
{
    PageFixture fixture;
    QVERIFY(fixture.isValid());
    const auto page = fixture.makePage();
    dropFiles(*page, writeDocuments(fixture, numbered(20)));
    action(*page, "Clear")->trigger();
    QCOMPARE(page->file_num, 0);
    QVERIFY(!page->hasFiles);
    QCOMPARE(fileTable(*page)->rowCount(), 14);
    // Fourteen empty names: the rows remain, their texts do not.
    QCOMPARE(columnTexts(*page, 1), QStringList(14));
    QCOMPARE(field<QLabel>(*page, "label_bar")->height(), 0);
    QVERIFY(showsPicture(field<QLabel>(*page, "label_build"), "build_false.png"));
    QVERIFY(showsPicture(field<QLabel>(*page, "label_merge"), "merge_false.png"));
}

// Each choice of the add dialog, as the dialog reads it back, against a folder holding every kind
// the list takes and two it does not.
void InputListTest::dialogChoicesShowTheKindsTheyName()
{
    PageFixture fixture;
    QVERIFY(fixture.isValid());
    // Listed in the order the handler sorts names, without regard to case, which puts B.PDF behind
    // the small a names. The others sort after it, so both lists joined are still in order for
    // "All Files".
    const QStringList supported = {"a.bmp",  "a.doc",  "a.docx", "a.gif", "a.htm",  "a.html", "a.jpe",
                                   "a.jpeg", "a.jpg",  "a.pdf",  "a.png", "a.ppt",  "a.pptx", "a.rtf",
                                   "a.tif",  "a.tiff", "a.txt",  "a.xls", "a.xlsx", "B.PDF"};
    const QStringList others = {"book.epub", "notes"};
    writeDocuments(fixture, supported + others);
    // Makes the dialog open in the folder just filled; in another one the names could not match.
    QVERIFY(writeInputFolderFile(fixture.workFile(".imput"), fixture.documentsFolder() + "/"));
    // The order counts as well: the titles are compared at the end with the dialog's own list of
    // filters.
    const QList<QPair<QString, QStringList>> choices = {
        {"All Supported Formats", supported},
        {"Adobe PDF File", {"a.pdf", "B.PDF"}},
        {"Word 97-2003 Document", {"a.doc"}},
        {"Word Document", {"a.docx"}},
        {"PowerPoint 97-2003 Presentation", {"a.ppt"}},
        {"PowerPoint Presentation", {"a.pptx"}},
        {"Excel 97-2003 Workbook", {"a.xls"}},
        {"Excel Workbook", {"a.xlsx"}},
        {"JPEG File", {"a.jpe", "a.jpeg", "a.jpg"}},
        {"Tag Image File Format", {"a.tif", "a.tiff"}},
        {"Portable Network Graphics", {"a.png"}},
        {"Bitmap", {"a.bmp"}},
        {"Graphical Interchange Format", {"a.gif"}},
        {"Plain Text", {"a.txt"}},
        {"Web Page", {"a.htm", "a.html"}},
        {"Rich Text Format", {"a.rtf"}},
        {"All Files", supported + others},
    };

    const auto page = fixture.makePage();
    QStringList titles;
    QStringList mismatches;
    bool answered = false;
    // The dialog lists the folder in a thread of its own: each choice is given time to show. Names
    // are compared in the order above.
    const ModalAnswer answer([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        // The handler does its work once and only for the file dialog. Its waits below run the
        // event loop, so it could be entered again while it is still busy; the type is tested
        // first, so another window does not use up the one turn.
        if (dialog == nullptr || std::exchange(answered, true))
            return;
        // The model the dialog itself shows, with the chosen filter applied, so its rows are the
        // names a user would see.
        const QFileSystemModel* model = dialog->findChild<QFileSystemModel*>();
        const auto shown = [&] {
            const QModelIndex folder = model->index(dialog->directory().absolutePath());
            QStringList names;
            for (int row = 0; row < model->rowCount(folder); ++row)
                names << model->fileName(model->index(row, 0, folder));
            names.sort(Qt::CaseInsensitive);
            return names;
        };
        // Keeps the part before the bracket: "Name (*.ext)" gives "Name".
        for (const QString& filter : dialog->nameFilters())
            titles << filter.section(" (", 0, 0);
        for (const auto& [title, expected] : choices) {
            // For a title the dialog lacks, indexOf gives -1 and value() returns an empty string
            // where plain indexing would be out of range. The comparison of titles at the end then
            // reports the gap.
            const QString filter = dialog->nameFilters().value(static_cast<int>(titles.indexOf(title)));
            dialog->selectNameFilter(filter);
            // Mismatches are collected and not checked on the spot: a failing QVERIFY would leave
            // the handler before reject(), and the dialog would stay open with add_slot() waiting
            // for it.
            if (!QTest::qWaitFor([&] { return shown() == expected; }, 5000))
                mismatches << title + ": " + shown().join(' ');
        }
        dialog->reject();
    });
    page->add_slot();
    // An empty list of mismatches means something only if the handler really met the dialog.
    QVERIFY(answered);
    QStringList expectedTitles;
    for (const auto& choice : choices)
        expectedTitles << choice.first;
    QCOMPARE(titles, expectedTitles);
    QVERIFY2(mismatches.isEmpty(), qPrintable(mismatches.join('\n')));
}

void InputListTest::dialogRemembersItsFolder()
{
    PageFixture fixture;
    QVERIFY(fixture.isValid());
    // The folder's name contains a blank, which has to survive both the file and the dialog.
    const QString document = fixture.writeDocument("inner folder/a.txt");
    const QString folder = fixture.documentsFolder() + "/inner folder/";
    {
        const auto page = fixture.makePage();
        {
            const ModalAnswer answer(chooseFile(document));
            page->add_slot();
            QCOMPARE(answer.titles, QStringList{"open file"});
        }
        QCOMPARE(page->file_num, 1);
        // The folder is stored with a slash at its end, while the dialog reports its own without
        // one; that is why a slash is added to start in the comparisons.
        QCOMPARE(fileBytes(fixture.workFile(".imput")), folder.toUtf8());
        QString start;
        // An empty choice cancels the dialog, as in cancelledDialogChangesNothing; start receives
        // the folder it opened in.
        const ModalAnswer again(chooseFile(QString(), &start));
        page->add_slot();
        QCOMPARE(start + "/", folder);
    }
    // Also after a restart.
    const auto page = fixture.makePage();
    // The first page is gone by now, so only the .imput file can have kept the folder.
    QString start;
    const ModalAnswer answer(chooseFile(QString(), &start));
    page->add_slot();
    QCOMPARE(start + "/", folder);
}

void InputListTest::cancelledDialogChangesNothing()
{
    PageFixture fixture;
    QVERIFY(fixture.isValid());
    const auto page = fixture.makePage();
    dropFiles(*page, {fixture.writeDocument("a.txt")});
    const ModalAnswer answer(chooseFile(QString()));
    page->add_slot();
    // Shows that the dialog did open; otherwise the unchanged list would prove nothing.
    QCOMPARE(answer.titles.size(), 1);
    QCOMPARE(page->file_num, 1);
    QVERIFY(!QFile::exists(fixture.workFile(".imput")));
}

void InputListTest::doubleClickOpensTheDocument()
{
    PageFixture fixture;
    QVERIFY(fixture.isValid());
    const auto page = fixture.makePage();
    // Blanks and quotes in the name would break a command line put together from it; as a file URL
    // the path has to arrive whole.
    const QString document = fixture.writeDocument("a b \"c\".txt");
    dropFiles(*page, {document});
    // Has to exist before the double clicks, since it collects the addresses the page asks to have
    // opened.
    const UrlCatcher catcher;
    emit fileTable(*page)->cellDoubleClicked(0, 1);
    // Row 3 holds no document, so this click must add no second address.
    emit fileTable(*page)->cellDoubleClicked(3, 1);
    QCOMPARE(catcher.opened, QList<QUrl>{QUrl::fromLocalFile(document)});
}

QTEST_MAIN(InputListTest)
#include "input_list_test.moc"
