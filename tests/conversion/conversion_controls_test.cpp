// The conversion page's picture buttons: when each reacts, its looks, and its action: convert,
// merge, add, settings, back home, the output folder, the cover, the scroll arrows and thumb.
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QScrollBar>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <QTextEdit>

#include "common/program_files.h"
#include "conversion/setting.h"
#include "conversion/toepub.h"
#include "page_fixture.h"
#include "shell/home.h"

// Drives one conversion page per test through real mouse and key events and then looks at three
// things: the labels' pictures and margins, the page's own state, and the converter process. A
// test sets up a PageFixture first and builds the page from it, so the page is destroyed before
// the fixture it depends on. Handlers for dialogs, opened links and command lines are created
// before the event that needs them, because the event runs its whole effect before it returns.
// Margins tell the button states apart: for the convert label 2 is at rest and 0 is under the
// pointer, and the open-folder label goes to 4 while pressed.
class ConversionControlsTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup();
    void convertWithAnEmptyListDoesNothing();
    void releaseOutsideStartsNothing();
    void looksOfTheButtons();
    void whileConvertingOnlyCancelReacts();
    void showOutputFolder_data();
    void showOutputFolder();
    void chooseOutputFolder();
    void chooseCover();
    void cancelledCoverDialogKeepsTheCover();
    void settingsPanel();
    void cancelledPanelKeepsNoEdit();
    void backHome();
    void scrollArrows();
    void thumbDrag();
};

namespace {

// Whether the input-file button shows the cut of the page picture at this x.
bool showsAddCut(const ToePub& page, int x)
{
    // The picture holds the button's looks side by side, 95 pixels apart: x 0 at rest, 95 under
    // the pointer, 190 pressed, 285 while converting. The comparison goes through QImage because
    // it compares pixels, which QPixmap has no operator for.
    const QImage cut = QPixmap(pictureFolder() + "toepub_background.png").copy(x, 590, 95, 28).toImage();
    return field<QLabel>(page, "label_add")->pixmap().toImage() == cut;
}

// A page point away from the buttons under test. Releasing here ends a press without completing a
// click, and moving here ends a hover.
QPoint outside()
{
    return {200, 470};
}

// Counts from zero and pads to two digits, so a count of 20 gives doc00.txt to doc19.txt.
QStringList numberedNames(int count)
{
    QStringList names;
    for (int i = 0; i < count; ++i)
        names << QString("doc%1.txt").arg(i, 2, 10, QChar('0'));
    return names;
}

}  // namespace

// Qt Test calls this after every test function and data row, also after a failed check has left
// the function early. The variable belongs to the whole process, so without this a long delay
// would slow the converter runs of later tests.
void ConversionControlsTest::cleanup()
{
    qunsetenv("FOLIOMAKE_DELAY_MS");
}

void ConversionControlsTest::convertWithAnEmptyListDoesNothing()
{
    PageFixture fixture;
    QVERIFY(fixture.isValid());
    const auto page = fixture.makePage();
    QLabel* build = field<QLabel>(*page, "label_build");
    // This press goes to the label itself, in the label's own coordinates, while most other tests
    // send theirs to the page in page coordinates. The margin must stay at its resting 2.
    QTest::mousePress(build, Qt::LeftButton, {}, build->rect().center());
    QCOMPARE(build->margin(), 2);
    QTest::mouseRelease(build, Qt::LeftButton, {}, build->rect().center());
    click(*page, centreOf(*page, "label_merge"));
    // Hovering must not swap in the hover picture either: with nothing listed the convert button
    // keeps build_false.png.
    moveTo(*page, centreOf(*page, "label_build"));
    QVERIFY(page->idle);
    QCOMPARE(page->converterProcess->state(), QProcess::NotRunning);
    QVERIFY(showsPicture(build, "build_false.png"));
    QVERIFY(showsPicture(field<QLabel>(*page, "label_merge"), "merge_false.png"));
}

