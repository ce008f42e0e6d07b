// The panel's controls: the colour and font-size modes, the colour dialogs, and the OK and Cancel
// picture buttons with their hover pictures.
#include <QApplication>
#include <QColorDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include "conversion/setting.h"
#include "panel_fixture.h"

// Drives a shown panel with simulated mouse events and checks the outcome in its fields, its
// widgets and za. Each test, and each row of a test with data, builds its own fixture and panel,
// so no mode, colour or file carries over to the next.
class SettingControlsTest : public QObject {
    Q_OBJECT

private slots:
    void modeButtons_data();
    void modeButtons();
    void colourDialogs_data();
    void colourDialogs();
    void pickedColourOutlivesTheOriginalMode();
    void okAndCancel_data();
    void okAndCancel();
    void okKeepsTheSavedCoverAndOutputFolder_data();
    void okKeepsTheSavedCoverAndOutputFolder();
    void hoverPictures();
};

namespace {

// Enabled together under the custom colours and disabled together under the original ones.
const QStringList kColourWidgets = {"lineEdit_customize_color", "lineEdit_customize_back",   "pushButton_customize",
                                    "lineEdit_background_back", "lineEdit_background_color", "pushButton_background"};
const QStringList kFontWidgets = {"label_font", "comboBox_font"};

// Points in panel coordinates, tied to the panel's fixed layout: moving the buttons means changing
// these and the edge points in okAndCancel_data. The third lies on neither button.
const QPoint kOnOk(663, 483);
const QPoint kOnCancel(733, 483);
const QPoint kElsewhere(600, 500);

// Answers the colour dialog the next click opens: notes the colour it starts on, then picks a colour
// or, given an invalid one, cancels.
class ColourDialogAnswer : public QObject {
public:
    // The tests read the answer right after the click, which returns once the dialog has closed.
    // The answer therefore has to come from a timer that fires while the dialog is open, and this
    // object has to exist before the click.
    explicit ColourDialogAnswer(const QColor& pick)
    {
        connect(&poll, &QTimer::timeout, this, [this, pick] {
            // Null while no modal widget is open or the open one is not a colour dialog; the timer
            // then tries again.
            auto* dialog = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
            if (dialog == nullptr)
                return;
            // One object answers one dialog: with the timer stopped, a second dialog would stay
            // open.
            poll.stop();
            // Read before the pick is set, which would replace the colour the dialog started on.
            startColour = dialog->currentColor();
            if (pick.isValid()) {
                dialog->setCurrentColor(pick);
                dialog->accept();
            } else {
                dialog->reject();
            }
        });
        poll.start(10);
    }
    QColor startColour;  // invalid until a dialog was answered

private:
    QTimer poll;
};

// Clicks the middle of the widget. A disabled widget does not react, so the mode that enables it
// has to be chosen first.
void click(Setting& panel, const QString& name)
{
    QTest::mouseClick(field<QWidget>(panel, qPrintable(name)), Qt::LeftButton);
}

// A press and a release as the window system delivers them: both to the widget under the press,
// which passes them on to the panel when it does not take them.
void pressAndRelease(Setting& panel, QPoint press, QPoint release)
{
    // Null where the point lies on the bare panel, with no child widget under it.
    QWidget* receiver = panel.childAt(press);
    if (receiver == nullptr)
        receiver = &panel;
    QTest::mousePress(receiver, Qt::LeftButton, {}, receiver->mapFrom(&panel, press));
    // The release goes to the pressed widget even when the point is outside it, so its position
    // may be beyond the widget's edges. From kOnOk to kElsewhere, the label sees the release 63 to
    // the left of the press and 17 below it.
    QTest::mouseRelease(receiver, Qt::LeftButton, {}, receiver->mapFrom(&panel, release));
}

}  // namespace

void SettingControlsTest::modeButtons_data()
{
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<bool>("originalColour");
    QTest::addColumn<bool>("originalFont");
    // Expected bytes of the mode slots, closing backtick included. A group that no click touched
    // expects an empty slot: "custom font size" has the original colours in force, yet nothing in
    // its colour slot.
    QTest::addColumn<QByteArray>("colourSlot");
    QTest::addColumn<QByteArray>("fontSlot");

    QTest::newRow("custom colours") << QStringList{"radioButton_customize"} << false << true
                                    << QByteArray("customizeColor`") << QByteArray();
    // The second click replaces the slot's value; the two are not strung together.
    QTest::newRow("back to the original colours") << QStringList{"radioButton_customize", "radioButton_original"}
                                                  << true << true << QByteArray("originalColor`") << QByteArray();
    // The chosen button still runs its action.
    QTest::newRow("original colours again")
        << QStringList{"radioButton_original"} << true << true << QByteArray("originalColor`") << QByteArray();
    QTest::newRow("custom font size") << QStringList{"radioButton_customizeFont"} << true << false << QByteArray()
                                      << QByteArray("customizeFont`");
    QTest::newRow("back to the original font size")
        << QStringList{"radioButton_customizeFont", "radioButton_originalFont"} << true << true << QByteArray()
        << QByteArray("originalFont`");
    // Colours and font size are separate groups: choosing in one leaves the other's choice
    // standing.
    QTest::newRow("both custom") << QStringList{"radioButton_customizeFont", "radioButton_customize"} << false << false
                                 << QByteArray("customizeColor`") << QByteArray("customizeFont`");
}

