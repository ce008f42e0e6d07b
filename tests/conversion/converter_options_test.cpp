// The panel's fields as converter option texts and values (fill_set), and the settings file za
// written by save_set and read back by get_set into a fresh panel.
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QTextEdit>

#include "conversion/setting.h"
#include "panel_fixture.h"

// Takes the settings panel through both directions of its data. fill_set turns the fields into an
// option text (set.ep), a value ended by a backtick (set.dat) and an argument list
// (optionArguments), which share one slot number; save_set writes the values to za, and get_set
// puts them back into the fields. Each test builds its own PanelFixture, and za has to be in place
// before get_set is called. Tests of a round trip destroy the first panel before a second one
// reads, so that nothing but the file can carry the settings over.
class ConverterOptionsTest : public QObject {
    Q_OBJECT

private slots:
    void optionTextsAndValues_data();
    void optionTextsAndValues();
    void textsLongerThanASlotAreCutAtACharacter();
    void savedSettingsComeBackInAFreshPanel();
    void savedValuesAppliedToTheFields_data();
    void savedValuesAppliedToTheFields();
    void typedBacktickComesBackAsTyped();
    void htmlLookingDescriptionStaysPlainText();
    void savedOriginalModeKeepsCustomChoices();
    void dateIsAlwaysToday();
};

namespace {

// The form filled in as a user would, every field changed from the form's own.
void fillForm(Setting& panel)
{
    // Blanks on both sides, because the option and the value treat them differently: the option
    // loses the trailing ones, the value keeps them all.
    field<QLineEdit>(panel, "lineEdit_title")->setText("  Sea Charts  ");
    field<QLineEdit>(panel, "lineEdit_author")->setText("Åsa Öberg");
    // A fixed date far from today. It can be checked in the slots and in za, but not after
    // get_set, which shows the current day.
    field<QDateEdit>(panel, "dateEdit_date")->setDate(QDate(2024, 3, 5));
    field<QComboBox>(panel, "comboBox_languge")->setCurrentText("German");
    field<QLineEdit>(panel, "lineEdit_subject")->setText("Art");
    field<QLineEdit>(panel, "lineEdit_identifier")->setText("ISBN 978-3-16");
    // The inner quotes go into the option text unescaped; the argument list holds the same text as
    // one argument, so there they split nothing.
    field<QLineEdit>(panel, "lineEdit_publisher")->setText("Quay \"Press\"");
    field<QTextEdit>(panel, "textEdit_description")->setPlainText("Line one\nLine two");
    // Six different numbers, so that two swapped spin boxes would show.
    // savedSettingsComeBackInAFreshPanel counts from 1 to 6 in this same order.
    field<QSpinBox>(panel, "spinBox_top")->setValue(1);
    field<QSpinBox>(panel, "spinBox_bottom")->setValue(2);
    field<QSpinBox>(panel, "spinBox_left")->setValue(3);
    field<QSpinBox>(panel, "spinBox_right")->setValue(4);
    field<QSpinBox>(panel, "spinBox_line_spacing")->setValue(5);
    field<QSpinBox>(panel, "spinBox_paragraph")->setValue(6);
    // Both boxes are the reverse of the form's own state, in which images are kept and links are
    // ignored.
    field<QCheckBox>(panel, "checkBox_ignor_images")->setChecked(true);
    field<QCheckBox>(panel, "checkBox_ignor_hyperlinks")->setChecked(false);
    // The colours are set in the panel's members, not through a field. QColor gives its name in
    // small letters, so #A0B0C0 is expected as #a0b0c0 further down.
    panel.backgroundColor = QColor("#102030");
    panel.textColor = QColor("#A0B0C0");
    field<QComboBox>(panel, "comboBox_font")->setCurrentText("12");
}

// Every text field left empty; the rest as the form has it.
void emptyForm(Setting& panel)
{
    for (const char* name :
         {"lineEdit_title", "lineEdit_author", "lineEdit_subject", "lineEdit_identifier", "lineEdit_publisher"})
        field<QLineEdit>(panel, name)->clear();
    field<QTextEdit>(panel, "textEdit_description")->clear();
}

// Each saved value ends with one backtick, so this count is the number of values in za.
int backticks(const QByteArray& bytes)
{
    return static_cast<int>(bytes.count('`'));
}

}  // namespace