void ConversionControlsTest::releaseOutsideStartsNothing()
{
    PageFixture fixture;
    QVERIFY(fixture.isValid());
    const auto page = fixture.makePage();
    // With a document listed, convert has something to work on, so a run that fails to start is
    // due to the release point and not to an empty list.
    dropFiles(*page, {fixture.writeDocument("a.txt")});
    for (const char* button : {"label_build", "label_merge", "label_set", "label_back", "label_open", "label_down"}) {
        pressAndRelease(*page, centreOf(*page, button), outside());
        // The button name is passed as the failure text, since the loop would otherwise not tell
        // which button reacted.
        QVERIFY2(page->idle && page->converterProcess->state() == QProcess::NotRunning, button);
        // A visible page shows that the back button did not fire, and a hidden panel shows the
        // same for the settings button.
        QVERIFY2(page->isVisible() && page->setting->isHidden(), button);
    }
    // One pixel past the right edge still counts as on the button.
    QLabel* set = field<QLabel>(*page, "label_set");
    // QRect::right() is the left edge plus the width minus one: a label at x 630 that is 50 wide
    // has its right() at 679, and this release would go to 680.
    pressAndRelease(*page, centreOf(*page, "label_set"), QPoint(set->geometry().right() + 1, set->y() + 10));
    QVERIFY(page->setting->isVisible());
}

void ConversionControlsTest::looksOfTheButtons()
{
    PageFixture fixture;
    QVERIFY(fixture.isValid());
    const auto page = fixture.makePage();
    // The listed document switches convert from its disabled picture to build.png, without which
    // there is no hover look to check.
    dropFiles(*page, {fixture.writeDocument("a.txt")});
    QLabel* build = field<QLabel>(*page, "label_build");
    QLabel* open = field<QLabel>(*page, "label_open");

    moveTo(*page, centreOf(*page, "label_build"));
    QVERIFY(showsPicture(build, "build_move.png"));
    QCOMPARE(build->margin(), 0);
    // One move has two effects to check: the add button takes its hover cut, and the convert
    // button it came from falls back to its resting picture and margin.
    moveTo(*page, centreOf(*page, "label_add"));
    QVERIFY(showsAddCut(*page, 95));
    QVERIFY(showsPicture(build, "build.png"));
    QCOMPARE(build->margin(), 2);
    QTest::mousePress(page.get(), Qt::LeftButton, {}, centreOf(*page, "label_add"));
    QVERIFY(showsAddCut(*page, 190));
    // The release is outside so that the press shows its look without the button's action
    // following.
    QTest::mouseRelease(page.get(), Qt::LeftButton, {}, outside());
    moveTo(*page, outside());
    QVERIFY(showsAddCut(*page, 0));

    // A pressed button keeps the pushed-in margin under the pointer; "open" also its hover picture.
    QTest::mousePress(page.get(), Qt::LeftButton, {}, centreOf(*page, "label_open"));
    QCOMPARE(open->margin(), 4);
    // One pixel further is still on the button, so this is a move with the button held down. It
    // must not reset the margin to the hover value.
    moveTo(*page, centreOf(*page, "label_open") + QPoint(1, 0));
    QCOMPARE(open->margin(), 4);
    QVERIFY(showsPicture(open, "open_move.png"));
    // A release on the button would open the output folder, and no UrlCatcher is in place here to
    // take the link.
    QTest::mouseRelease(page.get(), Qt::LeftButton, {}, outside());
    moveTo(*page, outside());
    QVERIFY(showsPicture(open, "open.png"));
    QCOMPARE(open->margin(), 2);

    // Hovering the thumb changes the picture of a different label, the one named label_progress.
    moveTo(*page, centreOf(*page, "label_bar"));
    QVERIFY(showsPicture(field<QLabel>(*page, "label_progress"), "proc.jpg"));
}

