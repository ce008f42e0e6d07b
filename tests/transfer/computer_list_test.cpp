// The computer list: files added through the dialog and by drops, the checked files and the
// to-device button, Delete, Clear, "Select All", sizes, a list with no fixed end, and opening a file.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QTableWidget>
#include <QTest>
#include <QTreeView>

#include "transfer/transfer.h"
#include "shown_texts.h"
#include "transfer_fixture.h"

namespace {

// Drives the page's computer list through its dialog, drops, clicks and menu entries, and checks
// that the table's rows, the listed paths and the checked paths keep agreeing. The helpers read
// the page's own fields beside its widgets, so a test sees both what is shown and what the page
// has stored. Each test works on small files in a folder of its own, builds a page, acts on it and
// compares paths in order, because the order of adding and of checking is part of what is tested.
QTableWidget* pcTable(const Transfer& page)
{
    return page.findChild<QTableWidget*>("tableWidget_pc");
}

// Only the first pc_file_num entries of file_path count as listed, so the rest is cut off before a
// comparison.
QStringList listedPaths(const Transfer& page)
{
    return page.file_path.mid(0, page.pc_file_num);
}

// Cut to the count in the same way. The order is that of checking, not of the rows: checking row 3
// and then row 1 gives the fourth file before the second.
QStringList checkedPaths(const Transfer& page)
{
    return page.checkedPcPaths.mid(0, page.checkedPcCount);
}

// Looks among the actions attached to the table itself for an exact text. The callers trigger the
// result without testing it for null, so the texts they pass must match the menu's.
QAction* menuEntry(const Transfer& page, const QString& text)
{
    for (QAction* action : pcTable(page)->actions())
        if (action->text() == text)
            return action;
    return nullptr;
}

// "Add computer files" with the dialog answered by choosing the files.
void addThroughDialog(Transfer& page, const QStringList& files)
{
    // The answer has to be arranged first, because the dialog opens and closes within add_slot.
    // The lambda holds its own copy of the file list.
    answerNextDialog([files](QWidget* dialog) { chooseInDialog(dialog, files); });
    page.add_slot();
}

// The flag and the picture must both say enabled. This is not the plain opposite of
// toDeviceDisabled: when flag and picture disagree both return false, so a test asks for the state
// it expects instead of negating the other.
bool toDeviceEnabled(const Transfer& page)
{
    return !page.toDeviceDisabled && showsPicture(page.findChild<QLabel*>("label_pc_to_ios"), "transfer_pc_ios.png");
}

bool toDeviceDisabled(const Transfer& page)
{
    return page.toDeviceDisabled &&
           showsPicture(page.findChild<QLabel*>("label_pc_to_ios"), "transfer_pc_ios_false.png");
}

}  // namespace

class ComputerListTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void addingFiles_data();
    void addingFiles();
    void theDialogOffersPdfAndEpubFiles();
    void addRemembersTheFolder();
    void droppedFiles_data();
    void droppedFiles();
    void checkOrderAndTheToDeviceButton();
    void deleteRemovesTheCheckedRowsOnly();
    void clearEmptiesTheList();
    void selectAllAlternates();
    void sizesInKibibytes();
    void theListHasNoFixedEnd();
    void doubleClickOpensTheFile();

private:
    // Held by pointer so that init can make new folders for each test; a QTemporaryDir deletes its
    // folder when it is destroyed.
    std::unique_ptr<WorkingFolder> work;
    std::unique_ptr<QTemporaryDir> computer;
    // Usable only between init and cleanup, since computer is null outside them.
    QString file(const QString& name) const { return computer->filePath(name); }
};

// QTest calls this before each test and before each row of a data-driven one, so no row sees files
// or remembered folders left by another. A failed check here keeps the test itself from running.
void ComputerListTest::init()
{
    work = std::make_unique<WorkingFolder>();
    computer = std::make_unique<QTemporaryDir>();
    QVERIFY(work->isValid() && computer->isValid());
    // Every file, w.txt and the ePub ones included, starts with the PDF mark, so only its name can
    // decide whether the list takes it.
    for (const char* name : {"a.pdf", "b.epub", "Smith, John.pdf", "x.PDF", "y.epub", "z.Pdf", "Mixed Case.Pdf",
                             "w.txt", "c.pdf", "d.pdf", "e.pdf"})
        QVERIFY(writeFile(file(name), QByteArray("%PDF-1.4 ") + name));
}