void ConverterOptionsTest::optionTextsAndValues_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<int>("slot");
    QTest::addColumn<QByteArray>("option");
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QStringList>("arguments");

    // Puts the form's name before the label, as in "filled: title", so that rows of the two forms
    // for the same slot keep different names in the test output.
    const auto row = [](const char* form, const char* label, int slot, const char* option, const char* value,
                        const QStringList& arguments) {
        QTest::newRow(qPrintable(QString("%1: %2").arg(form, label)))
            << form << slot << QByteArray(option) << QByteArray(value) << arguments;
    };
    // A filled form: the title trimmed only in its option, the colours crossed between the tables.
    const auto filled = [&row](const char* label, int slot, const char* option, const char* value,
                               const QStringList& arguments) { row("filled", label, slot, option, value, arguments); };
    // Only the two blanks at the end are cut from the option and its argument; the two in front
    // stay.
    filled("title", 0, "-title \"  Sea Charts\" ", "  Sea Charts  `", {"-title", "  Sea Charts"});
    filled("author", 1, "-author \"Åsa Öberg\" ", "Åsa Öberg`", {"-author", "Åsa Öberg"});
    // Month, day, year without leading zeros: 5 March 2024 becomes 3-5-2024.
    filled("date", 2, "-date \"3-5-2024\" ", "3-5-2024`", {"-date", "3-5-2024"});
    filled("language", 3, "-language \"German\" ", "German`", {"-language", "German"});
    filled("subject", 4, "-subject \"Art\" ", "Art`", {"-subject", "Art"});
    filled("identifier", 5, "-identifier \"ISBN 978-3-16\" ", "ISBN 978-3-16`", {"-identifier", "ISBN 978-3-16"});
    filled("publisher", 6, "-publisher \"Quay \"Press\"\" ", "Quay \"Press\"`", {"-publisher", "Quay \"Press\""});
    filled("description", 7, "-description \"Line one\nLine two\"  ", "Line one\nLine two`",
           {"-description", "Line one\nLine two"});
    // Option texts are compared byte by byte, so their uneven blanks count: two before a margin's
    // number, two after the description's closing quote, none after the font size.
    filled("top", 8, "-mt  1 ", "1`", {"-mt", "1"});
    filled("bottom", 9, "-mb  2 ", "2`", {"-mb", "2"});
    filled("left", 10, "-ml  3 ", "3`", {"-ml", "3"});
    filled("right", 11, "-mr  4 ", "4`", {"-mr", "4"});
    filled("line spacing", 12, "-lspac  5 ", "5`", {"-lspac", "5"});
    filled("paragraph spacing", 13, "-pspac  6 ", "6`", {"-pspac", "6"});
    filled("images ignored", 14, "-igimages ", "-igimages`", {"-igimages"});
    // A ticked box stands as its own value; an unticked one, as in the next row, gives an empty
    // option, a lone backtick and no arguments at all.
    filled("links kept", 15, "", "`", {});
    // In slot 16 the option carries the text colour but the value carries the background colour;
    // slot 17 is the other way round. The za rows of savedValuesAppliedToTheFields_data therefore
    // put a background colour in 16 and a text colour in 17.
    filled("text colour", 16, "-tcolor \"#a0b0c0\" ", "#102030`", {"-tcolor", "#a0b0c0"});
    filled("background colour", 17, "-bcolor \"#102030\" ", "#a0b0c0`", {"-bcolor", "#102030"});
    filled("font size", 18, "-fontsize 12", "12`", {"-fontsize", "12"});

    // Empty text fields give lone backticks, so the page leaves their options out.
    const auto empty = [&row](const char* label, int slot, const char* option, const char* value,
                              const QStringList& arguments) { row("empty", label, slot, option, value, arguments); };
    empty("title", 0, "-title \"\" ", "`", {"-title", ""});
    empty("author", 1, "-author \"\" ", "`", {"-author", ""});
    // The form's own date shows here because get_set, which sets the current day, is not called in
    // this test.
    empty("date", 2, "-date \"11-11-2011\" ", "11-11-2011`", {"-date", "11-11-2011"});
    empty("language", 3, "-language \"English\" ", "English`", {"-language", "English"});
    empty("subject", 4, "-subject \"\" ", "`", {"-subject", ""});
    empty("identifier", 5, "-identifier \"\" ", "`", {"-identifier", ""});
    empty("publisher", 6, "-publisher \"\" ", "`", {"-publisher", ""});
    empty("description", 7, "-description \"\"  ", "`", {"-description", ""});
    empty("top", 8, "-mt  10 ", "10`", {"-mt", "10"});
    empty("paragraph spacing", 13, "-pspac  10 ", "10`", {"-pspac", "10"});
    empty("images kept", 14, "", "`", {});
    empty("links ignored", 15, "-iglinks ", "-iglinks`", {"-iglinks"});
    empty("text colour", 16, "-tcolor \"#000000\" ", "#ffff00`", {"-tcolor", "#000000"});
    empty("background colour", 17, "-bcolor \"#ffff00\" ", "#000000`", {"-bcolor", "#ffff00"});
    empty("font size", 18, "-fontsize 6", "6`", {"-fontsize", "6"});

    // Only the plain blank is trimmed; a title of blanks alone still has a value.
    QTest::newRow("tab before a trailing blank") << "tab title" << 0 << QByteArray("-title \"Tides\t\" ")
                                                 << QByteArray("Tides\t `") << QStringList{"-title", "Tides\t"};
    // The three typed blanks vanish from the option but remain in front of the value's backtick,
    // so the value is not a lone backtick.
    QTest::newRow("blanks only") << "blank title" << 0 << QByteArray("-title \"\" ") << QByteArray("   `")
                                 << QStringList{"-title", ""};
    // With no entry chosen the value is a lone backtick, while the option name still gets an empty
    // argument.
    QTest::newRow("no font size chosen") << "no font size" << 18 << QByteArray("-fontsize ") << QByteArray("`")
                                         << QStringList{"-fontsize", ""};
    // fill_set leaves a typed backtick as it is in the value slot. It has to be told apart from a
    // separator when za is written, which typedBacktickComesBackAsTyped checks.
    QTest::newRow("typed backtick") << "backtick title" << 0 << QByteArray("-title \"Tide`s End\" ")
                                    << QByteArray("Tide`s End`") << QStringList{"-title", "Tide`s End"};
}