void ConversionControlsTest::whileConvertingOnlyCancelReacts()
{
    PageFixture fixture;
    QVERIFY(fixture.isValid());
    const auto page = fixture.makePageListing({"a.txt"});
    // Set before the click, because the converter process takes its copy of the environment when
    // it starts. The delay keeps the run going for the rest of the test.
    qputenv("FOLIOMAKE_DELAY_MS", "60000");
    click(*page, centreOf(*page, "label_build"));
    QVERIFY(!page->idle);

    // Closes whatever dialog appears, so a button that wrongly reacts cannot block the test, and
    // records its title, so the empty list further down proves that none appeared.
    const ModalAnswer anyDialog([](QWidget* modal) { modal->close(); });
    for (const char* button : {"label_merge", "label_set", "label_add"}) {
        moveTo(*page, centreOf(*page, button));
        click(*page, centreOf(*page, button));
    }
    QVERIFY(anyDialog.titles.isEmpty());
    QVERIFY(page->setting->isHidden());
    QVERIFY(!page->mergeMode);
    QVERIFY(showsPicture(field<QLabel>(*page, "label_merge"), "merge_false.png"));
    QVERIFY(showsPicture(field<QLabel>(*page, "label_set"), "set_disable.png"));
    // The cut at 285 is the fourth and last of the looks, the one used during a run.
    QVERIFY(showsAddCut(*page, 285));
    // The runs take the inputs by their place in the list: the Delete key leaves it alone. A drop
    // adds to the end and keeps the busy pictures.
    fileTable(*page)->selectRow(0);
    // The row is selected first, so the key has something to delete and the unchanged count really
    // comes from the running conversion.
    QTest::keyClick(fileTable(*page), Qt::Key_Delete);
    QCOMPARE(page->file_num, 1);
    dropFiles(*page, {fixture.writeDocument("b.txt")});
    QCOMPARE(page->file_num, 2);
    QVERIFY(showsPicture(field<QLabel>(*page, "label_build"), "cancel.png"));
    QVERIFY(showsPicture(field<QLabel>(*page, "label_merge"), "merge_false.png"));
    // Only convert answers, as cancel.
    moveTo(*page, centreOf(*page, "label_build"));
    QVERIFY(showsPicture(field<QLabel>(*page, "label_build"), "cancel_move.png"));
    QCOMPARE(field<QLabel>(*page, "label_build")->toolTip(), QString("Cancel the conversion."));
}

void ConversionControlsTest::showOutputFolder_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<bool>("batchFirst");
    // A placeholder is needed because the data function runs before the test function, when there
    // is no fixture and so no documents folder to name.
    QTest::addColumn<QString>("opened");  // "<documents>" stands for the documents folder

    QTest::newRow("the field") << "/srv/my books" << false << "/srv/my books";
    // With nothing in the field, the button goes to where the last batch put its books, which is
    // the folder of the input document.
    QTest::newRow("empty field after a batch") << "" << true << "<documents>";
    QTest::newRow("empty field, no batch yet") << "" << false << QDir::homePath();
    QTest::newRow("a folder in the home folder") << "~/my books" << false << QDir::homePath() + "/my books";
    // Refused with a message: it would be taken from wherever the program was started.
    QTest::newRow("a relative path") << "my books" << false << "";
}

void ConversionControlsTest::showOutputFolder()
{
    // This local variable hides the helper template of the same name, which is why the calls below
    // are written with a leading `::`.
    QFETCH(QString, field);
    QFETCH(bool, batchFirst);
    QFETCH(QString, opened);
    PageFixture fixture;
    QVERIFY(fixture.isValid());
    const auto page = fixture.makePage();
    ::field<QLineEdit>(*page, "lineEdit_output")->setText(field);
    if (batchFirst) {
        dropFiles(*page, {fixture.writeDocument("a.txt")});
        // Started directly and waited for, so the batch is complete before the button is asked
        // where its output went.
        page->build();
        QVERIFY(waitUntilIdle(*page));
    }
    const UrlCatcher catcher;
    // Must exist before the click: a message box runs its own event loop inside the click, which
    // returns only after the box is closed.
    const ModalAnswer answer(pressButton(QMessageBox::Ok));
    click(*page, centreOf(*page, "label_open"));
    opened.replace("<documents>", fixture.documentsFolder());
    // An empty expectation means that no link may be opened at all, not that an empty one is. The
    // row with the relative path relies on this and expects the "warn" message in its place.
    QCOMPARE(catcher.opened, opened.isEmpty() ? QList<QUrl>() : QList<QUrl>{QUrl::fromLocalFile(opened)});
    QCOMPARE(answer.titles, opened.isEmpty() ? QStringList{"warn"} : QStringList());
    QCOMPARE(::field<QLabel>(*page, "label_open")->margin(), 2);
}