// The page is a local variable of each test and is gone by now, so nothing still uses the folders.
void ComputerListTest::cleanup()
{
    computer.reset();
    work.reset();
}

void ComputerListTest::addingFiles_data()
{
    QTest::addColumn<QList<QStringList>>("dialogUses");  // the files chosen in each use of the dialog
    QTest::addColumn<QStringList>("listed");
    QTest::addColumn<QStringList>("names");

    QTest::newRow("one file") << QList<QStringList>{{"a.pdf"}} << QStringList{"a.pdf"} << QStringList{"a.pdf"};
    // The second use finds the path already listed and adds no row.
    QTest::newRow("same file twice") << QList<QStringList>{{"a.pdf"}, {"a.pdf"}} << QStringList{"a.pdf"}
                                     << QStringList{"a.pdf"};
    // The comma must not split the name, so the chosen paths cannot pass through a comma-separated
    // text.
    QTest::newRow("a comma in the name") << QList<QStringList>{{"Smith, John.pdf", "b.epub"}}
                                         << QStringList{"Smith, John.pdf", "b.epub"}
                                         << QStringList{"Smith, John.pdf", "b.epub"};
    // New files go behind the older ones and a repeated one keeps its place: a and b, then c, with
    // the second a dropped.
    QTest::newRow("two uses, one file again")
        << QList<QStringList>{{"a.pdf", "b.epub"}, {"c.pdf", "a.pdf"}} << QStringList{"a.pdf", "b.epub", "c.pdf"}
        << QStringList{"a.pdf", "b.epub", "c.pdf"};
    // One use of the dialog with nothing chosen, which addingFiles turns into a rejected dialog.
    QTest::newRow("dialog cancelled") << QList<QStringList>{{}} << QStringList() << QStringList();
}

void ComputerListTest::addingFiles()
{
    QFETCH(QList<QStringList>, dialogUses);
    QFETCH(QStringList, listed);
    QFETCH(QStringList, names);
    const auto page = makePage();

    for (const QStringList& chosen : dialogUses) {
        QStringList paths;
        for (const QString& name : chosen)
            paths << file(name);
        if (paths.isEmpty()) {
            answerNextDialog([](QWidget* dialog) { qobject_cast<QFileDialog*>(dialog)->reject(); });
            page->add_slot();
        } else {
            addThroughDialog(*page, paths);
        }
    }
    QStringList expected;
    for (const QString& name : listed)
        expected << file(name);
    QCOMPARE(listedPaths(*page), expected);
    QCOMPARE(columnTexts(pcTable(*page), 1), names);
    for (int row = 0; row < pcTable(*page)->rowCount(); ++row) {
        // A file is listed unchecked, whichever use of the dialog brought it.
        QCOMPARE(pcTable(*page)->item(row, 0)->checkState(), Qt::Unchecked);
        QCOMPARE(pcTable(*page)->item(row, 1)->toolTip(), expected[row]);
        // A row is at least 20 high and grows when its contents need more: a need of 17 gives 20,
        // a need of 26 gives 26.
        QCOMPARE(pcTable(*page)->rowHeight(row), qMax(20, neededRowHeight(*pcTable(*page), row)));
    }
    // The page's own count of rows must leave out repeated files and cancelled dialogs too.
    QCOMPARE(page->pcRowsShown, listed.size());
    QVERIFY(toDeviceDisabled(*page));
    // Nothing checked of nothing listed counts as all checked.
    QCOMPARE(page->findChild<QCheckBox*>("checkBox_pc")->isChecked(), listed.isEmpty());
}

