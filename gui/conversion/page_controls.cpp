// The conversion page's picture buttons: convert or cancel, merge, add, settings, back home, the
// output folder, the cover, and the file table's scroll arrows and thumb.
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTableWidget>
#include <QUrl>

#include "common/image_button.h"
#include "common/plain_text.h"
#include "conversion/book_names.h"
#include "conversion/setting.h"
#include "conversion/toepub.h"
#include "ui_toepub.h"

namespace {

constexpr int kNormalMargin = 2;
constexpr int kHoverMargin = 0;
constexpr int kPressedMargin = 4;

const QString kCoverFilter = QStringLiteral(
    "All Supported Formats (*.bmp *.jpg *.jpeg *.jpe *.gif *.png *.tif *.tiff);;BMP (*.bmp);;JPEG (*.jpg *.jpeg "
    "*jpe);;GIF (*.gif);;PNG (*.png);;TIFF File (*.tif *.tiff);;All Fils (*.*)");

}  // namespace

bool ToePub::enterLabel(QPoint pp, QLabel* lab)
{
    // The "::" is needed: the member has the same name as the free function and would otherwise
    // call itself without end.
    return ::enterLabel(pp, lab);
}

void ToePub::mousePressEvent(QMouseEvent* event)
{
    press_controls(event->position().toPoint());
}

void ToePub::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint pp = event->position().toPoint();
    update_hover_images(pp);
    if (thumbPressed)
        drag_thumb(pp.y());
    else
        keep_thumb_on_track();
}

void ToePub::mouseReleaseEvent(QMouseEvent* event)
{
    release_controls(event->position().toPoint());
}

// Qt delivers the second press of a double-click here instead of to mousePressEvent, so it starts
// no button press; the cover alone answers it.
void ToePub::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (enterLabel(event->position().toPoint(), ui->label_cover))
        choose_cover();
}

// A press on a button just marks it, and release_controls runs its action if the release falls on
// it too. The two scroll arrows act at once, on the press.
void ToePub::press_controls(QPoint pp)
{
    if (hasFiles)
        pressImageButton(pp, ui->label_build, buildPressed, kPressedMargin);
    if (listOpen() && enterLabel(pp, ui->label_add)) {
        addPressed = true;
        show_add_button(AddLook::Pressed);
    }
    pressImageButton(pp, ui->label_back, backPressed, kPressedMargin);
    if (idle)
        pressImageButton(pp, ui->label_set, setPressed, kHoverMargin);
    pressImageButton(pp, ui->label_open, openPressed, kPressedMargin);
    pressImageButton(pp, ui->label_down, outputPressed, kPressedMargin);
    if (hasFiles && idle)
        pressImageButton(pp, ui->label_merge, mergePressed, kPressedMargin);
    // An empty list has no thumb to drag.
    if (file_num > 0 && pressImageButton(pp, ui->label_bar, thumbPressed, 1)) {
        thumbLastY = pp.y();
        // The scroll value scaled to the track: value 25 of 100 files starts a quarter of the way
        // down. The file_num > 0 test above also keeps this from dividing by zero.
        thumbTrackPos = ui->verticalScrollBar->value() * kTrackLength / file_num;
    }
    // QScrollBar holds a set value within its range, so an arrow pressed at either end of the list
    // changes nothing.
    if (enterLabel(pp, ui->label_up))
        ui->verticalScrollBar->setValue(ui->verticalScrollBar->value() - 1);
    if (enterLabel(pp, ui->label_down_2))
        ui->verticalScrollBar->setValue(ui->verticalScrollBar->value() + 1);
}