void ConversionControlsTest::chooseOutputFolder()
{
    PageFixture fixture;
    QVERIFY(fixture.isValid());
    const auto page = fixture.makePage();
    QLineEdit* output = field<QLineEdit>(*page, "lineEdit_output");
    const QString before = output->text();
    {
        // The first dialog is given no choice, which stands for cancelling it, and only reports
        // the folder it started in. The block ends this answer before the next one is set up.
        QString start;
        const ModalAnswer answer(chooseFile(QString(), &start));
        click(*page, centreOf(*page, "label_down"));
        QCOMPARE(answer.titles, QStringList{"Open Directory"});
        QCOMPARE(start, QDir::homePath());
        QCOMPARE(output->text(), before);
    }
    {
        const ModalAnswer answer(chooseFile(fixture.outputFolder()));
        click(*page, centreOf(*page, "label_down"));
    }
    QCOMPARE(output->text(), fixture.outputFolder());
    QString start;
    const ModalAnswer answer(chooseFile(QString(), &start));
    click(*page, centreOf(*page, "label_down"));
    // The chosen folder has become the starting point of the next dialog, in place of the home
    // folder.
    QCOMPARE(start, fixture.outputFolder());
    QCOMPARE(field<QLabel>(*page, "label_down")->margin(), 2);
}

void ConversionControlsTest::chooseCover()
{
    PageFixture fixture;
    QVERIFY(fixture.isValid());
    const auto page = fixture.makePage();
    const QString cover = fixture.documentsFolder() + "/covers/sea.png";
    // QFile::copy does not create missing folders, so the copy below would fail without this.
    QDir().mkpath(fixture.documentsFolder() + "/covers");
    // Any picture other than the default cover.png will do; with that one the check of the label
    // could pass without a change.
    QVERIFY(QFile::copy(pictureFolder() + "merge.png", cover));
    {
        const ModalAnswer answer(chooseFile(cover));
        QTest::mouseDClick(page.get(), Qt::LeftButton, {}, centreOf(*page, "label_cover"));
        QCOMPARE(answer.titles, QStringList{"open file"});
    }
    QCOMPARE(page->coverPath, cover);
    QVERIFY(showsPicture(field<QLabel>(*page, "label_cover"), "merge.png"));

    // Also while converting; the next run takes it.
    dropFiles(*page, {fixture.writeDocument("a.txt")});
    field<QLineEdit>(*page, "lineEdit_output")->setText(fixture.outputFolder());
    page->build();
    // QProcess keeps the arguments of its last start, so they can be read here whether or not the
    // run has already finished.
    QVERIFY(page->converterProcess->arguments().contains(cover));
    QVERIFY(waitUntilIdle(*page));
    QString start;
    // The dialog is cancelled again; only its starting folder matters, which is now the folder of
    // the chosen cover and not the home folder.
    const ModalAnswer answer(chooseFile(QString(), &start));
    QTest::mouseDClick(page.get(), Qt::LeftButton, {}, centreOf(*page, "label_cover"));
    QCOMPARE(start, fixture.documentsFolder() + "/covers");
}

