// The settings panel opened over the page, and what its fields held then, which Cancel brings back.
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTextEdit>

#include "conversion/setting.h"
#include "ui_setting.h"

// Loads the settings into the panel before taking the snapshot, so that openedWith holds what the
// user is about to see. In the opposite order Cancel would bring back the fields as they were
// before loading.
void Setting::open_panel()
{
    get_set();
    openedWith = fields();
    show();
}

std::array<QLineEdit*, 5> Setting::text_fields() const
{
    // The order gives each text its index in Fields::texts: fields() writes and show_fields()
    // reads by it, so the author is entry 1 in both.
    return {ui->lineEdit_title, ui->lineEdit_author, ui->lineEdit_subject, ui->lineEdit_identifier,
            ui->lineEdit_publisher};
}

std::array<QSpinBox*, 6> Setting::spin_boxes() const
{
    // The same pairing for Fields::numbers, from the top margin at 0 to the paragraph spacing at
    // 5.
    return {ui->spinBox_top,   ui->spinBox_bottom,       ui->spinBox_left,
            ui->spinBox_right, ui->spinBox_line_spacing, ui->spinBox_paragraph};
}

Setting::Fields Setting::fields() const
{
    Fields held;
    for (const QLineEdit* field : text_fields())
        held.texts << field->text();
    held.description = ui->textEdit_description->toPlainText();
    held.date = ui->dateEdit_date->date();
    held.language = ui->comboBox_languge->currentIndex();
    for (const QSpinBox* box : spin_boxes())
        held.numbers << box->value();
    held.ignoreImages = ui->checkBox_ignor_images->isChecked();
    held.ignoreLinks = ui->checkBox_ignor_hyperlinks->isChecked();
    held.fontSize = ui->comboBox_font->currentIndex();
    held.originalColor = useOriginalColor;
    held.originalFont = useOriginalFont;
    held.background = backgroundColor;
    held.text = textColor;
    // The raw bytes, ending backtick included, because they go back through copy_to_slot(), which
    // adds none; store_value() would append a second one.
    held.colorModeSlot = slot_bytes(set.dat[kColorModeSlot]);
    held.fontModeSlot = slot_bytes(set.dat[kFontModeSlot]);
    return held;
}

void Setting::show_fields(const Fields& shown)
{
    // value() gives an empty text for an index the list does not have, so a Fields with no texts
    // clears the line edits instead of reading past its end.
    for (size_t k = 0; k < text_fields().size(); ++k)
        text_fields()[k]->setText(shown.texts.value(static_cast<qsizetype>(k)));
    ui->textEdit_description->setPlainText(shown.description);
    ui->dateEdit_date->setDate(shown.date);
    ui->comboBox_languge->setCurrentIndex(shown.language);
    for (size_t k = 0; k < spin_boxes().size(); ++k)
        spin_boxes()[k]->setValue(shown.numbers.value(static_cast<qsizetype>(k)));
    ui->checkBox_ignor_images->setChecked(shown.ignoreImages);
    ui->checkBox_ignor_hyperlinks->setChecked(shown.ignoreLinks);
    ui->comboBox_font->setCurrentIndex(shown.fontSize);

    (shown.originalColor ? ui->radioButton_original : ui->radioButton_customize)->setChecked(true);
    // Called directly because setChecked() does not emit clicked(), so the radio button's handler,
    // which would enable or disable the colour widgets, does not run.
    show_color_mode(shown.originalColor);
    (shown.originalFont ? ui->radioButton_originalFont : ui->radioButton_customizeFont)->setChecked(true);
    show_font_mode(shown.originalFont);
    backgroundColor = shown.background;
    show_color(ui->lineEdit_background_color, backgroundColor);
    textColor = shown.text;
    show_color(ui->lineEdit_customize_color, textColor);
    // Undoes what a click on a mode button stored since the panel was opened; empty bytes make the
    // slot count as never written again.
    copy_to_slot(set.dat[kColorModeSlot], shown.colorModeSlot);
    copy_to_slot(set.dat[kFontModeSlot], shown.fontModeSlot);
}