void ToePub::update_hover_images(QPoint pp)
{
    const auto style = [](const QString& normal, const QString& hover) {
        return ImageButtonStyle{normal, hover, kNormalMargin, kHoverMargin, kPressedMargin};
    };
    // Captures the pointer position but not this, hence the free enterLabel here rather than the
    // member.
    const auto follow = [pp](QLabel* label, bool pressed, const ImageButtonStyle& look) {
        showButtonLook(label, buttonLook(::enterLabel(pp, label), pressed), look);
    };
    // While converting, merge, add and settings keep the pictures of the busy look; add keeps its
    // look also while the final merge runs.
    if (hasFiles)
        follow(ui->label_build, buildPressed, style(buildButtonImage + ".png", buildButtonImage + "_move.png"));
    if (hasFiles && idle)
        follow(ui->label_merge, mergePressed, style(imageDir + "merge.png", imageDir + "merge_move.png"));
    if (idle)
        follow(ui->label_set, setPressed, style(imageDir + "set.png", imageDir + "set_move.png"));
    if (listOpen())
        show_add_button(enterLabel(pp, ui->label_add) ? AddLook::Hover : AddLook::Normal);
    follow(ui->label_back, backPressed, style(imageDir + "back.png", imageDir + "back_move.png"));
    const ImageButtonStyle open = style(imageDir + "open.png", imageDir + "open_move.png");
    follow(ui->label_open, openPressed, open);
    // Has to come after follow, which sets the label's look as well: while held under the pointer,
    // this button shows its hover picture.
    if (openPressed && enterLabel(pp, ui->label_open))
        showPicture(ui->label_open, open.hoverPicture);
    follow(ui->label_down, outputPressed, style(imageDir + "down.png", imageDir + "down_move.png"));
    showPicture(ui->label_bar, imageDir + (enterLabel(pp, ui->label_bar) ? "bar_move.png" : "bar.png"));
}

void ToePub::drag_thumb(int y)
{
    const int top = ui->label_bar->y();
    const double height = kTrackLength * visibleRatio;
    // Past either limit a move further out is dropped while one back inwards goes through. The
    // early return leaves thumbLastY alone, so the thumb follows again once the pointer has come
    // back past the last height applied.
    if ((top <= 79 && y < thumbLastY) || (top + height > 335 && y > thumbLastY))
        return;
    ui->label_bar->move(kThumbX, top + y - thumbLastY);
    // Pointer steps add up here instead of being worked out from the scroll bar, whose whole rows
    // would lose moves smaller than one row. With 100 files, a tenth of the track adds ten rows.
    thumbTrackPos += y - thumbLastY;
    thumbRowPos = thumbTrackPos * file_num / kTrackLength;
    ui->verticalScrollBar->setValue(static_cast<int>(thumbRowPos));
    // Updated after both uses of the difference above; set earlier, it would make the step zero.
    thumbLastY = y;
    keep_thumb_on_track();
}

// Puts the thumb back between the track's ends, its height taken as the visibleRatio share of the
// track. At a ratio of 1 it fills the track, and both corrections land on kTrackTop.
void ToePub::keep_thumb_on_track()
{
    const double height = kTrackLength * visibleRatio;
    const int trackBottom = kTrackTop + kTrackLength;
    if (ui->label_bar->y() <= kTrackTop - 1)
        ui->label_bar->move(kThumbX, kTrackTop);
    if (ui->label_bar->y() + height >= trackBottom)
        ui->label_bar->move(kThumbX, static_cast<int>(trackBottom - height));
}

void ToePub::release_controls(QPoint pp)
{
    ui->label_bar->setMargin(0);
    ui->label_down_2->setMargin(0);
    ui->label_up->setMargin(0);

    if (releasedOnImageButton(pp, ui->label_build, buildPressed)) {
        // One button serves both purposes: it starts the batch when idle and offers to cancel
        // while one runs.
        if (idle)
            build();
        else
            ask_cancel();
        ui->label_build->setMargin(kNormalMargin);
    }
    if (releasedOnImageButton(pp, ui->label_add, addPressed))
        add_slot();
    if (releasedOnImageButton(pp, ui->label_set, setPressed))
        open_settings();
    if (releasedOnImageButton(pp, ui->label_back, backPressed)) {
        hide();
        ui->label_back->setMargin(-2);
        emit transfer_show();
    }
    if (releasedOnImageButton(pp, ui->label_open, openPressed)) {
        open_output_folder();
        ui->label_open->setMargin(kNormalMargin);
    }
    if (releasedOnImageButton(pp, ui->label_merge, mergePressed)) {
        ui->label_merge->setMargin(kPressedMargin);
        merge();
    }
    if (releasedOnImageButton(pp, ui->label_down, outputPressed)) {
        choose_output_folder();
        ui->label_down->setMargin(kNormalMargin);
    }
    // Drops every press, also one whose release fell outside its button. A thumbPressed left set
    // would let the next mouse move go on dragging.
    buildPressed = addPressed = setPressed = backPressed = openPressed = outputPressed = thumbPressed =
        mergePressed = false;
}