// Each row gets a fresh panel, and the form's name picks how its fields are prepared. A row checks
// a single slot in its three shapes: option text, value and arguments.
void ConverterOptionsTest::optionTextsAndValues()
{
    QFETCH(QString, form);
    QFETCH(int, slot);
    QFETCH(QByteArray, option);
    QFETCH(QByteArray, value);
    QFETCH(QStringList, arguments);
    PanelFixture fixture;
    QVERIFY(fixture.isValid());
    const auto panel = fixture.makePanel();
    if (form == "filled")
        fillForm(*panel);
    else if (form == "empty")
        emptyForm(*panel);
    else if (form == "tab title")
        field<QLineEdit>(*panel, "lineEdit_title")->setText("Tides\t ");
    else if (form == "blank title")
        field<QLineEdit>(*panel, "lineEdit_title")->setText("   ");
    else if (form == "no font size")
        field<QComboBox>(*panel, "comboBox_font")->setCurrentIndex(-1);
    else if (form == "backtick title")
        field<QLineEdit>(*panel, "lineEdit_title")->setText("Tide`s End");

    // Every call rewrites the slots, whatever they held.
    copy_to_slot(panel->set.ep[slot], "stale option");
    store_value(panel->set.dat[slot], "stale value");
    panel->fill_set();
    QCOMPARE(slot_bytes(panel->set.ep[slot]), option);
    QCOMPARE(slot_bytes(panel->set.dat[slot]), value);
    QCOMPARE(panel->optionArguments[slot], arguments);
}

