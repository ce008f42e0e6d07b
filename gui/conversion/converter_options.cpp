// The settings panel's fields as converter options and values, and the settings file za.
#include <QDate>
#include <QDebug>

#include "conversion/setting.h"
#include "conversion/settings_file.h"
#include "ui_setting.h"

namespace {

// Ties the font list to its sizes: item 0 is size 6, so size 12 is item 6. The list in the form
// must rise by one from here.
constexpr int kSmallestFontSize = 6;

// The converter's option of each slot, in command-line order; "%1" stands for the value. An option
// without "%1" is a switch, given only when its value is not empty.
const std::array<QString, kOptionCount> kOptionTexts = {"-title \"%1\" ",     "-author \"%1\" ",
                                                        "-date \"%1\" ",      "-language \"%1\" ",
                                                        "-subject \"%1\" ",   "-identifier \"%1\" ",
                                                        "-publisher \"%1\" ", "-description \"%1\"  ",
                                                        "-mt  %1 ",           "-mb  %1 ",
                                                        "-ml  %1 ",           "-mr  %1 ",
                                                        "-lspac  %1 ",        "-pspac  %1 ",
                                                        "-igimages ",         "-iglinks ",
                                                        "-tcolor \"%1\" ",    "-bcolor \"%1\" ",
                                                        "-fontsize %1"};

// The title without the blanks at its end; other white space stays.
QString without_trailing_blanks(QString title)
{
    // One blank goes per turn, so a title made of blanks alone ends up empty.
    while (title.endsWith(' ')) {
        title.chop(1);
        qDebug() << "****************" << title;
    }
    return title;
}

}  // namespace

// Reads the panel afresh into three tables with one slot per option: ep for the text shown in the
// log, optionArguments for what the converter is started with, and dat for the values to be saved.
// build() calls it before a batch and save_set before writing, so both work with what the panel
// shows at that moment.
void Setting::fill_set()
{
    const QString title = ui->lineEdit_title->text();
    // What each value slot holds; the option texts differ only where `optionValues` says.
    const std::array<QString, kOptionCount> slotValues = {title,
                                                          ui->lineEdit_author->text(),
                                                          ui->dateEdit_date->text(),
                                                          ui->comboBox_languge->currentText(),
                                                          ui->lineEdit_subject->text(),
                                                          ui->lineEdit_identifier->text(),
                                                          ui->lineEdit_publisher->text(),
                                                          ui->textEdit_description->toPlainText(),
                                                          QString::number(ui->spinBox_top->value()),
                                                          QString::number(ui->spinBox_bottom->value()),
                                                          QString::number(ui->spinBox_left->value()),
                                                          QString::number(ui->spinBox_right->value()),
                                                          QString::number(ui->spinBox_line_spacing->value()),
                                                          QString::number(ui->spinBox_paragraph->value()),
                                                          ui->checkBox_ignor_images->isChecked() ? "-igimages" : "",
                                                          ui->checkBox_ignor_hyperlinks->isChecked() ? "-iglinks" : "",
                                                          backgroundColor.name(),
                                                          textColor.name(),
                                                          ui->comboBox_font->currentText()};
    // The colours stand in opposite order in the two tables.
    std::array<QString, kOptionCount> optionValues = slotValues;
    // Only the option loses the blanks at the end; dat keeps the title as typed, so it comes back
    // unchanged when the settings are loaded.
    optionValues[0] = without_trailing_blanks(title);
    // Slot 16 is -tcolor among the options but the background colour among the values, and slot 17
    // the reverse. apply_values reads the value order, so changing one table alone would swap the
    // colours.
    optionValues[16] = textColor.name();
    optionValues[17] = backgroundColor.name();

    for (int k = 0; k < kOptionCount; ++k) {
        const QString& option = kOptionTexts[k];
        // The option's name is what stands before the first blank: "-mt  %1 " gives "-mt".
        const QString name = option.section(' ', 0, 0);
        if (!option.contains("%1")) {
            const bool on = !slotValues[k].isEmpty();
            // A switch that is off clears its slot, or the text of an earlier call would stay
            // there.
            copy_to_slot(set.ep[k], on ? to_local_chars(option) : QByteArray());
            optionArguments[k] = on ? QStringList{name} : QStringList{};
        } else {
            // The quotes in the option text are for the log; the argument list below takes the
            // bare value, since quotes there would become part of it.
            copy_to_slot(set.ep[k], to_local_chars(option.arg(optionValues[k])));
            optionArguments[k] = QStringList{name, optionValues[k]};
        }
        // Takes slotValues, not optionValues: the untrimmed title and the colours in value order.
        store_value(set.dat[k], slotValues[k]);
        if (k == 7)
            qDebug() << "set.ep.description" << slot_bytes(set.ep[k]);
    }
}