// The dialog's first choice shows PDF and ePub files alike, and no empty choice follows the last.
void ComputerListTest::theDialogOffersPdfAndEpubFiles()
{
    // A folder apart from the class's computer folder, so that the dialog has just these three
    // files to show.
    QTemporaryDir folder;
    for (const char* name : {"a.pdf", "b.epub", "w.txt"})
        QVERIFY(writeFile(folder.filePath(name), "%PDF"));
    const auto page = makePage();
    // The dialog opens in this remembered folder, so it is set before add_slot.
    page->path.getPcFile = folder.path() + "/";
    QStringList choices;
    QStringList shown;
    // The two lists are filled by reference while the dialog is open and compared after add_slot
    // has returned.
    answerNextDialog([&](QWidget* dialog) {
        // "fileTypeCombo" and "treeView" are the object names inside Qt's own file dialog, so this
        // test needs that dialog and not the platform's native one.
        const QComboBox* types = dialog->findChild<QComboBox*>("fileTypeCombo");
        for (int i = 0; i < types->count(); ++i)
            choices << types->itemText(i);
        // The folder is read in the background; the view fills once it has been.
        const QTreeView* view = dialog->findChild<QTreeView*>("treeView");
        // Two rows are what the filter leaves of the three files; waiting for a third would only
        // run into the 10 second limit.
        QVERIFY(QTest::qWaitFor([view] { return view->model()->rowCount(view->rootIndex()) >= 2; }, 10000));
        for (int row = 0; row < view->model()->rowCount(view->rootIndex()); ++row)
            shown << view->model()->index(row, 0, view->rootIndex()).data().toString();
        // Closing the dialog is what lets add_slot return.
        qobject_cast<QFileDialog*>(dialog)->reject();
    });
    page->add_slot();
    QCOMPARE(choices, QStringList({"All Supported Formats (*.pdf *.epub)", "Adobe PDF File (*.pdf)", "ePub (*.epub)"}));
    // Sorted because the order in which the view lists the files is not under test.
    shown.sort();
    QCOMPARE(shown, QStringList({"a.pdf", "b.epub"}));
}

void ComputerListTest::addRemembersTheFolder()
{
    // The first line is the folder files are added from, the second is left for the other
    // direction. It is written before the page is built, because the page has read it by the time
    // makePage returns.
    QVERIFY(writeFile(work->file(".limad"), "/old/in/\n/old/out/\n"));
    const auto page = makePage();
    QCOMPARE(page->path.getPcFile, QString("/old/in/"));
    addThroughDialog(*page, {file("a.pdf")});
    QCOMPARE(page->path.getPcFile, computer->path() + "/");
    QFile limad(work->file(".limad"));
    QVERIFY(limad.open(QIODevice::ReadOnly));
    // Only the first line changes; the second must survive the rewrite of the file.
    QCOMPARE(limad.readAll(), (computer->path() + "/\n/old/out/\n").toUtf8());

    // A cancelled dialog leaves the remembered folders as they are.
    answerNextDialog([](QWidget* dialog) { qobject_cast<QFileDialog*>(dialog)->reject(); });
    page->add_slot();
    QCOMPARE(page->path.getPcFile, computer->path() + "/");
}

void ComputerListTest::droppedFiles_data()
{
    QTest::addColumn<QStringList>("dropped");  // file names; one starting "//" names the file with a doubled slash
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("message");  // the one message naming what was not added; empty: none

    QTest::newRow("upper-case PDF and lower-case ePub")
        << QStringList{"x.PDF", "y.epub"} << QStringList{"x.PDF", "y.epub"} << QString();
    // The extension is compared in any case, as the dialog compares it.
    QTest::newRow("mixed-case extension") << QStringList{"Mixed Case.Pdf", "w.txt"} << QStringList{"Mixed Case.Pdf"}
                                          << "1 of 2 files could not be added:\n\nw.txt (not a PDF or ePub file)";
    QTest::newRow("mixed") << QStringList{"z.Pdf", "a.pdf", "w.txt", "b.epub"}
                           << QStringList{"z.Pdf", "a.pdf", "b.epub"}
                           << "1 of 4 files could not be added:\n\nw.txt (not a PDF or ePub file)";
    // A repeated file is left out silently: it is in the list already, so it does not count as one
    // that could not be added.
    QTest::newRow("the same file twice") << QStringList{"a.pdf", "a.pdf"} << QStringList{"a.pdf"} << QString();
    QTest::newRow("a doubled slash") << QStringList{"//a.pdf", "a.pdf"} << QStringList{"a.pdf"} << QString();
    // What cannot be added keeps nothing after it out, wherever it lies in the drop.
    QTest::newRow("a folder first") << QStringList{"Folder Book.pdf", "a.pdf", "b.epub"}
                                    << QStringList{"a.pdf", "b.epub"}
                                    << "1 of 3 files could not be added:\n\nFolder Book.pdf (a folder)";
    QTest::newRow("a folder last") << QStringList{"a.pdf", "b.epub", "Folder Book.pdf"}
                                   << QStringList{"a.pdf", "b.epub"}
                                   << "1 of 3 files could not be added:\n\nFolder Book.pdf (a folder)";
    // One file for each reason. The folder has a book's extension and still is refused as a
    // folder, and gone.epub is never created. Three of the five dropped are refused, and the
    // message names them in drop order although accepted files lie between them.
    QTest::newRow("all kinds, named in drop order")
        << QStringList{"Folder Book.pdf", "w.txt", "Mixed Case.Pdf", "gone.epub", "a.pdf"}
        << QStringList{"Mixed Case.Pdf", "a.pdf"}
        << "3 of 5 files could not be added:\n\nFolder Book.pdf (a folder)\nw.txt (not a PDF or ePub file)\n"
           "gone.epub (not found)";
}