// The text is cut between characters. The option holds 14 bytes of -description, blank and quote
// plus 2040 * 2 = 4080 bytes of text, 4094 in all, and loses its closing quote. The value holds
// 2047 * 2 = 4094 bytes and still gets its backtick, without which it would run into the next
// value in za.
void ConverterOptionsTest::textsLongerThanASlotAreCutAtACharacter()
{
    PanelFixture fixture;
    QVERIFY(fixture.isValid());
    const auto panel = fixture.makePanel();
    // Two bytes a character: 6000 bytes, and an odd number of bytes left for the text in each slot.
    field<QTextEdit>(*panel, "textEdit_description")->setPlainText(QString(3000, QChar(0xE9)));
    panel->fill_set();
    const QByteArray option = slot_bytes(panel->set.ep[7]);
    const QByteArray value = slot_bytes(panel->set.dat[7]);
    QCOMPARE(option, "-description \"" + QString(2040, QChar(0xE9)).toUtf8());
    QCOMPARE(value, QString(2047, QChar(0xE9)).toUtf8() + '`');
    // A cut text must be followed by a zero byte as well, or a reader of the slot would run on
    // past it.
    QCOMPARE(panel->set.ep[7][option.size()], '\0');
    // The converter still gets the whole text.
    QCOMPARE(panel->optionArguments[7].last().size(), 3000);
}

// Saves a filled form, lets that panel go, reads the file into a second panel and saves once more.
// Comparing the two files at the end catches a value that is read into the right field but written
// back differently.
void ConverterOptionsTest::savedSettingsComeBackInAFreshPanel()
{
    PanelFixture fixture;
    QVERIFY(fixture.isValid());
    {
        const auto panel = fixture.makePanel();
        fillForm(*panel);
        // fillForm leaves both modes alone, so they are chosen here by clicks, as a user would
        // choose them.
        QTest::mouseClick(field<QRadioButton>(*panel, "radioButton_customize"), Qt::LeftButton);
        QTest::mouseClick(field<QRadioButton>(*panel, "radioButton_customizeFont"), Qt::LeftButton);
        panel->save_set();
    }
    // 23 values, each ended by a backtick, the last one the font mode.
    const QByteArray za = fixture.za();
    QCOMPARE(backticks(za), 23);
    QVERIFY(za.startsWith("  Sea Charts  `Åsa Öberg`3-5-2024`German`"));
    // Three backticks follow the 12: the first ends the font size in slot 18, the other two end
    // the empty slots 19 and 20. The modes in slots 21 and 22 close the file.
    QVERIFY(za.endsWith("`#102030`#a0b0c0`12```customizeColor`customizeFont`"));

    const auto panel = fixture.makePanel();
    panel->get_set();
    // The blanks at the end are back too, since za holds the value and not the trimmed option.
    QCOMPARE(field<QLineEdit>(*panel, "lineEdit_title")->text(), "  Sea Charts  ");
    QCOMPARE(field<QLineEdit>(*panel, "lineEdit_author")->text(), "Åsa Öberg");
    QCOMPARE(field<QComboBox>(*panel, "comboBox_languge")->currentText(), "German");
    QCOMPARE(field<QLineEdit>(*panel, "lineEdit_subject")->text(), "Art");
    QCOMPARE(field<QLineEdit>(*panel, "lineEdit_identifier")->text(), "ISBN 978-3-16");
    QCOMPARE(field<QLineEdit>(*panel, "lineEdit_publisher")->text(), "Quay \"Press\"");
    QCOMPARE(field<QTextEdit>(*panel, "textEdit_description")->toPlainText(), "Line one\nLine two");
    int expectedSpin = 1;
    for (const char* name : {"spinBox_top", "spinBox_bottom", "spinBox_left", "spinBox_right", "spinBox_line_spacing",
                             "spinBox_paragraph"})
        QCOMPARE(field<QSpinBox>(*panel, name)->value(), expectedSpin++);
    QVERIFY(field<QCheckBox>(*panel, "checkBox_ignor_images")->isChecked());
    QVERIFY(!field<QCheckBox>(*panel, "checkBox_ignor_hyperlinks")->isChecked());
    // A colour lives in two places, the panel's member and the field that previews it, and get_set
    // has to bring both up to date.
    QCOMPARE(panel->backgroundColor, QColor("#102030"));
    QCOMPARE(panel->textColor, QColor("#a0b0c0"));
    QCOMPARE(previewColor(*panel, "lineEdit_background_color"), QColor("#102030"));
    QCOMPARE(previewColor(*panel, "lineEdit_customize_color"), QColor("#a0b0c0"));
    QCOMPARE(field<QComboBox>(*panel, "comboBox_font")->currentText(), "12");

    // The saved custom modes, with the widgets they enable.
    QVERIFY(field<QRadioButton>(*panel, "radioButton_customize")->isChecked());
    QVERIFY(field<QRadioButton>(*panel, "radioButton_customizeFont")->isChecked());
    QVERIFY(!panel->useOriginalColor);
    QVERIFY(!panel->useOriginalFont);
    for (const char* name :
         {"lineEdit_customize_color", "lineEdit_customize_back", "pushButton_customize", "lineEdit_background_back",
          "lineEdit_background_color", "pushButton_background", "label_font", "comboBox_font"})
        QVERIFY2(field<QWidget>(*panel, name)->isEnabled(), name);
    // This panel has not called fill_set or save_set yet, so the mode texts in these slots come
    // from get_set itself.
    QCOMPARE(slot_bytes(panel->set.dat[kColorModeSlot]), "customizeColor`");
    QCOMPARE(slot_bytes(panel->set.dat[kFontModeSlot]), "customizeFont`");

    // Saving again writes the same values, the date of today aside.
    panel->save_set();
    // The date is the third value, index 2: 3-5-2024 in the first file, the current day in the
    // second. It is taken out of both before they are compared.
    QByteArrayList again = fixture.za().split('`');
    QByteArrayList first = za.split('`');
    again.removeAt(2);
    first.removeAt(2);
    QCOMPARE(again, first);
}

