// The home window's mouse handling: tiles, title buttons, dragging, views and the close path.
#include "shell/home.h"

#include <QDesktopServices>
#include <QMessageBox>
#include <QMouseEvent>
#include <QProcess>
#include <QUrl>

#include <functional>

#include "common/image_button.h"
#include "common/product_info.h"
#include "conversion/setting.h"
#include "conversion/toepub.h"
#include "transfer/transfer.h"
#include "ui_home.h"

namespace {

constexpr int kTilePressedMargin = 10;
constexpr int kTitlePressedMargin = 1;
constexpr int kTitleHoverMargin = -1;

// Waits for a killed or running child in 30 s steps, while each wait still sees it end.
void waitWhileEnding(QProcess* process)
{
    // True only if the process ends within the 30 s. The next call then finds nothing running and
    // returns false at once, and a timeout ends the loop too.
    while (process->waitForFinished(30000)) { }
}

// Calls `left` whenever the pointer leaves a watched widget.
class LeaveWatch : public QObject {
public:
    explicit LeaveWatch(std::function<void()> left) : left_(std::move(left)) { }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Leave)
            left_();
        // The base class returns false, so the button still receives its own leave event.
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> left_;
};

}  // namespace

void HOME::mousePressEvent(QMouseEvent* event)
{
    const QPoint pp = event->position().toPoint();
    pressButtonAt(pp);
    // A press on a title button must not start a drag, although the buttons may lie in the title
    // area.
    if (insideTitle(pp) && !onTitleButton(pp)) {
        dragging = true;
        pressGlobalPos = event->globalPosition().toPoint();
        // Global minus local position is the window's top left corner at the press: global (500,
        // 300) and local (100, 20) give (400, 280).
        dragOrigin = pressGlobalPos - pp;
    }
}

void HOME::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint pp = event->position().toPoint();
    // The distance is measured from the press, not from the last move, so moves skipped over a
    // title button are made up by the next one. With the origin at (400, 280), a pointer 10 right
    // and 5 down of the press puts the window at (410, 285).
    if (!onTitleButton(pp) && dragging)
        move(dragOrigin + (event->globalPosition().toPoint() - pressGlobalPos));
    update_hover_images(pp.x(), pp.y());
}

void HOME::mouseReleaseEvent(QMouseEvent* event)
{
    // The action reads the press flags, so they are cleared only after it returns. For the About
    // box that is when the box is closed.
    runReleasedAction(event->position().toPoint());
    homeTilePressed = toepubTilePressed = transferTilePressed = false;
    closePressed = minimizePressed = aboutPressed = helpPressed = false;
    dragging = false;
}

bool HOME::pressButtonAt(QPoint pp)
{
    // The chain stops at the first button hit, so one press marks at most one flag. The home tile
    // is left out while the home view is already showing.
    return (!homeViewShown && pressImageButton(pp, ui->label_home, homeTilePressed, kTilePressedMargin)) ||
           pressImageButton(pp, ui->label_toepub, toepubTilePressed, kTilePressedMargin) ||
           pressImageButton(pp, ui->label_transfer, transferTilePressed, kTilePressedMargin) ||
           pressImageButton(pp, ui->label_close, closePressed, kTitlePressedMargin) ||
           pressImageButton(pp, ui->label_mini, minimizePressed, kTitlePressedMargin) ||
           pressImageButton(pp, ui->label_rigister, aboutPressed, kTitlePressedMargin) ||
           pressImageButton(pp, ui->label_buy, helpPressed, kTitlePressedMargin);
}

void HOME::runReleasedAction(QPoint pp)
{
    if (releasedOnImageButton(pp, ui->label_home, homeTilePressed))
        showHomeView();
    else if (releasedOnImageButton(pp, ui->label_toepub, toepubTilePressed))
        showConversionPage();
    else if (releasedOnImageButton(pp, ui->label_transfer, transferTilePressed))
        showTransferPage();
    else if (releasedOnImageButton(pp, ui->label_close, closePressed))
        closePath();
    else if (releasedOnImageButton(pp, ui->label_mini, minimizePressed))
        setWindowState(windowState() | Qt::WindowMinimized);
    else if (releasedOnImageButton(pp, ui->label_rigister, aboutPressed))
        showAbout();
    else if (releasedOnImageButton(pp, ui->label_buy, helpPressed))
        openHelp();
}

bool HOME::onTitleButton(QPoint pp)
{
    return enterLabel(pp, ui->label_close) || enterLabel(pp, ui->label_mini) || enterLabel(pp, ui->label_rigister) ||
           enterLabel(pp, ui->label_buy);
}