void ComputerListTest::droppedFiles()
{
    QFETCH(QStringList, dropped);
    QFETCH(QStringList, names);
    QFETCH(QString, message);
    QVERIFY(QDir().mkdir(file("Folder Book.pdf")));
    const auto page = makePage();
    page->show();
    QVERIFY(QTest::qWaitForWindowExposed(page.get()));

    QStringList paths;
    // Joined by hand so that extra slashes reach the page; file() would not do, because
    // QTemporaryDir::filePath refuses a name that starts with a slash. The page must bring such a
    // path to the same form as the plain one, or a file would be listed twice.
    for (const QString& name : dropped)
        paths << computer->path() + "/" + name;
    dropFiles(*page, paths);
    QStringList expected;
    for (const QString& name : names)
        expected << file(name);
    QCOMPARE(listedPaths(*page), expected);
    QCOMPARE(columnTexts(pcTable(*page), 1), names);

    const QList<QMessageBox*> boxes = page->findChildren<QMessageBox*>("notAddedBox");
    if (message.isEmpty()) {
        QVERIFY(boxes.isEmpty());
        return;
    }
    QCOMPARE(boxes.size(), 1);
    // The box is still open after dropFiles has returned, so it must be shown without blocking;
    // one that waited for its answer would hold the drop up.
    QVERIFY(boxes.first()->isVisible());
    QCOMPARE(boxes.first()->text(), message);
}

void ComputerListTest::checkOrderAndTheToDeviceButton()
{
    const auto page = makePage();
    dropFiles(*page, {file("a.pdf"), file("b.epub"), file("c.pdf"), file("d.pdf")});
    page->show();
    QVERIFY(QTest::qWaitForWindowExposed(page.get()));
    QTableWidget* table = pcTable(*page);
    // A real click in the middle of the check cell, where other tests set the item's check state
    // directly. The page is shown first so that the rows are laid out and the click lands on them.
    const auto click = [table](int row) {
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualItemRect(table->item(row, 0)).center());
    };
    const QCheckBox* box = page->findChild<QCheckBox*>("checkBox_pc");

    click(3);
    QVERIFY(toDeviceEnabled(*page));
    click(1);
    QCOMPARE(checkedPaths(*page), QStringList({file("d.pdf"), file("b.epub")}));
    // Unchecking the fourth row takes only its path out; the button stays enabled while one file
    // is left.
    click(3);
    QCOMPARE(checkedPaths(*page), QStringList{file("b.epub")});
    QVERIFY(toDeviceEnabled(*page));
    click(1);
    QCOMPARE(page->checkedPcCount, 0);
    QVERIFY(toDeviceDisabled(*page));

    // Every row checked by hand checks the all-rows box; unchecking one clears it.
    for (int row = 0; row < 4; ++row) {
        // Tested before each click, so the box must still be clear with three of the four rows
        // checked.
        QVERIFY(!box->isChecked());
        click(row);
    }
    QVERIFY(box->isChecked());
    click(2);
    QVERIFY(!box->isChecked());
    QCOMPARE(checkedPaths(*page), QStringList({file("a.pdf"), file("b.epub"), file("d.pdf")}));

    // The box, clicked, checks the rows not yet checked after those checked before.
    QTest::mouseClick(page->findChild<QCheckBox*>("checkBox_pc"), Qt::LeftButton);
    QCOMPARE(checkedPaths(*page), QStringList({file("a.pdf"), file("b.epub"), file("d.pdf"), file("c.pdf")}));
    QVERIFY(page->pcAllChecked);
}