// The shown column is a text whose form depends on the field: "checked" or "unchecked" for a box,
// "entry of count" for a list, a colour's name for a preview, and the plain text or number
// otherwise.
void ConverterOptionsTest::savedValuesAppliedToTheFields_data()
{
    QTest::addColumn<QByteArray>("za");  // null: no file
    QTest::addColumn<QString>("fieldName");
    QTest::addColumn<QString>("shown");

    // First start: nothing but the two check boxes (both unchecked) and the date change.
    QTest::newRow("no file: hyperlinks") << QByteArray() << "checkBox_ignor_hyperlinks"
                                         << "unchecked";
    QTest::newRow("no file: images") << QByteArray() << "checkBox_ignor_images"
                                     << "unchecked";
    QTest::newRow("no file: title") << QByteArray() << "lineEdit_title"
                                    << "";
    QTest::newRow("no file: language") << QByteArray() << "comboBox_languge"
                                       << "English of 9";
    QTest::newRow("no file: top margin") << QByteArray() << "spinBox_top"
                                         << "10";
    QTest::newRow("no file: font size") << QByteArray() << "comboBox_font"
                                        << "6 of 13";

    // A saved language is chosen from the list, which keeps its items.
    QTest::newRow("language in the list") << zaOf(blankValues({{3, "German"}})) << "comboBox_languge"
                                          << "German of 9";
    // A language the list lacks is added to it and chosen, so the count grows from 9 to 10 and the
    // saved value is not lost.
    QTest::newRow("language not in the list") << zaOf(blankValues({{3, "Norwegian"}})) << "comboBox_languge"
                                              << "Norwegian of 10";
    QTest::newRow("English after German") << zaOf(blankValues({{3, "English"}})) << "comboBox_languge"
                                          << "English of 9";

    // The sizes behave unlike the languages: a size outside the list, such as 5 or 40, leaves
    // nothing chosen, and the count stays at 13.
    QTest::newRow("font size 12") << zaOf(blankValues({{18, "12"}})) << "comboBox_font"
                                  << "12 of 13";
    QTest::newRow("font size 18") << zaOf(blankValues({{18, "18"}})) << "comboBox_font"
                                  << "18 of 13";
    QTest::newRow("font size 40") << zaOf(blankValues({{18, "40"}})) << "comboBox_font"
                                  << " of 13";
    QTest::newRow("font size 5") << zaOf(blankValues({{18, "5"}})) << "comboBox_font"
                                 << " of 13";
    // The lowest 32-bit integer: working out a list index by subtracting from it would overflow.
    // It must end like any other size below the list.
    QTest::newRow("font size far below") << zaOf(blankValues({{18, "-2147483648"}})) << "comboBox_font"
                                         << " of 13";
    QTest::newRow("font size not a number") << zaOf(blankValues({{18, "large"}})) << "comboBox_font"
                                            << " of 13";

    // A text that is no number becomes 0; it does not leave the form's own 10 standing.
    QTest::newRow("margin not a number") << zaOf(blankValues({{8, "wide"}})) << "spinBox_top"
                                         << "0";
    // QSpinBox holds a value within its range, so 150 ends at the upper limit of 99.
    QTest::newRow("margin beyond the range") << zaOf(blankValues({{9, "150"}})) << "spinBox_bottom"
                                             << "99";

    QTest::newRow("background colour") << zaOf(blankValues({{16, "#12ab34"}})) << "lineEdit_background_color"
                                       << "#12ab34";
    // QColor also understands colour names, and the preview gives the colour back as #rrggbb.
    QTest::newRow("text colour by name") << zaOf(blankValues({{17, "red"}})) << "lineEdit_customize_color"
                                         << "#ff0000";
    // A name QColor does not know shows as black.
    QTest::newRow("no colour") << zaOf(blankValues({{16, "sea-ish"}})) << "lineEdit_background_color"
                               << "#000000";

    // The text up to the first zero byte; values beyond the thirtieth are let go.
    QTest::newRow("zero byte ends the text") << QByteArray("Kept`Author\0Lost`More`", 22) << "lineEdit_author"
                                             << "Author";
    QTest::newRow("more than 30 values") << zaOf(blankValues({{0, "Many"}}) + QStringList(20, "x")) << "lineEdit_title"
                                         << "Many";
    // A text without any separator counts as one value, the first, which is the title.
    QTest::newRow("no backtick at all") << QByteArray("Only a title") << "lineEdit_title"
                                        << "Only a title";
}