bool HOME::insideTitle(QPoint pp) const
{
    const QRect title = ui->label_title->geometry();
    // The edges themselves do not count: a title at x 0 and 800 wide takes x from 1 to 799.
    return pp.x() > title.x() && pp.x() < title.x() + title.width() && pp.y() > title.y() &&
           pp.y() < title.y() + title.height();
}

void HOME::update_hover_images(int x, int y)
{
    const QPoint pointer(x, y);
    update_title_buttons(pointer);
    update_tiles(pointer);
}

void HOME::update_title_buttons(QPoint pointer)
{
    // The three numbers are the margins at rest, under the pointer and pressed.
    const auto titleStyle = [](const QString& normal, const QString& hover) {
        return ImageButtonStyle{normal, hover, 0, kTitleHoverMargin, kTitlePressedMargin};
    };
    // aboutButtonImage already contains the picture folder, while helpButtonImage is a bare name
    // and gets the folder in front here.
    const struct {
        QLabel* label;
        bool pressed;
        ImageButtonStyle style;
    } buttons[] = {
        {ui->label_close, closePressed, titleStyle(imageDir + "_Btn_X_1.png", imageDir + "_Btn_X_2.png")},
        {ui->label_mini, minimizePressed, titleStyle(imageDir + "_Btn_-_1.png", imageDir + "_Btn_-_2.png")},
        {ui->label_rigister, aboutPressed, titleStyle(aboutButtonImage + ".png", aboutButtonImage + "_move.png")},
        {ui->label_buy, helpPressed,
         titleStyle(imageDir + helpButtonImage + ".png", imageDir + helpButtonImage + "_move.png")},
    };
    for (const auto& button : buttons)
        showButtonLook(button.label, buttonLook(enterLabel(pointer, button.label), button.pressed), button.style);
}

// Tiles rise 30 pixels under the pointer instead of changing their pictures.
void HOME::update_tiles(QPoint pointer)
{
    // The rest rectangle is passed in rather than read from the tile, which may be raised at the
    // time.
    const auto lift = [this, pointer](QLabel* tile, bool pressed, QRect rest) {
        switch (buttonLook(enterLabel(pointer, tile), pressed)) {
        case ButtonLook::Hover:
            // Counted from the rest place, so repeated moves do not lift the tile further: the
            // conversion tile goes from y 440 to 410 however often this runs.
            tile->setGeometry(rest.translated(0, -30));
            tile->setMargin(0);
            break;
        // The geometry is left alone, so a tile pressed while raised stays raised.
        case ButtonLook::Pressed:
            tile->setMargin(kTilePressedMargin);
            break;
        case ButtonLook::Normal:
            tile->setGeometry(rest);
            tile->setMargin(0);
            break;
        }
    };
    // Of the home and transfer tiles only the one leading to the other view reacts. The tile of
    // the current view keeps the place its show method gave it.
    if (transferPage->pageEntered)
        lift(ui->label_home, homeTilePressed, QRect(160, 440, 120, 100));
    lift(ui->label_toepub, toepubTilePressed, QRect(360, 440, 120, 100));
    if (!transferPage->pageEntered) {
        const ButtonLook look = buttonLook(enterLabel(pointer, ui->label_transfer), transferTilePressed);
        if (look != ButtonLook::Pressed)
            showPicture(ui->label_transfer, imageDir + "transfer.png");
        lift(ui->label_transfer, transferTilePressed, QRect(560, 460, 100, 80));
    }
}

void HOME::show_buttons_at_rest()
{
    // No button lies outside the window.
    update_hover_images(-1, -1);
}

// A label without mouse tracking swallows the moves over it, and a modal box takes them all: the
// window then sees no move off the button, only the button its leave.
void HOME::watch_button_leaves()
{
    // The filter has no parent, so buttonLeaveWatch is its only owner. The callback puts all the
    // buttons to rest and need not know which one was left.
    buttonLeaveWatch = std::make_unique<LeaveWatch>([this] { show_buttons_at_rest(); });
    for (QLabel* button : {ui->label_home, ui->label_toepub, ui->label_transfer, ui->label_close, ui->label_mini,
                           ui->label_rigister, ui->label_buy})
        button->installEventFilter(buttonLeaveWatch.get());
}

void HOME::showHomeView()
{
    // Shows the last known connection state at once; the query started below corrects it through
    // getinfo if the device has changed.
    if (transferPage->deviceConnected) {
        show_info();
        ui->widget_info->hide();
    } else {
        hide_info();
        ui->widget_info->show();
    }
    hide_pages();
    transferPage->pageEntered = false;
    // getinfo is queued and cannot run before this method returns, so it will see pageShown
    // already cleared below and may show the panel or the hint.
    pad_info();
    ui->label_transfer->show();
    ui->label_home->setMargin(0);
    transferPage->pageShown = false;
    homeViewShown = true;
    ui->label_home->setCursor(Qt::ArrowCursor);
    ui->label_transfer->setCursor(Qt::PointingHandCursor);
    // update_tiles stops moving the home tile once pageEntered is false, so a tile still raised
    // from the click has to be put down here.
    ui->label_home->setGeometry(160, 440, 120, 100);
    show_tiles();
}

