// The home window's device panel: the device-information query and what it shows.
#include "shell/home.h"

#include <QDebug>
#include <QLabel>

#include "common/image_button.h"
#include "common/number_text.h"
#include "common/plain_text.h"
#include "common/program_files.h"
#include "common/program_runner.h"
#include "shell/device_info.h"
#include "shell/getfile_thread.h"
#include "transfer/transfer.h"
#include "ui_home.h"

namespace {

// The device gives its sizes with two decimals.
constexpr int kDeviceDecimals = 2;

// The bar's segments laid end to end from its left end.
void showSpace(Ui::HomeForm& ui, const BarWidths& widths)
{
    const QRect bar = ui.label_bar->geometry();
    ui.label_book->setGeometry(bar.x(), bar.y(), widths.books, bar.height());
    ui.label_other->setGeometry(ui.label_book->x() + widths.books, bar.y(), widths.other, bar.height());
    ui.label_avilable->setGeometry(ui.label_other->x() + widths.other, bar.y(), widths.available, bar.height());
}

void showLegend(Ui::HomeForm& ui, const DeviceInfo& info)
{
    ui.label_Capsacity_size->setText(numberText(info.capacityGB, kDeviceDecimals) + " GB");
    ui.label_Book_size->setText(numberText(info.booksMB, kDeviceDecimals) + " MB");
    ui.label_other_size->setText(numberText(info.otherMB, kDeviceDecimals) + " MB");
    ui.label_Available_space_size->setText(numberText(info.availableGB, kDeviceDecimals) + " GB");
}

void clearLegend(Ui::HomeForm& ui)
{
    for (QLabel* size : {ui.label_Capsacity_size, ui.label_Book_size, ui.label_other_size,
                         ui.label_Available_space_size})
        size->clear();
}

QString devicePicture(const QString& type)
{
    if (type == "iPod")
        return "ipod.png";
    if (type == "iPhone")
        return "iphone.png";
    if (type == "iPad")
        return "ipad_home.png";
    return QString();
}

}  // namespace

void HOME::pad_info()
{
    const QString program = appDir + kBookferryProgram;
    const QStringList arguments{"-showinfo", "-showbooksize", "-logfile", tempDir + "info.txt"};
    // A run that has reported is only returning, and its answer may have been read already.
    if (infoThread->reported)
        infoThread->wait();
    // A query still under way is not started again: its answer fills the panel as usual.
    if (!infoThread->isRunning()) {
        infoThread->program = program;
        infoThread->arguments = arguments;
        infoThread->reported = false;
        infoThread->start(QThread::InheritPriority);
    }
    logCommandLine(program, arguments);
}

void HOME::getinfo()
{
    const DeviceInfo info = parseDeviceInfo(readInfoLines(tempDir + "info.txt"));
    showElidedText(ui->label_Brix, info.name);
    showElidedText(ui->label_type, info.type);
    showElidedText(ui->label_capacity, info.capacityText);
    showElidedText(ui->label_version, info.version);
    showElidedText(ui->label_serial, info.serial);
    const QString picture = devicePicture(info.type);
    if (!picture.isEmpty())
        showPicture(ui->label_iphone, imageDir + picture);

    if (!info.type.isEmpty()) {
        showSpace(*ui, barWidths(info, ui->label_bar->width()));
        showLegend(*ui, info);
        ui->label_format->setText("Mac");
        ui->widget_info->hide();
        if (!transferPage->pageShown && !conversionPageShown())
            show_info();
    } else {
        // No numbers are left behind: the next check that finds a device shows the panel before
        // that device's own answer has come.
        showSpace(*ui, BarWidths());
        clearLegend(*ui);
        hide_info();
        if (conversionPageShown())
            return;
        show_tiles();
        if (!transferPage->pageShown)
            ui->widget_info->show();
    }
}

void HOME::onConnect()
{
    qDebug() << "onConnect";
    if (!transferPage->pageEntered && !conversionPageShown()) {
        show_info();
        ui->widget_info->hide();
        show_tiles();
    }
    pad_info();
}

void HOME::breakConnect()
{
    qDebug() << "breakConnect";
    if (transferPage->pageEntered || conversionPageShown())
        return;
    hide_info();
    ui->widget_info->show();
    show_tiles();
}