// The field's class decides how it is read. Colour previews are line edits too, so their branch
// has to come before the plain one, which would compare their text and not their colour.
void ConverterOptionsTest::savedValuesAppliedToTheFields()
{
    QFETCH(QByteArray, za);
    QFETCH(QString, fieldName);
    QFETCH(QString, shown);
    PanelFixture fixture;
    QVERIFY(fixture.isValid());
    // Null, not merely empty, means that no file is written, which is how the panel finds things
    // at a first start.
    if (!za.isNull())
        QVERIFY(fixture.writeZa(za));
    const auto panel = fixture.makePanel();
    panel->get_set();

    QWidget* widget = field<QWidget>(*panel, qPrintable(fieldName));
    if (auto* box = qobject_cast<QCheckBox*>(widget))
        QCOMPARE(box->isChecked() ? "checked" : "unchecked", shown);
    else if (auto* edit = qobject_cast<QLineEdit*>(widget); edit && fieldName.endsWith("_color"))
        QCOMPARE(previewColor(*panel, qPrintable(fieldName)).name(), shown);
    else if (auto* line = qobject_cast<QLineEdit*>(widget))
        QCOMPARE(line->text(), shown);
    else if (auto* list = qobject_cast<QComboBox*>(widget))
        QCOMPARE(QString("%1 of %2").arg(list->currentText()).arg(list->count()), shown);
    else if (auto* spin = qobject_cast<QSpinBox*>(widget))
        QCOMPARE(QString::number(spin->value()), shown);
    else
        QFAIL("no way to read the field");
}

