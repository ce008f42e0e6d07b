// The settings panel's controls: the colour dialogs, the colour and font-size modes, and the OK
// and Cancel picture buttons.
#include <QColorDialog>
#include <QMouseEvent>

#include "common/image_button.h"
#include "conversion/setting.h"
#include "ui_setting.h"

namespace {

// Pixels kept free around a button's picture: a hovered picture gets the most room and a pressed
// one the least, so it seems to sink under the pointer.
constexpr int kNormalMargin = 2;
constexpr int kHoverMargin = 0;
constexpr int kPressedMargin = 4;

// The colour the user picks, starting on white whatever the current one; invalid when cancelled.
QColor pick_color()
{
    return QColorDialog::getColor(Qt::white);
}

}  // namespace

void Setting::on_pushButton_background_clicked()
{
    const QColor chosen = pick_color();
    // A cancelled dialog yields an invalid colour, and the earlier choice and its preview stay.
    if (!chosen.isValid())
        return;
    // Changed at once, not on OK: Cancel gets the earlier colour back from the snapshot in
    // openedWith.
    backgroundColor = chosen;
    show_color(ui->lineEdit_background_color, backgroundColor);
}

void Setting::on_pushButton_customize_clicked()
{
    const QColor chosen = pick_color();
    if (!chosen.isValid())
        return;
    textColor = chosen;
    show_color(ui->lineEdit_customize_color, textColor);
}

void Setting::on_radioButton_original_clicked(bool checked)
{
    // Acts only on the button that ends up checked, so a mode is stored by its own button alone.
    if (!checked)
        return;
    show_color_mode(true);
    // The slot now holds "originalColor" and its backtick, before OK is pressed, which is why
    // Cancel has to put the slot's old bytes back as well.
    store_value(set.dat[kColorModeSlot], "originalColor");
}

void Setting::on_radioButton_customize_clicked(bool checked)
{
    if (!checked)
        return;
    show_color_mode(false);
    store_value(set.dat[kColorModeSlot], "customizeColor");
}

void Setting::on_radioButton_originalFont_clicked(bool checked)
{
    if (!checked)
        return;
    show_font_mode(true);
    store_value(set.dat[kFontModeSlot], "originalFont");
}

void Setting::on_radioButton_customizeFont_clicked(bool checked)
{
    if (!checked)
        return;
    show_font_mode(false);
    store_value(set.dat[kFontModeSlot], "customizeFont");
}

// Sets the widgets and the flag but not the mode slot. The click handlers store the mode's name
// themselves, while show_fields() copies the slot's earlier bytes back, so a slot that was empty
// stays empty.
void Setting::show_color_mode(bool original)
{
    const std::initializer_list<QWidget*> colorWidgets = {ui->lineEdit_customize_color,  ui->lineEdit_customize_back,
                                                          ui->pushButton_customize,      ui->lineEdit_background_back,
                                                          ui->lineEdit_background_color, ui->pushButton_background};
    for (QWidget* widget : colorWidgets)
        widget->setEnabled(!original);
    // fields() takes the mode from this flag, not from the radio buttons, so the two have to
    // change together.
    useOriginalColor = original;
}

void Setting::show_font_mode(bool original)
{
    ui->label_font->setEnabled(!original);
    ui->comboBox_font->setEnabled(!original);
    useOriginalFont = original;
}

void Setting::mousePressEvent(QMouseEvent* event)
{
    const QPoint pp = event->position().toPoint();
    pressImageButton(pp, ui->label_OK, okPressed, kPressedMargin);
    pressImageButton(pp, ui->label_cancel, cancelPressed, kPressedMargin);
}

void Setting::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint pp = event->position().toPoint();
    update_hover_images(pp.x(), pp.y());
}

void Setting::update_hover_images(int x, int y)
{
    const QPoint pointer(x, y);
    // Built on each call from the same margins that the press and release handlers use, so a
    // button looks the same whichever event drew it last.
    const ImageButtonStyle ok{imageDir + "OK.png", imageDir + "OK_move.png", kNormalMargin, kHoverMargin,
                              kPressedMargin};
    const ImageButtonStyle cancel{imageDir + "cancel.png", imageDir + "cancel_move.png", kNormalMargin, kHoverMargin,
                                  kPressedMargin};
    showButtonLook(ui->label_OK, buttonLook(enterLabel(pointer, ui->label_OK), okPressed), ok);
    showButtonLook(ui->label_cancel, buttonLook(enterLabel(pointer, ui->label_cancel), cancelPressed), cancel);
}

void Setting::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint pp = event->position().toPoint();
    if (releasedOnImageButton(pp, ui->label_OK, okPressed)) {
        ui->label_OK->setMargin(kNormalMargin);
        hide();
        // Runs before save_set(), so that the cover and output folder slots are already filled
        // when the settings are saved.
        keep_saved_paths();
        save_set();
        emit table_show();
    }
    if (releasedOnImageButton(pp, ui->label_cancel, cancelPressed)) {
        ui->label_cancel->setMargin(kNormalMargin);
        hide();
        // Nothing is saved on this path: the widgets, colours and mode slots go back to what
        // open_panel() recorded.
        show_fields(openedWith);
        emit table_show();
    }
    // Cleared wherever the button was let go, so a press dragged off OK or Cancel does not linger
    // into later moves and releases.
    okPressed = false;
    cancelPressed = false;
}

void Setting::keep_saved_paths()
{
    for (const int slot : {kCoverSlot, kOutputFolderSlot}) {
        // Empty means never written. A path the user left blank is a lone backtick, one byte long,
        // and stays blank; a slot with no bytes takes the value read from the settings, with its
        // backtick added.
        if (slot_bytes(set.dat[slot]).isEmpty())
            store_value(set.dat[slot], values[slot]);
    }
}