// Plays the clicks in order, then checks that the flag, the radio button, the enabled widgets and
// the stored slot of each group tell the same story.
void SettingControlsTest::modeButtons()
{
    QFETCH(QStringList, clicks);
    QFETCH(bool, originalColour);
    QFETCH(bool, originalFont);
    QFETCH(QByteArray, colourSlot);
    QFETCH(QByteArray, fontSlot);
    PanelFixture fixture;
    QVERIFY(fixture.isValid());
    const auto panel = fixture.makePanel();
    for (const QString& name : clicks)
        click(*panel, name);

    QCOMPARE(panel->useOriginalColor, originalColour);
    QCOMPARE(field<QRadioButton>(*panel, "radioButton_original")->isChecked(), originalColour);
    for (const QString& name : kColourWidgets)
        QVERIFY2(field<QWidget>(*panel, qPrintable(name))->isEnabled() == !originalColour, qPrintable(name));
    QCOMPARE(panel->useOriginalFont, originalFont);
    QCOMPARE(field<QRadioButton>(*panel, "radioButton_originalFont")->isChecked(), originalFont);
    for (const QString& name : kFontWidgets)
        QVERIFY2(field<QWidget>(*panel, qPrintable(name))->isEnabled() == !originalFont, qPrintable(name));
    QCOMPARE(slot_bytes(panel->set.dat[kColorModeSlot]), colourSlot);
    QCOMPARE(slot_bytes(panel->set.dat[kFontModeSlot]), fontSlot);
    // The modes leave the colours as they are.
    QCOMPARE(panel->backgroundColor, QColor(Qt::yellow));
    QCOMPARE(panel->textColor, QColor(Qt::black));
}

void SettingControlsTest::colourDialogs_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QColor>("pick");  // invalid: the dialog is cancelled
    // Both colours expected afterwards. A new panel has a yellow background and black text, so
    // those values in a row mean the colour did not change.
    QTest::addColumn<QColor>("background");
    QTest::addColumn<QColor>("text");

    // Each button sets its own colour alone: here the text stays black.
    QTest::newRow("background picked") << "pushButton_background" << QColor("#3366cc") << QColor("#3366cc")
                                       << QColor(Qt::black);
    QTest::newRow("background cancelled")
        << "pushButton_background" << QColor() << QColor(Qt::yellow) << QColor(Qt::black);
    QTest::newRow("text picked") << "pushButton_customize" << QColor("#884422") << QColor(Qt::yellow)
                                 << QColor("#884422");
    QTest::newRow("text cancelled") << "pushButton_customize" << QColor() << QColor(Qt::yellow) << QColor(Qt::black);
    // Picking white shows it is the dialog's answer that counts, not where it started.
    QTest::newRow("background picked white")
        << "pushButton_background" << QColor(Qt::white) << QColor(Qt::white) << QColor(Qt::black);
}

void SettingControlsTest::colourDialogs()
{
    QFETCH(QString, button);
    QFETCH(QColor, pick);
    QFETCH(QColor, background);
    QFETCH(QColor, text);
    PanelFixture fixture;
    QVERIFY(fixture.isValid());
    const auto panel = fixture.makePanel();
    // A new panel is in the original mode, where the colour buttons are disabled and would open no
    // dialog.
    click(*panel, "radioButton_customize");
    const ColourDialogAnswer answer(pick);
    click(*panel, button);

    // Whatever the current colour, the dialog starts on white.
    QCOMPARE(answer.startColour, QColor(Qt::white));
    QCOMPARE(panel->backgroundColor, background);
    QCOMPARE(panel->textColor, text);
    // previewColor gives an invalid colour when the palette's groups differ, so these two lines
    // also check that the preview looks the same active, inactive and disabled.
    QCOMPARE(previewColor(*panel, "lineEdit_background_color"), background);
    QCOMPARE(previewColor(*panel, "lineEdit_customize_color"), text);
}