// A backtick is za's separator: typed into the title, it comes back as typed and moves no later value.
void ConverterOptionsTest::typedBacktickComesBackAsTyped()
{
    PanelFixture fixture;
    QVERIFY(fixture.isValid());
    {
        const auto panel = fixture.makePanel();
        fillForm(*panel);
        // The keys are typed at the end of the title fillForm has set, hence the joined text
        // expected below.
        QTest::keyClicks(field<QLineEdit>(*panel, "lineEdit_title"), "`Tide`s` End");
        field<QTextEdit>(*panel, "textEdit_description")->setPlainText("`quoted`");
        panel->save_set();
    }
    // Five backticks were typed, three in the title and two in the description, yet the file holds
    // just the 23 that end its values.
    QCOMPARE(backticks(fixture.za()), 23);
    const auto panel = fixture.makePanel();
    panel->get_set();
    QCOMPARE(field<QLineEdit>(*panel, "lineEdit_title")->text(), "  Sea Charts  `Tide`s` End");
    QCOMPARE(field<QLineEdit>(*panel, "lineEdit_author")->text(), "Åsa Öberg");
    QCOMPARE(field<QTextEdit>(*panel, "textEdit_description")->toPlainText(), "`quoted`");
    // Margin and font size sit in slots 8 and 18, behind both fields with typed backticks, so a
    // value moved along by one would show here.
    QCOMPARE(field<QSpinBox>(*panel, "spinBox_top")->value(), 1);
    QCOMPARE(field<QComboBox>(*panel, "comboBox_font")->currentText(), "12");
}

// Restored as rich text, "<b>x</b>" would show a bold x and be saved as "x" next time.
void ConverterOptionsTest::htmlLookingDescriptionStaysPlainText()
{
    PanelFixture fixture;
    QVERIFY(fixture.isValid());
    QVERIFY(fixture.writeZa(zaOf(blankValues({{7, "<b>x</b> & <i>y</i>"}}))));
    const auto panel = fixture.makePanel();
    panel->get_set();
    QCOMPARE(field<QTextEdit>(*panel, "textEdit_description")->toPlainText(), "<b>x</b> & <i>y</i>");
    // Filling the slots again shows that the markup also survives the next save.
    panel->fill_set();
    QCOMPARE(slot_bytes(panel->set.dat[7]), "<b>x</b> & <i>y</i>`");
}

// Reopening the panel reads za again; a saved original mode resets no radio button.
void ConverterOptionsTest::savedOriginalModeKeepsCustomChoices()
{
    PanelFixture fixture;
    QVERIFY(fixture.isValid());
    // Slots 21 and 22 hold the colour mode and the font mode.
    QVERIFY(fixture.writeZa(zaOf(blankValues({{21, "originalColor"}, {22, "originalFont"}}))));
    const auto panel = fixture.makePanel();
    // The custom modes are chosen before za is read, so that get_set meets a panel already in use.
    QTest::mouseClick(field<QRadioButton>(*panel, "radioButton_customize"), Qt::LeftButton);
    QTest::mouseClick(field<QRadioButton>(*panel, "radioButton_customizeFont"), Qt::LeftButton);
    panel->get_set();
    QVERIFY(field<QRadioButton>(*panel, "radioButton_customize")->isChecked());
    QVERIFY(field<QRadioButton>(*panel, "radioButton_customizeFont")->isChecked());
    QVERIFY(!panel->useOriginalColor && !panel->useOriginalFont);
    QVERIFY(field<QWidget>(*panel, "pushButton_background")->isEnabled());
    // The slots do take over what the file says, so at this point they differ from the radio
    // buttons.
    QCOMPARE(slot_bytes(panel->set.dat[kColorModeSlot]), "originalColor`");
    QCOMPARE(slot_bytes(panel->set.dat[kFontModeSlot]), "originalFont`");
}

void ConverterOptionsTest::dateIsAlwaysToday()
{
    PanelFixture fixture;
    QVERIFY(fixture.isValid());
    QVERIFY(fixture.writeZa(zaOf(blankValues({{2, "1-2-2003"}}))));
    const auto panel = fixture.makePanel();
    // The day is taken before and after the call, so a run across midnight does not fail.
    const QDate before = QDate::currentDate();
    panel->get_set();
    const QDate after = QDate::currentDate();
    const QDate shown = field<QDateEdit>(*panel, "dateEdit_date")->date();
    QVERIFY(shown == before || shown == after);
    // The saved date is still read into values; it is the field that ignores it.
    QCOMPARE(panel->values[2], "1-2-2003");
}

QTEST_MAIN(ConverterOptionsTest)
#include "converter_options_test.moc"
