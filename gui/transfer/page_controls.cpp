// The transfer page's picture buttons: presses, hover pictures, releases and the two tabs.
#include "transfer/transfer.h"

#include <QCheckBox>
#include <QMouseEvent>
#include <QTableWidget>

#include "common/image_button.h"
#include "transfer/size_column.h"
#include "ui_transfer.h"

namespace {

// Label margins in pixels: a smaller one leaves the picture more room, a larger one less. A
// transfer button rests at 4, goes to 0 under the pointer and to 8 when pressed; the add, refresh
// and cancel buttons rest at 0 and go to -2 and 2.
constexpr int kTabRaisedMargin = -2;
constexpr int kTransferNormalMargin = 4;
constexpr int kTransferHoverMargin = 0;
constexpr int kTransferPressedMargin = 8;
constexpr int kButtonHoverMargin = -2;
constexpr int kButtonPressedMargin = 2;

}  // namespace

void Transfer::init_button_images()
{
    showPicture(ui->label_add, imageDir + "add.png");
    showPicture(ui->label_ios_to_pc, imageDir + "transfer_ios_to_pc.png");
    showPicture(ui->label_pc_to_ios, imageDir + "transfer_pc_ios.png");
    showPicture(ui->label_refresh, imageDir + "refresh.png");
    // Without tracking, Qt reports moves over a widget only while a mouse button is held, so
    // hovering would go unnoticed.
    ui->label_refresh->setMouseTracking(true);
}

bool Transfer::enterLabel(QPoint pp, const QLabel* lab) const
{
    // The leading :: picks the free function; without it the method would call itself without end.
    return ::enterLabel(pp, lab);
}

// A press only marks the button and changes its look; the action waits for mouseReleaseEvent. The
// active tab and a disabled transfer button are skipped, so a press on them starts nothing.
void Transfer::mousePressEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    if (!epubTabActive && pressImageButton(p, ui->label_epub, epubTabPressed, kTabRaisedMargin))
        showPicture(ui->label_epub, imageDir + "epub_enable.png");
    if (!pdfTabActive && pressImageButton(p, ui->label_pdf, pdfTabPressed, kTabRaisedMargin))
        showPicture(ui->label_pdf, imageDir + "pdf_enable.png");
    if (!toComputerDisabled && pressImageButton(p, ui->label_ios_to_pc, toComputerPressed, kTransferPressedMargin))
        showPicture(ui->label_ios_to_pc, imageDir + "transfer_ios_to_pc.png");
    if (!toDeviceDisabled && pressImageButton(p, ui->label_pc_to_ios, toDevicePressed, kTransferPressedMargin))
        showPicture(ui->label_pc_to_ios, imageDir + "transfer_pc_ios.png");
    if (pressImageButton(p, ui->label_add, addPressed, kButtonPressedMargin))
        showPicture(ui->label_add, imageDir + "add.png");
    if (pressImageButton(p, ui->label_refresh, refreshPressed, kButtonPressedMargin))
        showPicture(ui->label_refresh, imageDir + "refresh.png");
    // Between batches the cancel button is 0×0: the point at its corner is no button.
    if (!ui->label_cancel->size().isEmpty() &&
        pressImageButton(p, ui->label_cancel, cancelPressed, kButtonPressedMargin))
        showPicture(ui->label_cancel, imageDir + "cancel.png");
}

void Transfer::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    if (releasedOnImageButton(p, ui->label_epub, epubTabPressed))
        show_epub_tab();
    if (releasedOnImageButton(p, ui->label_pdf, pdfTabPressed))
        show_pdf_tab();
    if (releasedOnImageButton(p, ui->label_ios_to_pc, toComputerPressed)) {
        showPicture(ui->label_ios_to_pc, imageDir + "transfer_ios_to_pc_move.png");
        ui->label_ios_to_pc->setMargin(kTransferHoverMargin);
        ios_to_pc_start();
    }
    if (releasedOnImageButton(p, ui->label_pc_to_ios, toDevicePressed)) {
        showPicture(ui->label_pc_to_ios, imageDir + "transfer_pc_ios_move.png");
        ui->label_pc_to_ios->setMargin(kTransferHoverMargin);
        pc_to_ios_start();
    }
    // Actions that open a dialog run after the button's look is set: the pointer may leave the
    // button while the dialog is open, and the button then comes to rest.
    if (releasedOnImageButton(p, ui->label_add, addPressed)) {
        showPicture(ui->label_add, imageDir + "add_move.png");
        ui->label_add->setMargin(kButtonHoverMargin);
        add_slot();
    }
    if (releasedOnImageButton(p, ui->label_refresh, refreshPressed)) {
        // Empties both tables and starts the list run; the new books appear only when read_file
        // handles its result.
        refresh_books();
        ui->label_refresh->setMargin(kButtonHoverMargin);
    }
    if (releasedOnImageButton(p, ui->label_cancel, cancelPressed)) {
        ui->label_cancel->setMargin(kButtonHoverMargin);
        ask_cancel();
    }
    // A release ends every press, also one whose pointer slid off its button, so that no later
    // release can act on an old flag.
    epubTabPressed = pdfTabPressed = toComputerPressed = toDevicePressed = false;
    addPressed = refreshPressed = cancelPressed = false;
}