// Hides the table and stops drops while the panel is up. Neither is undone here; Setting emits
// table_show when OK or Cancel closes it.
void ToePub::open_settings()
{
    ui->label_set->setMargin(kNormalMargin);
    fileTable->hide();
    setting->open_panel();
    dropsEnabled = false;
}

void ToePub::ask_cancel()
{
    QMessageBox question(QMessageBox::Question, "Question", cancel_question_text(), QMessageBox::Yes | QMessageBox::No,
                         this);
    // The text holds a file name, and the default format could take characters such as "<b>" in it
    // for markup.
    question.setTextFormat(Qt::PlainText);
    // While it is open the batch goes on: the next run, the final merge run included, renames the
    // question, and the end of the batch closes it.
    cancelQuestion = &question;
    // exec runs its own event loop, so the batch may have ended before the answer arrives. idle is
    // therefore tested again, and a late Yes kills nothing.
    if (question.exec() != QMessageBox::Yes || idle)
        return;
    converterProcess->kill();
    cancelRequested = true;
    ui->label_rat->setText("0%");
    ui->label_process_bar->setGeometry(0, 0, 0, 0);
    ui->label_process->clear();
    show_wait(false);
}

QString ToePub::cancel_question_text() const
{
    // The merge step is named after its book, not an input. Otherwise currentIndex must be a valid
    // index into inputBaseNames, as it is not checked here.
    if (mergeStepRunning)
        return QString("Merging the books into %1. Do you want to cancel the merge?").arg(inputFileName(runBook));
    return QString("Processing the file %1. Do you want to cancel the conversion?")
        .arg(inputBaseNames[static_cast<size_t>(currentIndex)]);
}

// No value means the typed path was refused and the user already told, so callers just stop. An
// empty folder is a valid result, left to the caller to replace with a default.
std::optional<QString> ToePub::typed_output_folder()
{
    const std::optional<QString> folder = outputFolderPath(outputFolder());
    if (!folder)
        showPlainMessage(this, QMessageBox::Warning, "warn",
                         QString("The output path %1 is not a whole path. Start it with / or, for a folder in your "
                                 "home folder, with ~/.")
                             .arg(outputFolder()));
    return folder;
}

void ToePub::open_output_folder()
{
    const std::optional<QString> typed = typed_output_folder();
    if (!typed)
        return;
    QString folder = *typed;
    // With nothing typed, outputDir is opened, or the home folder when that is empty too.
    if (folder.isEmpty())
        folder = outputDir.isEmpty() ? QDir::homePath() : outputDir;
    // fromLocalFile keeps characters such as "#" and "?" part of the path; parsed as a URL, the
    // text would be cut there.
    QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

void ToePub::choose_output_folder()
{
    const QString folder = QFileDialog::getExistingDirectory(this, tr("Open Directory"), lastOutputFolder,
                                                             QFileDialog::ShowDirsOnly | QFileDialog::DontResolveSymlinks);
    // A cancelled dialog returns an empty string; the field and the remembered folder then stay as
    // they were.
    if (folder.isEmpty())
        return;
    lastOutputFolder = folder;
    ui->lineEdit_output->setText(folder);
}

void ToePub::choose_cover()
{
    const QString chosen = QFileDialog::getOpenFileName(this, "open file", lastCoverFolder, kCoverFilter);
    if (!chosen.isEmpty())
        coverPath = chosen;
    // The +1 keeps the trailing "/": "/pics/a.png" gives "/pics/". Without any "/", lastIndexOf
    // returns -1 and the folder comes out empty. After a cancelled dialog this works on the
    // previous cover.
    lastCoverFolder = coverPath.left(coverPath.lastIndexOf('/') + 1);
    showPicture(ui->label_cover, coverPath);
}