void ConversionControlsTest::cancelledCoverDialogKeepsTheCover()
{
    PageFixture fixture;
    QVERIFY(fixture.isValid());
    const auto page = fixture.makePage();
    const QString cover = page->coverPath;
    {
        QString start;
        const ModalAnswer answer(chooseFile(QString(), &start));
        QTest::mouseDClick(page.get(), Qt::LeftButton, {}, centreOf(*page, "label_cover"));
        // The first dialog starts in the home folder although a default cover is already shown;
        // the second one below does not.
        QCOMPARE(start, QDir::homePath());
    }
    QCOMPARE(page->coverPath, cover);
    QVERIFY(showsPicture(field<QLabel>(*page, "label_cover"), "cover.png"));
    // The dialog now starts in the cover's folder.
    QString start;
    const ModalAnswer answer(chooseFile(QString(), &start));
    QTest::mouseDClick(page.get(), Qt::LeftButton, {}, centreOf(*page, "label_cover"));
    // pictureFolder() ends with a slash and the dialog's folder does not, so one is added for the
    // comparison.
    QCOMPARE(start + "/", pictureFolder());
}

void ConversionControlsTest::settingsPanel()
{
    PageFixture fixture;
    QVERIFY(fixture.isValid());
    const auto page = fixture.makePage();
    // Written after the page was built, so the author can reach the panel only if opening it reads
    // za again.
    QVERIFY(writeFile(fixture.workFile("za"), zaOf(blankValues({{1, "Ann Author"}}))));
    click(*page, centreOf(*page, "label_set"));
    QVERIFY(page->setting->isVisible());
    QVERIFY(fileTable(*page)->isHidden());
    // The panel shows what za holds now.
    QCOMPARE(field<QLineEdit>(*page->setting, "lineEdit_author")->text(), QString("Ann Author"));
    // A drop is ignored while the panel covers the table, and the same drop counts again once the
    // panel is closed.
    dropFiles(*page, {fixture.writeDocument("a.txt")});
    QCOMPARE(page->file_num, 0);

    QLabel* cancel = field<QLabel>(*page->setting, "label_cancel");
    // geometry() is in the coordinates of the label's parent, which fits events that are sent to
    // the panel itself.
    const QPoint onCancel = cancel->geometry().center();
    QTest::mousePress(page->setting, Qt::LeftButton, {}, onCancel);
    QTest::mouseRelease(page->setting, Qt::LeftButton, {}, onCancel);
    QVERIFY(page->setting->isHidden());
    QVERIFY(fileTable(*page)->isVisible());
    dropFiles(*page, {fixture.writeDocument("a.txt")});
    QCOMPARE(page->file_num, 1);
}