void ComputerListTest::deleteRemovesTheCheckedRowsOnly()
{
    const auto page = makePage();
    const QStringList five{file("a.pdf"), file("b.epub"), file("c.pdf"), file("d.pdf"), file("e.pdf")};
    dropFiles(*page, five);
    // Checked in the order 3, 1, against the row order. Taking out row 1 first moves row 3 up to
    // 2, so the deletion must not go by row numbers that have become stale.
    page->pcCheckItems[3]->setCheckState(Qt::Checked);
    page->pcCheckItems[1]->setCheckState(Qt::Checked);
    QVERIFY(toDeviceEnabled(*page));

    menuEntry(*page, "Delete")->trigger();
    QCOMPARE(listedPaths(*page), QStringList({file("a.pdf"), file("c.pdf"), file("e.pdf")}));
    QCOMPARE(columnTexts(pcTable(*page), 1), QStringList({"a.pdf", "c.pdf", "e.pdf"}));
    for (int row = 0; row < 3; ++row)
        QCOMPARE(pcTable(*page)->item(row, 0)->checkState(), Qt::Unchecked);
    QCOMPARE(page->checkedPcCount, 0);
    QVERIFY(toDeviceDisabled(*page));
    QVERIFY(!page->findChild<QCheckBox*>("checkBox_pc")->isChecked());
    // Delete changes the list only; the files stay on the disk.
    for (const QString& path : five)
        QVERIFY2(QFile::exists(path), qPrintable(path));

    // The rows left behave as before: checking one follows into the checked files.
    page->pcCheckItems[2]->setCheckState(Qt::Checked);
    // Row 2 was c.pdf before the deletion and is e.pdf now, so pcCheckItems has to close up
    // together with the table and file_path.
    QCOMPARE(checkedPaths(*page), QStringList{file("e.pdf")});
}

void ComputerListTest::clearEmptiesTheList()
{
    const auto page = makePage();
    dropFiles(*page, {file("a.pdf"), file("b.epub")});
    // One row is checked so that Clear has checked files to forget as well as listed ones.
    page->pcCheckItems[0]->setCheckState(Qt::Checked);
    menuEntry(*page, "Clear")->trigger();
    QCOMPARE(page->pc_file_num, 0);
    QCOMPARE(page->checkedPcCount, 0);
    QCOMPARE(pcTable(*page)->rowCount(), 0);
    QVERIFY(toDeviceDisabled(*page));
    QVERIFY(QFile::exists(file("a.pdf")));

    // The list starts again from nothing.
    dropFiles(*page, {file("b.epub")});
    // b.epub was listed before Clear; that it can be added again shows that the test for repeated
    // files no longer knows the old paths.
    QCOMPARE(columnTexts(pcTable(*page), 1), QStringList{"b.epub"});
}

void ComputerListTest::selectAllAlternates()
{
    const auto page = makePage();
    dropFiles(*page, {file("a.pdf"), file("b.epub"), file("c.pdf")});
    page->pcCheckItems[1]->setCheckState(Qt::Checked);
    QAction* selectAll = menuEntry(*page, "Select All");
    selectAll->trigger();
    // b.epub was checked by itself first and keeps its place; the others follow in row order.
    QCOMPARE(checkedPaths(*page), QStringList({file("b.epub"), file("a.pdf"), file("c.pdf")}));
    QVERIFY(page->findChild<QCheckBox*>("checkBox_pc")->isChecked());
    QVERIFY(toDeviceEnabled(*page));
    // With every row checked the same entry unchecks them all.
    selectAll->trigger();
    QCOMPARE(page->checkedPcCount, 0);
    for (int row = 0; row < 3; ++row)
        QCOMPARE(pcTable(*page)->item(row, 0)->checkState(), Qt::Unchecked);
    QVERIFY(toDeviceDisabled(*page));
}

