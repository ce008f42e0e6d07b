// The home window's construction, teardown and the visibility of its panel, hint and pages.
#include "shell/home.h"

#include <QBitmap>
#include <QPainter>

#include "common/image_button.h"
#include "common/program_files.h"
#include "common/working_folder.h"
#include "conversion/toepub.h"
#include "shell/getfile_thread.h"
#include "transfer/transfer.h"
#include "ui_home.h"

namespace {

// The rounded window shape; the bottom 5 pixel rows stay outside it.
QBitmap roundedMask(QSize size)
{
    QBitmap mask(size);
    // A new bitmap starts with undefined bits, so it is cleared first: color0 is cut away from the
    // window, color1 is kept.
    mask.fill(Qt::color0);
    QPainter painter(&mask);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::color1);
    painter.drawRoundedRect(0, 0, size.width(), size.height() - 5, 8, 8, Qt::AbsoluteSize);
    return mask;
}

}  // namespace

HOME::HOME(QWidget* parent) : QWidget(parent), ui(new Ui::HomeForm)
{
    imageDir = pictureFolder();
    ui->setupUi(this);
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowMaximizeButtonHint);
    aboutButtonImage = imageDir + "info";
    setStyleSheet(".QWidget{background-color:rgba(0, 0, 0, 0)}");
    // Comes after setupUi, which gives the window the form's size that the mask is drawn for.
    setMask(roundedMask(size()));
    appDir = programFolder();

    infoThread = new getfileThread(this);
    // The signal is emitted on the worker thread while this window lives on the GUI thread, so Qt
    // queues the call and getinfo may touch the widgets.
    connect(infoThread, &getfileThread::exe_ok, this, &HOME::getinfo);

    // Created without a parent and adopted afterwards, so that they stack above the form.
    conversionPage = new ToePub;
    transferPage = new Transfer;
    conversionPage->setParent(this);
    transferPage->setParent(this);
    conversionPage->move(-3, 47);
    transferPage->move(0, 30);

    hide_pages();
    set_tile_tracking();
    // hide_pages has just cleared this. While it is true, pressButtonAt ignores the home tile.
    homeViewShown = true;
    dragging = false;
    setMouseTracking(true);
    // One picture holds several tile faces. It must be loaded before label_to below and init_label
    // cut their pieces from it.
    buttonPixmap = QPixmap(imageDir + "button.png");

    connect(transferPage, &Transfer::focus_signal, this, &HOME::init_label);
    connect(conversionPage, &ToePub::transfer_show, this, &HOME::transfer_slot);
    connect(transferPage, &Transfer::conncetOn, this, &HOME::onConnect);
    connect(transferPage, &Transfer::conncetBreak, this, &HOME::breakConnect);

    tempDir = workingFolder();
    // pad_info and getinfo append "info.txt" directly, so the folder has to end in a slash.
    if (!tempDir.endsWith('/'))
        tempDir += '/';
    // Needs infoThread, appDir and tempDir set. The answer is queued and reaches getinfo only once
    // the event loop runs, after the whole constructor.
    pad_info();

    closePressed = minimizePressed = aboutPressed = helpPressed = false;
    ui->label_to->setPixmap(buttonPixmap.copy(270, 10, 120, 100));
    // Until that answer comes the window looks as it does without a device. hide_info also takes
    // away the tiles and the hint, so both are shown again.
    hide_info();
    show_tiles();
    ui->widget_info->show();

    helpButtonImage = "help";
    showPicture(ui->label_buy, imageDir + "help.png");
    ui->label_buy->setToolTip("Help");
    showPicture(ui->label_background, imageDir + "homebg.png");
    showPicture(ui->label_rigister, imageDir + "info.png");
    showPicture(ui->label_11, imageDir + "transfer.png");
    init_label();
    showPicture(ui->label_book, imageDir + "book_bar.png");
    showPicture(ui->label_other, imageDir + "other_bar.png");
    showPicture(ui->label_avilable, imageDir + "bar_avi.png");
    showPicture(ui->label_book_color, imageDir + "book.png");
    showPicture(ui->label_other_color, imageDir + "other.png");
    showPicture(ui->label_Available_space_color, imageDir + "available.png");
    // Replaces the larger place init_label has just given this tile with the rest rectangle that
    // update_tiles uses on the home view.
    ui->label_transfer->setGeometry(560, 460, 100, 80);
    fit_connect_hint();
    fit_device_panel();
    watch_button_leaves();
}

HOME::~HOME()
{
    // The filter calls back into the labels and transferPage, so it goes before either can be
    // destroyed.
    buttonLeaveWatch.reset();
    // Frees only the form's set of pointers; the labels are children of this window and go with
    // it.
    delete ui;
    // A child deleted by hand leaves its parent's list, so QWidget's destructor does not delete
    // the pages a second time.
    delete conversionPage;
    delete transferPage;
    // Waits for a running query: it ends when its bookferry run does.
    delete infoThread;
}

bool HOME::enterLabel(QPoint pp, QLabel* lab)
{
    // The leading colons pick the free function; without them this method would call itself
    // forever.
    return ::enterLabel(pp, lab);
}

void HOME::set_tile_tracking()
{
    // Without tracking, a label gets moves only while a mouse button is held, and the tiles would
    // not rise on hover.
    ui->label_home->setMouseTracking(true);
    ui->label_toepub->setMouseTracking(true);
    ui->label_transfer->setMouseTracking(true);
}

void HOME::hide_info()
{
    // Callers that want the hint or the tiles to stay must show them again afterwards, as
    // showHomeView does.
    ui->widget_info->hide();
    for (QWidget* widget : devicePanel())
        widget->hide();
    ui->label_home->hide();
    ui->label_toepub->hide();
    ui->label_transfer->hide();
}

void HOME::show_info()
{
    // Leaves the hint as it is; callers hide it themselves.
    for (QWidget* widget : devicePanel())
        widget->show();
    show_tiles();
}

void HOME::show_tiles()
{
    ui->label_home->show();
    ui->label_toepub->show();
    ui->label_transfer->show();
}

void HOME::hide_pages()
{
    conversionPage->hide();
    transferPage->hide();
    // Callers that return to the home view must set this to true after the call, not before it.
    homeViewShown = false;
    homeTilePressed = toepubTilePressed = transferTilePressed = false;
}

bool HOME::conversionPageShown() const
{
    // Asks for the page's own state. isVisible would also be false whenever the window itself is
    // not shown.
    return !conversionPage->isHidden();
}

QList<QWidget*> HOME::devicePanel() const
{
    return {ui->label_Brix,
            ui->label_type,
            ui->label_capacity,
            ui->label_version,
            ui->label_serial,
            ui->label_format,
            ui->label_2,
            ui->label_3,
            ui->label_4,
            ui->label_5,
            ui->label_6,
            ui->label_iphone,
            ui->label_bar,
            ui->label_book,
            ui->label_other,
            ui->label_avilable,
            ui->label_Book,
            ui->label_Book_size,
            ui->label_Photo,
            ui->label_other_size,
            ui->label_Available_space,
            ui->label_Available_space_size,
            ui->label_Capsacity,
            ui->label_Capsacity_size,
            ui->label_book_color,
            ui->label_other_color,
            ui->label_Available_space_color};
}