// Cancel brings back what the panel held when it opened: the next books, and the settings the home
// window's close button saves, are as if it had never been opened.
void ConversionControlsTest::cancelledPanelKeepsNoEdit()
{
    PageFixture fixture;
    QVERIFY(fixture.isValid());
    qunsetenv("QUAYLINK_ROOT");
    // The three saved values differ from an untouched panel, so a cancel that merely cleared the
    // fields would fail the checks below.
    QVERIFY(writeFile(fixture.workFile("za"), zaOf(blankValues({{0, "Saved title"}, {8, "12"}, {15, "-iglinks"}}))));
    const CommandLines commands;
    HOME home;
    home.show();
    ToePub& page = *home.findChild<ToePub*>();
    page.show();
    Setting& panel = *page.setting;
    dropFiles(page, {fixture.writeDocument("a.txt")});
    field<QLineEdit>(page, "lineEdit_output")->setText(fixture.outputFolder());

    click(page, centreOf(page, "label_set"));
    QVERIFY(panel.isVisible());
    QTest::keyClicks(field<QLineEdit>(panel, "lineEdit_title"), ", typed");
    QTest::keyClicks(field<QLineEdit>(panel, "lineEdit_author"), "Typed Author");
    QTest::keyClicks(field<QTextEdit>(panel, "textEdit_description"), "A typed description");
    field<QSpinBox>(panel, "spinBox_top")->setValue(40);
    field<QComboBox>(panel, "comboBox_languge")->setCurrentIndex(2);
    field<QComboBox>(panel, "comboBox_font")->setCurrentIndex(6);
    // The hyperlink box starts checked because of the saved -iglinks and the image box starts
    // unchecked, so these clicks test the way back from both directions.
    for (const char* name :
         {"checkBox_ignor_images", "checkBox_ignor_hyperlinks", "radioButton_customize", "radioButton_customizeFont"})
        QTest::mouseClick(field<QWidget>(panel, name), Qt::LeftButton);
    // Makes sure the clicks took effect; otherwise the checks after the cancel would compare
    // values that never changed.
    QVERIFY(!panel.useOriginalColor);
    const QPoint onCancel = field<QLabel>(panel, "label_cancel")->geometry().center();
    QTest::mousePress(&panel, Qt::LeftButton, {}, onCancel);
    QTest::mouseRelease(&panel, Qt::LeftButton, {}, onCancel);
    QVERIFY(panel.isHidden());

    QCOMPARE(field<QLineEdit>(panel, "lineEdit_title")->text(), QString("Saved title"));
    QCOMPARE(field<QLineEdit>(panel, "lineEdit_author")->text(), QString());
    QCOMPARE(field<QTextEdit>(panel, "textEdit_description")->toPlainText(), QString());
    QCOMPARE(field<QSpinBox>(panel, "spinBox_top")->value(), 12);
    QCOMPARE(field<QComboBox>(panel, "comboBox_languge")->currentText(), QString("English"));
    QCOMPARE(field<QComboBox>(panel, "comboBox_font")->currentIndex(), 0);
    QVERIFY(!field<QCheckBox>(panel, "checkBox_ignor_images")->isChecked());
    QVERIFY(field<QCheckBox>(panel, "checkBox_ignor_hyperlinks")->isChecked());
    QVERIFY(field<QRadioButton>(panel, "radioButton_original")->isChecked());
    QVERIFY(field<QRadioButton>(panel, "radioButton_originalFont")->isChecked());
    QVERIFY(panel.useOriginalColor);
    QVERIFY(panel.useOriginalFont);
    // The controls for a custom colour and font must follow the restored radio buttons, so they
    // are disabled again as well.
    QVERIFY(!field<QWidget>(panel, "pushButton_customize")->isEnabled());
    QVERIFY(!field<QWidget>(panel, "comboBox_font")->isEnabled());

    page.build();
    QVERIFY(waitUntilIdle(page));
    // value(0) gives an empty string when no run was recorded, so the checks below fail with a
    // message where an index would stop the program.
    const QString run = commands.converterRuns().value(0);
    // The options are matched as they stand in the command line, with two spaces after -mt. The
    // space after 12 keeps a value such as 120 from passing.
    for (const char* kept : {"-title \"Saved title\"", "-language \"English\"", "-mt  12 ", "-iglinks"})
        QVERIFY2(run.contains(kept), qPrintable(run));
    // The search is case-sensitive: "typed" finds the edited title and description, while "Typed
    // Author" would be caught by -author.
    for (const char* dropped : {"typed", "-author", "-description", "-igimages", "-tcolor", "-fontsize"})
        QVERIFY2(!run.contains(dropped), qPrintable(run));

    QTest::mouseClick(&home, Qt::LeftButton, {}, QPoint(790, 18));
    QVERIFY(!home.isVisible());
    // The fields of za are separated by backticks and split() keeps empty pieces, so an index here
    // is the field's place in the file.
    const QList<QByteArray> saved = fileBytes(fixture.workFile("za")).split('`');
    // Checked before the indexing below, which would run past the end of a shorter list.
    QCOMPARE(saved.size(), 24);
    QCOMPARE(saved[0], QByteArray("Saved title"));
    QCOMPARE(saved[1], QByteArray());
    QCOMPARE(saved[3], QByteArray("English"));
    QCOMPARE(saved[8], QByteArray("12"));
    QCOMPARE(saved[14], QByteArray());
    QCOMPARE(saved[15], QByteArray("-iglinks"));
    QCOMPARE(saved[21], QByteArray());
    QCOMPARE(saved[22], QByteArray());
}