void ComputerListTest::sizesInKibibytes()
{
    QVERIFY(writeFile(file("s1023.pdf"), QByteArray(1023, 's')));
    QVERIFY(writeFile(file("s2048.pdf"), QByteArray(2048, 's')));
    QVERIFY(writeFile(file("big.pdf"), QByteArray(5 * 1024 * 1024 + 1, 's')));
    const auto page = makePage();
    dropFiles(*page, {file("s1023.pdf"), file("s2048.pdf"), file("big.pdf")});
    // Whole kibibytes, rounded down: 1023 / 1024 gives 0, 2048 / 1024 gives 2, and 5,242,881 /
    // 1024 gives 5120 with the one extra byte lost.
    QCOMPARE(columnTexts(pcTable(*page), 2), QStringList({"0KB", "2KB", "5120KB"}));
    // A file that goes after it was listed keeps its row and the size read then.
    QVERIFY(QFile::remove(file("s2048.pdf")));
    // Checking a row makes the page work on its list while one of the listed files is missing.
    page->pcCheckItems[0]->setCheckState(Qt::Checked);
    QCOMPARE(columnTexts(pcTable(*page), 2), QStringList({"0KB", "2KB", "5120KB"}));
}

// The list has no fixed end: 5,000 dropped files are all listed and all checked.
void ComputerListTest::theListHasNoFixedEnd()
{
    constexpr int kFiles = 5000;
    QStringList files;
    for (int i = 0; i < kFiles; ++i) {
        files << file(QString("book%1.pdf").arg(i));
        QVERIFY(writeFile(files.last(), "%PDF"));
    }
    const auto page = makePage();
    dropFiles(*page, files);
    QCOMPARE(page->pc_file_num, kFiles);
    QCOMPARE(pcTable(*page)->rowCount(), kFiles);
    QCOMPARE(listedPaths(*page), files);
    // No message box at all, so none of the files was refused.
    QCOMPARE(page->findChildren<QMessageBox*>().size(), 0);

    page->all_slot();
    QCOMPARE(checkedPaths(*page), files);
    QVERIFY(toDeviceEnabled(*page));
    // Delete takes the checked ones out, whichever rows they are.
    page->all_slot();
    // The last row, the first and one in the middle, checked out of order. Afterwards book1 comes
    // first and book4998 last, and 4997 rows are left.
    for (int row : {4999, 0, 2500})
        page->pcCheckItems[row]->setCheckState(Qt::Checked);
    menuEntry(*page, "Delete")->trigger();
    QCOMPARE(page->pc_file_num, kFiles - 3);
    QVERIFY(!listedPaths(*page).contains(file("book2500.pdf")));
    QCOMPARE(listedPaths(*page).first(), file("book1.pdf"));
    QCOMPARE(listedPaths(*page).last(), file("book4998.pdf"));
    QCOMPARE(pcTable(*page)->rowCount(), kFiles - 3);
}

void ComputerListTest::doubleClickOpensTheFile()
{
    UrlCatcher catcher;
    const auto page = makePage();
    // Quotes and spaces in the name show that the path reaches the opener whole, as one URL.
    QVERIFY(writeFile(file("My \"Quoted\" Book.pdf"), "%PDF"));
    dropFiles(*page, {file("a.pdf"), file("My \"Quoted\" Book.pdf")});
    page->show();
    QVERIFY(QTest::qWaitForWindowExposed(page.get()));
    QTableWidget* table = pcTable(*page);
    // QTest's double click brings no press of its own, and a view takes a double click only on the
    // cell pressed before it.
    const QPoint sizeCell = table->visualItemRect(table->item(1, 2)).center();
    // The click falls on the size column, so a double click opens the file from there and not just
    // from its name.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, sizeCell);
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, sizeCell);
    QCOMPARE(catcher.opened, QList<QUrl>{QUrl::fromLocalFile(file("My \"Quoted\" Book.pdf"))});
    QVERIFY(catcher.opened.first().isLocalFile());
}

QTEST_MAIN(ComputerListTest)
#include "computer_list_test.moc"
