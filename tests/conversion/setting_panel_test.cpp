// The settings panel as built: its form, its first state, its background, and the conversion page
// that owns it.
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

#include "conversion/setting.h"
#include "conversion/toepub.h"
#include "panel_fixture.h"

// Every slot builds a PanelFixture of its own and stops at once if it is not valid, so no test
// sees another's settings file or panel. All but the last take a bare panel from makePanel(); the
// last builds the ToePub page and looks at the panel inside it. Fields are reached by object name
// through field<T>(), which is why the first test pins the names that the others rely on.
class SettingPanelTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs the private slots in the order they are declared here.
    void formObjectsInCreationOrder();
    void formChoicesAfterSetup();
    void spinBoxesKeepToTheirStandardRange();
    void firstStateAfterConstruction();
    void backgroundIsTheTopLeftOfItsPictureStretched();
    void conversionPageOwnsAHiddenPanelWithTheSavedSettings();
};

namespace {

// The form's objects, a parent before its children, siblings in creation order.
void collectFormObjects(const QObject* parent, QStringList& names)
{
    // The walk is depth first and writes a name before going below it, so the flat list shows both
    // nesting and sibling order. Qt also moves a child within children() when it is raised or
    // lowered, so a change of stacking shows up here too.
    for (const QObject* child : parent->children()) {
        // Skipping happens before the recursion, so everything below a skipped object is left out
        // as well. This keeps out the parts Qt builds into its own widgets, such as the line edit
        // qt_spinbox_lineedit inside a spin box, which are no part of the form.
        if (child->objectName().isEmpty() || child->objectName().startsWith("qt_"))
            continue;
        names << child->objectName();
        collectFormObjects(child, names);
    }
}

QStringList itemTexts(const QComboBox* box)
{
    // Texts are gathered by index, so comparing the list checks the number and order of the
    // choices as well as their wording.
    QStringList texts;
    for (int i = 0; i < box->count(); ++i)
        texts << box->itemText(i);
    return texts;
}

}  // namespace

// The names are what the panel's slots connect by and what its operations reach the fields by.
void SettingPanelTest::formObjectsInCreationOrder()
{
    PanelFixture fixture;
    QVERIFY(fixture.isValid());
    // Declared after the fixture, so the panel is destroyed before it.
    const auto panel = fixture.makePanel();
    QCOMPARE(panel->objectName(), "Setting");
    QCOMPARE(panel->size(), QSize(833, 540));
    QStringList names;
    collectFormObjects(panel.get(), names);
    // Layouts are listed like widgets because they are QObjects too. A widget placed in a layout
    // is a child of the layout's widget, not of the layout, which is why label_title comes after
    // gridLayout as its sibling. Spellings such as comboBox_languge must match letter for letter,
    // since look-up is by exact string.
    const QStringList expected{"layoutWidget",
                               "gridLayout",
                               "label_title",
                               "label_author",
                               "lineEdit_author",
                               "label_date",
                               "label_language",
                               "comboBox_languge",
                               "label_subject",
                               "label_identifier",
                               "lineEdit_identifier",
                               "label_publisher",
                               "lineEdit_publisher",
                               "lineEdit_subject",
                               "dateEdit_date",
                               "lineEdit_title",
                               "textEdit_description",
                               "label_description",
                               "widget",
                               "widget_font",
                               "comboBox_font",
                               "label_4",
                               "label_font",
                               "label_bookinfo_test",
                               "layoutWidget1",
                               "verticalLayout_2",
                               "radioButton_originalFont",
                               "radioButton_customizeFont",
                               "widget_spacing",
                               "label_3",
                               "label_6",
                               "label_7",
                               "layoutWidget2",
                               "gridLayout_5",
                               "label_line_spacing",
                               "spinBox_line_spacing",
                               "label_paragraph",
                               "spinBox_paragraph",
                               "widget_margin",
                               "label_2",
                               "layoutWidget3",
                               "gridLayout_2",
                               "label_left",
                               "spinBox_left",
                               "label_right",
                               "spinBox_right",
                               "layoutWidget4",
                               "gridLayout_3",
                               "label_top",
                               "spinBox_top",
                               "label_bottom",
                               "spinBox_bottom",
                               "widget_image",
                               "checkBox_ignor_images",
                               "checkBox_ignor_hyperlinks",
                               "widget_color",
                               "lineEdit_background_back",
                               "pushButton_background",
                               "lineEdit_background_color",
                               "lineEdit_customize_back",
                               "lineEdit_customize_color",
                               "pushButton_customize",
                               "label_text_color",
                               "layoutWidget5",
                               "verticalLayout",
                               "radioButton_original",
                               "radioButton_customize",
                               "label",
                               "label_background_color",
                               "label_8",
                               "label_9",
                               "label_10",
                               "label_11",
                               "label_12",
                               "label_13",
                               "label_layout_test",
                               "label_OK",
                               "label_cancel",
                               "label_5"};
    // The panel's own name is not in the list, as the walk starts with its children. On a mismatch
    // QCOMPARE names the first index that differs, which points to the object that was added, lost
    // or moved.
    QCOMPARE(names, expected);
    // Both labels are 47 by 47 on one row. The first ends at x = 687, 23 pixels before the second
    // starts at 710, and the second ends at 757, within the panel's 833.
    QCOMPARE(field<QLabel>(*panel, "label_OK")->geometry(), QRect(640, 460, 47, 47));
    QCOMPARE(field<QLabel>(*panel, "label_cancel")->geometry(), QRect(710, 460, 47, 47));
}