void HOME::showConversionPage()
{
    hide_pages();
    conversionPage->show();
    // Takes the tiles away as well, since this page covers the window. They come back through
    // transfer_slot.
    hide_info();
    transferPage->pageShown = false;
    ui->label_toepub->setMargin(0);
    homeViewShown = false;
}

void HOME::showTransferPage()
{
    hide_pages();
    homeViewShown = false;
    transferPage->show();
    hide_info();
    // hide_info has just hidden the tiles with the panel, but this page is used with them in view.
    show_tiles();
    // Tested before it is set below: a click on the tile while the page is already entered neither
    // reloads the books nor starts another check.
    if (!transferPage->pageEntered) {
        transferPage->refresh_books();
        transferPage->ping_slot();
        ui->label_transfer->setMargin(kTilePressedMargin);
    }
    transferPage->pageShown = true;
    transferPage->pageEntered = true;
    ui->label_transfer->setCursor(Qt::ArrowCursor);
    ui->label_home->setCursor(Qt::PointingHandCursor);
    // Larger than the rest rectangle but about the same centre, (610, 500). With the pressed
    // margin of 10 on each side, 120 by 100 leaves 100 by 80, the size and place the tile has at
    // rest.
    ui->label_transfer->setGeometry(550, 450, 120, 100);
}

void HOME::closePath()
{
    Setting* setting = conversionPage->setting;
    // The cover path and output folder are put into the settings before save_set is called.
    store_value(setting->set.dat[kCoverSlot], conversionPage->coverPath);
    store_value(setting->set.dat[kOutputFolderSlot], conversionPage->outputFolder());
    conversionPage->save_file_list();
    setting->save_set();
    // The window leaves the screen before the waits below, which block this thread.
    close();
    // kill only requests the end and returns at once, hence the wait after it. The connection
    // check is not killed, only waited for.
    conversionPage->converterProcess->kill();
    conversionPage->cancelRequested = true;
    waitWhileEnding(conversionPage->converterProcess);
    waitWhileEnding(transferPage->pingProcess);
}

void HOME::showAbout()
{
    // One arg call with all the values replaces the markers in a single pass, so a percent sign
    // inside a value is not taken for a marker. %3 and %4 each appear twice, as link and as text.
    QMessageBox::about(this, "About " + kProductName,
                       QString("<b>%1</b><br>by %2<br><a href=\"%3\">%3</a><br>Support: <a href=\"mailto:%4\">%4</a>")
                           .arg(kProductName, kMakerName, kWebSite, kSupportAddress));
}

void HOME::openHelp()
{
    ui->label_buy->setMargin(0);
    QDesktopServices::openUrl(QUrl(kProductPage));
}

void HOME::init_label()
{
    // Both faces are cut 120 by 100 from the same picture, at x 135 and x 270, so buttonPixmap
    // must be loaded by now.
    ui->label_home->setPixmap(buttonPixmap.copy(135, 10, 120, 100));
    ui->label_toepub->setPixmap(buttonPixmap.copy(270, 10, 120, 100));
    showPicture(ui->label_transfer, imageDir + "transfer.png");
    // This place and the next must match the rest rectangles in update_tiles, or the tiles would
    // jump at the first mouse move.
    ui->label_home->setGeometry(160, 440, 120, 100);
    ui->label_toepub->setGeometry(360, 440, 120, 100);
    // The place showTransferPage uses, not the smaller rest rectangle of the home view.
    ui->label_transfer->setGeometry(550, 450, 120, 100);
}

void HOME::transfer_slot()
{
    // The answer arrives through the event loop after this method, when the page flags below
    // already describe the home view.
    pad_info();
    hide_pages();
    hide_info();
    transferPage->pageEntered = false;
    ui->label_home->setMargin(0);
    transferPage->pageShown = false;
    if (transferPage->deviceConnected) {
        show_info();
        ui->widget_info->hide();
    } else {
        // hide_info has already removed the panel, so only the hint is missing here.
        ui->widget_info->show();
    }
    // Must follow hide_pages, which clears it.
    homeViewShown = true;
    ui->label_home->setCursor(Qt::ArrowCursor);
    ui->label_transfer->setCursor(Qt::PointingHandCursor);
    ui->label_home->setGeometry(160, 440, 120, 100);
    show_tiles();
}