// Picks a background, goes to the original colours and back, and expects the pick to survive in
// the field, the preview and the converter option.
void SettingControlsTest::pickedColourOutlivesTheOriginalMode()
{
    PanelFixture fixture;
    QVERIFY(fixture.isValid());
    const auto panel = fixture.makePanel();
    click(*panel, "radioButton_customize");
    {
        // The block ends the answerer with the pick, so it cannot answer a dialog that a later
        // mode click might open.
        const ColourDialogAnswer answer(QColor("#2a9d8f"));
        click(*panel, "pushButton_background");
        // Shows that a dialog did open and was answered.
        QVERIFY(answer.startColour.isValid());
    }
    click(*panel, "radioButton_original");
    // The preview field is disabled at this point and still has to show the pick.
    QCOMPARE(previewColor(*panel, "lineEdit_background_color"), QColor("#2a9d8f"));
    click(*panel, "radioButton_customize");
    // Returning to the custom mode brings back the earlier pick without asking again.
    QVERIFY(QApplication::activeModalWidget() == nullptr);
    QCOMPARE(panel->backgroundColor, QColor("#2a9d8f"));
    QCOMPARE(previewColor(*panel, "lineEdit_background_color"), QColor("#2a9d8f"));
    // fill_set turns the panel's state into the option texts in ep, so it has to run before entry
    // 17 is read. The text includes the quotes and a closing space.
    panel->fill_set();
    QCOMPARE(slot_bytes(panel->set.ep[17]), "-bcolor \"#2a9d8f\" ");
}

void SettingControlsTest::okAndCancel_data()
{
    QTest::addColumn<QPoint>("press");
    QTest::addColumn<QPoint>("release");
    // Whether the panel hides and emits table_show; OK and Cancel both do this, but of the two
    // just OK writes za.
    QTest::addColumn<bool>("closes");
    QTest::addColumn<bool>("saves");
    QTest::addColumn<QString>("pushedIn");  // the label left with its pressed margin

    QTest::newRow("OK") << kOnOk << kOnOk << true << true << "";
    QTest::newRow("Cancel") << kOnCancel << kOnCancel << true << false << "";
    // The column right of a label and the row below it count as on it.
    QTest::newRow("OK at its right edge") << QPoint(687, 483) << QPoint(687, 507) << true << true << "";
    // From here on press and release do not land on the same button, so the panel stays open and
    // za is not written.
    QTest::newRow("OK released outside") << kOnOk << kElsewhere << false << false << "OK";
    // The row with x 687 closes the panel, this one with 688 does not: the two pin down where OK
    // ends.
    QTest::newRow("OK released one column past it") << kOnOk << QPoint(688, 483) << false << false << "OK";
    QTest::newRow("OK released on Cancel") << kOnOk << kOnCancel << false << false << "OK";
    QTest::newRow("Cancel released on OK") << kOnCancel << kOnOk << false << false << "Cancel";
    // The press decides which button may answer, so a release on OK means nothing by itself and no
    // label is left pushed in.
    QTest::newRow("release on OK without a press on it") << kElsewhere << kOnOk << false << false << "";
}

void SettingControlsTest::okAndCancel()
{
    QFETCH(QPoint, press);
    QFETCH(QPoint, release);
    QFETCH(bool, closes);
    QFETCH(bool, saves);
    QFETCH(QString, pushedIn);
    PanelFixture fixture;
    QVERIFY(fixture.isValid());
    const auto panel = fixture.makePanel();
    // A title unlike the initial empty one tells saving and keeping apart from bringing back.
    field<QLineEdit>(*panel, "lineEdit_title")->setText("Typed before closing");
    // Connected before the press, or the signal would be missed.
    QSignalSpy closed(panel.get(), &Setting::table_show);

    pressAndRelease(*panel, press, release);
    QCOMPARE(closed.count(), closes ? 1 : 0);
    // The panel is hidden, not destroyed, so its fields can still be read below.
    QCOMPARE(panel->isHidden(), closes);
    // The fixture's folder starts without za, so a file found now was written by this press and
    // release.
    QCOMPARE(!fixture.za().isNull(), saves);
    if (saves)
        QVERIFY(fixture.za().startsWith("Typed before closing`"));
    // OK keeps what was typed; Cancel brings back what the panel held before, here nothing.
    const bool cancelled = closes && !saves;
    QCOMPARE(field<QLineEdit>(*panel, "lineEdit_title")->text(), cancelled ? "" : "Typed before closing");
    // A press left unanswered keeps its label pushed in until the pointer moves.
    QCOMPARE(field<QLabel>(*panel, "label_OK")->margin(), pushedIn == "OK" ? 4 : 2);
    QCOMPARE(field<QLabel>(*panel, "label_cancel")->margin(), pushedIn == "Cancel" ? 4 : 2);

    // A press is answered once: another release on the same place does nothing.
    QTest::mouseRelease(panel.get(), Qt::LeftButton, {}, release);
    // The spy counts from its creation, so a second answer would make 2 of the 1 in the rows that
    // closed.
    QCOMPARE(closed.count(), closes ? 1 : 0);
}