void SettingPanelTest::formChoicesAfterSetup()
{
    PanelFixture fixture;
    QVERIFY(fixture.isValid());
    const auto panel = fixture.makePanel();
    const auto* language = field<QComboBox>(*panel, "comboBox_languge");
    QCOMPARE(itemTexts(language), QStringList({"English", "French", "German", "Italian", "Portuguese", "Spanish",
                                               "Korean", "Japanese", "Chinese"}));
    // A combo box that was empty makes its first item the current one, so the order of the items
    // also decides the initial choice.
    QCOMPARE(language->currentText(), "English");
    const auto* fontSize = field<QComboBox>(*panel, "comboBox_font");
    QCOMPARE(itemTexts(fontSize),
             QStringList({"6", "7", "8", "9", "10", "11", "12", "13", "14", "15", "16", "17", "18"}));
    QCOMPARE(fontSize->currentText(), "6");

    // Qt keeps radio buttons exclusive only within one group. That both "original" buttons are
    // checked at the same time shows that colour and font are two separate groups; in a single
    // group, checking one would clear the other.
    QVERIFY(field<QRadioButton>(*panel, "radioButton_original")->isChecked());
    QVERIFY(!field<QRadioButton>(*panel, "radioButton_customize")->isChecked());
    QVERIFY(field<QRadioButton>(*panel, "radioButton_originalFont")->isChecked());
    QVERIFY(!field<QRadioButton>(*panel, "radioButton_customizeFont")->isChecked());
    QVERIFY(field<QCheckBox>(*panel, "checkBox_ignor_hyperlinks")->isChecked());
    QVERIFY(!field<QCheckBox>(*panel, "checkBox_ignor_images")->isChecked());

    const auto* date = field<QDateEdit>(*panel, "dateEdit_date");
    // Month and day are both 11 in the initial date, so the text alone could not tell which comes
    // first; the format is therefore compared by itself.
    QCOMPARE(date->displayFormat(), "M-d-yyyy");
    QCOMPARE(date->date(), QDate(2011, 11, 11));
    QCOMPARE(date->text(), "11-11-2011");
    QVERIFY(date->calendarPopup());
    QCOMPARE(field<QLineEdit>(*panel, "lineEdit_title")->text(), "");
    QCOMPARE(field<QLineEdit>(*panel, "lineEdit_title")->toolTip(), "Input book title");
}

// Whatever the tool tips say ("10-40", "0-100"), every spin box holds 0 to 99.
void SettingPanelTest::spinBoxesKeepToTheirStandardRange()
{
    PanelFixture fixture;
    QVERIFY(fixture.isValid());
    const auto panel = fixture.makePanel();
    for (const char* name : {"spinBox_left", "spinBox_right", "spinBox_top", "spinBox_bottom", "spinBox_line_spacing",
                             "spinBox_paragraph"}) {
        auto* spin = field<QSpinBox>(*panel, name);
        // The starting value has to be read before the calls below change it. Passing the name
        // makes a failure say which box it was.
        QVERIFY2(spin->value() == 10, name);
        // QSpinBox pulls a value outside its range to the nearest end instead of refusing it: 100
        // becomes 99 and -1 becomes 0. Going one step past each end therefore finds the limits.
        spin->setValue(100);
        QVERIFY2(spin->value() == 99, name);
        spin->setValue(-1);
        QVERIFY2(spin->value() == 0, name);
    }
}