void Setting::save_set()
{
    // Without this the file would get the values of the last fill_set instead of the panel's
    // present ones.
    fill_set();
    if (!writeSettingsFile(tempDir + "za", set.dat))
        qDebug() << "save_set"
                 << "cannot write" << tempDir + "za";
}

void Setting::get_set()
{
    // Section k of the file belongs to value slot k, so the order of the slots is also the file's
    // format. A file with fewer sections leaves the remaining values as they were, and sections
    // beyond kSavedValueCount are ignored.
    const QStringList sections = readSettingsFile(tempDir + "za");
    qDebug() << "get_set" << sections.join(QChar(kValueEnd));
    for (int k = 0; k < sections.size() && k < kSavedValueCount; ++k)
        values[k] = sections[k];
    apply_values();
}

// Puts the loaded values into the panel. An empty value leaves its field alone, except for the two
// check boxes, where empty means unchecked.
void Setting::apply_values()
{
    const auto given = [this](int k) { return !values[k].isEmpty(); };
    if (given(0))
        ui->lineEdit_title->setText(values[0]);
    if (given(1))
        ui->lineEdit_author->setText(values[1]);
    // Slot 2, the date, is passed over: the panel starts with today's date, set further down.
    if (given(3))
        choose_language(values[3]);
    if (given(4))
        ui->lineEdit_subject->setText(values[4]);
    if (given(5))
        ui->lineEdit_identifier->setText(values[5]);
    if (given(6))
        ui->lineEdit_publisher->setText(values[6]);
    // Plain text always: a description that merely looks like HTML must come back as typed.
    if (given(7))
        ui->textEdit_description->setPlainText(values[7]);

    // The boxes must come in slot order: top, bottom, left, right, line spacing, paragraph. Slot
    // 12, the line spacing, is thus spinBoxes[4].
    const std::array<QSpinBox*, 6> spinBoxes = spin_boxes();
    for (int k = 8; k <= 13; ++k) {
        if (given(k))
            spinBoxes[k - 8]->setValue(values[k].toInt());
    }
    // fill_set stores the switch's own name or nothing, so being non-empty is the whole test.
    ui->checkBox_ignor_images->setChecked(given(14));
    ui->checkBox_ignor_hyperlinks->setChecked(given(15));

    // A name that is no colour gives black.
    const auto named = [](const QString& name) {
        const QColor color(name);
        return color.isValid() ? color : QColor(Qt::black);
    };
    // Value order here: 16 is the background and 17 the text.
    if (given(16)) {
        backgroundColor = named(values[16]);
        show_color(ui->lineEdit_background_color, backgroundColor);
    }
    if (given(17)) {
        textColor = named(values[17]);
        show_color(ui->lineEdit_customize_color, textColor);
    }
    ui->dateEdit_date->setDate(QDate::currentDate());
    // Item 0 is the smallest size; a size outside the list leaves no size chosen.
    if (given(18)) {
        // Text that is no number reads as 0 and so chooses no size.
        const int size = values[18].toInt();
        ui->comboBox_font->setCurrentIndex(size >= kSmallestFontSize ? size - kSmallestFontSize : -1);
    }

    // The mode goes back into dat because save_set writes the file from there. Only
    // "customizeColor" changes the radio button; another mode leaves the panel's choice as it
    // stands. The font mode below works the same way.
    if (given(kColorModeSlot)) {
        store_value(set.dat[kColorModeSlot], values[kColorModeSlot]);
        if (values[kColorModeSlot] == "customizeColor") {
            ui->radioButton_customize->setChecked(true);
            show_color_mode(false);
        }
    }
    if (given(kFontModeSlot)) {
        store_value(set.dat[kFontModeSlot], values[kFontModeSlot]);
        if (values[kFontModeSlot] == "customizeFont") {
            ui->radioButton_customizeFont->setChecked(true);
            show_font_mode(false);
        }
    }
}

void Setting::choose_language(const QString& language)
{
    int index = ui->comboBox_languge->findText(language);
    // A saved language that the list lacks is added at its end, so the choice survives loading
    // instead of falling back to another entry.
    if (index < 0) {
        ui->comboBox_languge->addItem(language);
        index = ui->comboBox_languge->count() - 1;
    }
    ui->comboBox_languge->setCurrentIndex(index);
}