void Transfer::mouseMoveEvent(QMouseEvent* event)
{
    // hasFocus is true only for the page itself, not for a focused child, so the signal goes out
    // with each move until the page holds the focus.
    if (!hasFocus())
        emit focus_signal();
    const QPoint p = event->position().toPoint();
    update_hover_images(p.x(), p.y());
}

// Takes plain coordinates rather than an event, so that show_buttons_at_rest can pass a point that
// no button holds.
void Transfer::update_hover_images(int x, int y)
{
    const QPoint pointer(x, y);
    const auto tab = [this, pointer](QLabel* label, const QString& base) {
        const bool on = enterLabel(pointer, label);
        showPicture(label, imageDir + base + (on ? "_move.png" : "_disable.png"));
        label->setMargin(on ? kTabRaisedMargin : 0);
    };
    // The active tab must be left out, or it would lose its _enable picture to _disable or _move.
    if (!epubTabActive)
        tab(ui->label_epub, "epub");
    if (!pdfTabActive)
        tab(ui->label_pdf, "pdf");

    const auto button = [this, pointer](QLabel* label, bool pressed, const QString& base, int normalMargin,
                                        int hoverMargin, int pressedMargin) {
        const ImageButtonStyle style{imageDir + base + ".png", imageDir + base + "_move.png", normalMargin, hoverMargin,
                                     pressedMargin};
        showButtonLook(label, buttonLook(enterLabel(pointer, label), pressed), style);
    };
    // A disabled button is skipped, or its transfer_ios_to_pc_false.png from show_checked_books
    // would give way to the enabled picture.
    if (!toComputerDisabled)
        button(ui->label_ios_to_pc, toComputerPressed, "transfer_ios_to_pc", kTransferNormalMargin,
               kTransferHoverMargin, kTransferPressedMargin);
    if (!toDeviceDisabled)
        button(ui->label_pc_to_ios, toDevicePressed, "transfer_pc_ios", kTransferNormalMargin, kTransferHoverMargin,
               kTransferPressedMargin);
    button(ui->label_add, addPressed, "add", 0, kButtonHoverMargin, kButtonPressedMargin);
    button(ui->label_refresh, refreshPressed, "refresh", 0, kButtonHoverMargin, kButtonPressedMargin);
    button(ui->label_cancel, cancelPressed, "cancel", 0, kButtonHoverMargin, kButtonPressedMargin);
}

void Transfer::show_buttons_at_rest()
{
    // No button lies outside the page.
    update_hover_images(-1, -1);
    // update_hover_images passes over disabled transfer buttons, so their margins could stay at
    // the hover or pressed value without this.
    settle_transfer_buttons();
}

void Transfer::settle_transfer_buttons()
{
    ui->label_ios_to_pc->setMargin(kTransferNormalMargin);
    ui->label_pc_to_ios->setMargin(kTransferNormalMargin);
}

QList<QLabel*> Transfer::picture_buttons() const
{
    return {ui->label_epub, ui->label_pdf,     ui->label_ios_to_pc, ui->label_pc_to_ios,
            ui->label_add,  ui->label_refresh, ui->label_cancel};
}

// Call it only while the EPUB tab is shown: the heading shift is relative, so a second call in a
// row would move the border again whenever the two size columns differ. mousePressEvent sees to
// this by not pressing the active tab.
void Transfer::show_pdf_tab()
{
    showPicture(ui->label_epub, imageDir + "epub_disable.png");
    showPicture(ui->label_pdf, imageDir + "pdf_enable.png");
    // The two flags change together, since fit_device_size_columns reads only pdfTabActive to find
    // the table on show.
    pdfTabActive = true;
    epubTabActive = false;
    ui->tableWidget_pdf->show();
    ui->checkBox_pdf->show();
    ui->tableWidget_epub->hide();
    ui->checkBox_epub->hide();
    // The headings follow the size column of the table shown.
    moveHeadingBorder(device_headings(), ui->tableWidget_epub->columnWidth(2) - ui->tableWidget_pdf->columnWidth(2));
    ui->label_pdf->setMargin(kTabRaisedMargin);
}

void Transfer::show_epub_tab()
{
    showPicture(ui->label_pdf, imageDir + "pdf_disable.png");
    showPicture(ui->label_epub, imageDir + "epub_enable.png");
    epubTabActive = true;
    pdfTabActive = false;
    ui->checkBox_pdf->hide();
    ui->tableWidget_pdf->hide();
    ui->tableWidget_epub->show();
    ui->checkBox_epub->show();
    // With size columns of 48 for PDF and 60 for EPUB the shift is -12: the border goes 12 pixels
    // left, undoing the 12 to the right that show_pdf_tab makes with the same widths.
    moveHeadingBorder(device_headings(), ui->tableWidget_pdf->columnWidth(2) - ui->tableWidget_epub->columnWidth(2));
    ui->label_epub->setMargin(kTabRaisedMargin);
}