void SettingPanelTest::firstStateAfterConstruction()
{
    PanelFixture fixture;
    QVERIFY(fixture.isValid());
    // The default locale belongs to the whole process. Setting it to German first means that the
    // English found below can only come from building the panel, even on a desktop that is English
    // already.
    QLocale::setDefault(QLocale::German);
    const auto panel = fixture.makePanel();
    QCOMPARE(QLocale().language(), QLocale::English);

    QVERIFY(panel->useOriginalColor);
    QVERIFY(panel->useOriginalFont);
    // With the original colours and font in use, the fields for choosing others are disabled: two
    // line edits and a button for each colour, and the size box with its label.
    for (const char* name :
         {"lineEdit_customize_color", "lineEdit_customize_back", "pushButton_customize", "lineEdit_background_back",
          "lineEdit_background_color", "pushButton_background", "label_font", "comboBox_font"})
        QVERIFY2(!field<QWidget>(*panel, name)->isEnabled(), name);
    QCOMPARE(panel->backgroundColor, QColor(255, 255, 0));
    QCOMPARE(panel->textColor, QColor(Qt::black));
    // lineEdit_background_color previews the background and lineEdit_customize_color the text.
    // Previews and members are checked apart because a change to one alone would leave the panel
    // showing a colour it does not hold.
    QCOMPARE(previewColor(*panel, "lineEdit_background_color"), QColor(255, 255, 0));
    QCOMPARE(previewColor(*panel, "lineEdit_customize_color"), QColor(Qt::black));

    // The panel picture shows through the fields.
    for (const char* name : {"lineEdit_author", "lineEdit_title", "lineEdit_subject", "lineEdit_identifier",
                             "lineEdit_publisher", "lineEdit_customize_back", "lineEdit_background_back",
                             "dateEdit_date", "textEdit_description", "spinBox_left", "spinBox_right", "spinBox_top",
                             "spinBox_bottom", "spinBox_line_spacing", "spinBox_paragraph"})
        QVERIFY2(field<QWidget>(*panel, name)->palette().color(QPalette::Base).alpha() == 0, name);

    QVERIFY(showsPicture(field<QLabel>(*panel, "label_OK"), "OK.png"));
    QVERIFY(showsPicture(field<QLabel>(*panel, "label_cancel"), "cancel.png"));
    QCOMPARE(field<QLabel>(*panel, "label_OK")->margin(), 2);
    // Without mouse tracking Qt sends a widget move events only while a button is held down.
    QVERIFY(panel->hasMouseTracking());

    // Both tables in set and the values list must start out empty; they are separate stores, so
    // each is checked.
    for (int k = 0; k < kSlotCount; ++k)
        QVERIFY(slot_bytes(panel->set.ep[k]).isEmpty() && slot_bytes(panel->set.dat[k]).isEmpty());
    for (const QString& value : panel->values)
        QVERIFY(value.isEmpty());
    // Building the panel reads and writes nothing.
    QVERIFY(fixture.za().isNull());
}

void SettingPanelTest::backgroundIsTheTopLeftOfItsPictureStretched()
{
    PanelFixture fixture;
    QVERIFY(fixture.isValid());
    const auto panel = fixture.makePanel();
    // The picture is looked for beside the test program, so the myimage folder has to be there.
    // The null check comes first because pixels of an image that failed to load would prove
    // nothing.
    const QImage picture(QString(QCoreApplication::applicationDirPath() + "/myimage/setting.png"));
    QVERIFY(!picture.isNull());
    // grab() draws the child widgets too, so a point under a field would give the field's colour
    // and not the background's.
    const QImage shown = panel->grab().toImage();
    // Points clear of every field, on the page and on a card; the panel shows (x, y) of itself from
    // (x·620/833, y·470/540) of the picture.
    for (const QPoint& point :
         {QPoint(450, 200), QPoint(800, 300), QPoint(100, 530), QPoint(200, 500), QPoint(752, 380)}) {
        // Multiplying before dividing matters in whole numbers, as 620 / 833 alone would be 0. The
        // point (450, 200) gives 279000 / 833 = 334 and 94000 / 540 = 174, both rounded down.
        const QPoint source(point.x() * 620 / 833, point.y() * 470 / 540);
        QCOMPARE(shown.pixelColor(point), picture.pixelColor(source));
    }
}

void SettingPanelTest::conversionPageOwnsAHiddenPanelWithTheSavedSettings()
{
    PanelFixture fixture;
    QVERIFY(fixture.isValid());
    // The file has to be in place before the page is built, because the saved values are expected
    // right after construction, with no further call.
    QVERIFY(fixture.writeZa(zaOf(blankValues({{0, "Harbour Tales"}, {19, "/covers/tide.png"}}))));
    ToePub page;
    QVERIFY(page.setting != nullptr);
    // Being the parent, the page also deletes the panel, so the test must not.
    QCOMPARE(page.setting->parentWidget(), &page);
    QVERIFY(page.setting->isHidden());
    QCOMPARE(page.setting->pos(), QPoint(-3, -9));
    // Slot 0 comes back in the title field, while slot 19 is checked in the panel's values table.
    QCOMPARE(field<QLineEdit>(*page.setting, "lineEdit_title")->text(), "Harbour Tales");
    QCOMPARE(page.setting->values[19], "/covers/tide.png");
}

// The macro supplies main() with the application object that widgets need. The .moc file is
// included after it because a Q_OBJECT class defined in a .cpp file needs its meta-object code in
// the same translation unit.
QTEST_MAIN(SettingPanelTest)
#include "setting_panel_test.moc"