void ConversionControlsTest::backHome()
{
    PageFixture fixture;
    QVERIFY(fixture.isValid());
    const auto page = fixture.makePage();
    // The spy has to be connected before the click, or it would miss the signal. One click must
    // give exactly one emission.
    QSignalSpy back(page.get(), &ToePub::transfer_show);
    click(*page, centreOf(*page, "label_back"));
    QCOMPARE(back.size(), 1);
    QVERIFY(page->isHidden());
}

void ConversionControlsTest::scrollArrows()
{
    PageFixture fixture;
    QVERIFY(fixture.isValid());
    const auto page = fixture.makePageListing(numberedNames(20));
    QScrollBar* scrollBar = field<QScrollBar>(*page, "verticalScrollBar");
    // The range is set once the table has laid out its rows, so the macro keeps processing events
    // until it fits: 20 rows with 14 in view leave 6 steps.
    QTRY_COMPARE(scrollBar->maximum(), 6);
    click(*page, centreOf(*page, "label_down_2"));
    click(*page, centreOf(*page, "label_down_2"));
    QCOMPARE(scrollBar->value(), 2);
    // rowAt(0) is the row at the top edge of the view, which shows that the table itself moved and
    // not just the scroll bar's value.
    QCOMPARE(fileTable(*page)->rowAt(0), 2);
    click(*page, centreOf(*page, "label_up"));
    QCOMPARE(scrollBar->value(), 1);
}

void ConversionControlsTest::thumbDrag()
{
    PageFixture fixture;
    QVERIFY(fixture.isValid());
    const auto page = fixture.makePageListing(numberedNames(28));
    QScrollBar* scrollBar = field<QScrollBar>(*page, "verticalScrollBar");
    QTRY_COMPARE(scrollBar->maximum(), 14);
    QLabel* thumb = field<QLabel>(*page, "label_bar");
    // The track runs from y 83 over 250 pixels to 333. With 14 of 28 rows in view the thumb takes
    // half of it, 125 pixels.
    QCOMPARE(thumb->geometry(), QRect(752, 83, 16, 125));

    QTest::mousePress(page.get(), Qt::LeftButton, {}, QPoint(760, 90));
    QCOMPARE(thumb->margin(), 1);
    // Down by 60 of the track's 250 pixels: 6 of 28 rows, and the thumb at that row.
    QTest::mouseMove(page.get(), QPoint(760, 150));
    // 60 / 250 * 28 is 6.72, cut down to row 6. The thumb then sits at 83 + 6 * 250 / 28, which is
    // 136.57 and is cut down to 136.
    QCOMPARE(scrollBar->value(), 6);
    QCOMPARE(thumb->y(), 136);
    // Far down: the thumb stops with its bottom at the track's end, the table at its last rows.
    QTest::mouseMove(page.get(), QPoint(760, 500));
    // The last position is row 14, which puts the thumb at 83 + 125 = 208 and its bottom at 208 +
    // 125 = 333.
    QCOMPARE(scrollBar->value(), 14);
    QCOMPARE(thumb->y() + thumb->height(), 333);
    QTest::mouseMove(page.get(), QPoint(760, 560));
    QCOMPARE(thumb->y() + thumb->height(), 333);
    // Far up, and further up at the top: the thumb stays at the track's start.
    QTest::mouseMove(page.get(), QPoint(760, 0));
    QCOMPARE(scrollBar->value(), 0);
    QCOMPARE(thumb->y(), 83);
    // A point above the page is possible because the event is sent straight to the page, as
    // happens when a held mouse button is dragged out of a window.
    QTest::mouseMove(page.get(), QPoint(760, -40));
    QCOMPARE(scrollBar->value(), 0);
    QCOMPARE(thumb->y(), 83);
    QTest::mouseRelease(page.get(), Qt::LeftButton, {}, QPoint(760, -40));
    QCOMPARE(thumb->margin(), 0);
    // Moves without a press leave the table alone.
    moveTo(*page, QPoint(760, 300));
    QCOMPARE(scrollBar->value(), 0);
}

QTEST_MAIN(ConversionControlsTest)
#include "conversion_controls_test.moc"