void SettingControlsTest::okKeepsTheSavedCoverAndOutputFolder_data()
{
    // Null and empty differ here: null skips the store and za keeps /covers/tide.png, while an
    // empty text is stored and has to replace it.
    QTest::addColumn<QString>("storedCover");  // stored by the home window's close button; null: nothing
    QTest::addColumn<QString>("savedCover");
    QTest::addColumn<QString>("savedOutput");

    QTest::newRow("nothing stored since the last read") << QString() << "/covers/tide.png"
                                                        << "/books/out/";
    QTest::newRow("a newer cover stored") << "/covers/new.png"
                                          << "/covers/new.png"
                                          << "/books/out/";
    QTest::newRow("a cover emptied since") << ""
                                           << ""
                                           << "/books/out/";
}

// A cover stored in the panel's set after za was read has to reach za on OK, and the output folder
// has to come through unchanged.
void SettingControlsTest::okKeepsTheSavedCoverAndOutputFolder()
{
    QFETCH(QString, storedCover);
    QFETCH(QString, savedCover);
    QFETCH(QString, savedOutput);
    PanelFixture fixture;
    QVERIFY(fixture.isValid());
    // Values 19 and 20 are the ones read back below through kCoverSlot and kOutputFolderSlot.
    QVERIFY(fixture.writeZa(zaOf(blankValues({{19, "/covers/tide.png"}, {20, "/books/out/"}}))));
    const auto panel = fixture.makePanel();
    // Comes before the store, since the case tested is a cover newer than the last read.
    panel->get_set();
    if (!storedCover.isNull())
        store_value(panel->set.dat[kCoverSlot], storedCover);

    pressAndRelease(*panel, kOnOk, kOnOk);
    const QList<QByteArray> sections = fixture.za().split('`');
    // Each of the 23 values ends with a backtick, so splitting leaves an empty 24th section after
    // the last one.
    QCOMPARE(sections.size(), 24);
    QCOMPARE(QString::fromUtf8(sections[kCoverSlot]), savedCover);
    QCOMPARE(QString::fromUtf8(sections[kOutputFolderSlot]), savedOutput);
}

// Follows the pointer over both buttons, first with no button held and then with the left one
// held. A label's margin tells its state: 0 under the pointer, 2 at rest, 4 pushed in.
void SettingControlsTest::hoverPictures()
{
    PanelFixture fixture;
    QVERIFY(fixture.isValid());
    const auto panel = fixture.makePanel();
    // The window has to be on screen before the pointer moves over it.
    QVERIFY(QTest::qWaitForWindowExposed(panel.get()));
    auto* ok = field<QLabel>(*panel, "label_OK");
    auto* cancel = field<QLabel>(*panel, "label_cancel");

    QTest::mouseMove(panel.get(), kOnOk);
    QVERIFY(showsPicture(ok, "OK_move.png"));
    QCOMPARE(ok->margin(), 0);
    QVERIFY(showsPicture(cancel, "cancel.png"));
    QCOMPARE(cancel->margin(), 2);

    // Goes straight from one button to the other, so a single move has to put OK back to rest and
    // light up Cancel.
    QTest::mouseMove(panel.get(), kOnCancel);
    QVERIFY(showsPicture(ok, "OK.png"));
    QCOMPARE(ok->margin(), 2);
    QVERIFY(showsPicture(cancel, "cancel_move.png"));
    QCOMPARE(cancel->margin(), 0);

    QTest::mouseMove(panel.get(), kElsewhere);
    QVERIFY(showsPicture(ok, "OK.png"));
    QVERIFY(showsPicture(cancel, "cancel.png"));

    // Held down on OK, the pointer keeps it pushed in; leaving it lets it out.
    QTest::mousePress(ok, Qt::LeftButton, {}, ok->mapFrom(panel.get(), kOnOk));
    // Three pixels further is still on OK. The moves go to the label because a pressed widget
    // keeps receiving the pointer until the release.
    QTest::mouseMove(ok, ok->mapFrom(panel.get(), kOnOk + QPoint(3, 3)));
    QCOMPARE(ok->margin(), 4);
    // The button is still held here; leaving the label is enough to bring its margin from 4 back
    // to 2.
    QTest::mouseMove(ok, ok->mapFrom(panel.get(), kElsewhere));
    QCOMPARE(ok->margin(), 2);
    QTest::mouseRelease(ok, Qt::LeftButton, {}, ok->mapFrom(panel.get(), kElsewhere));
    // The release came outside OK, so the press closes nothing.
    QVERIFY(panel->isVisible());
}

// Supplies main with the QApplication that widgets need. The moc file is included after it because
// the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(SettingControlsTest)
#include "setting_controls_test.moc"
