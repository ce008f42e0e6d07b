// The device connection check: a bookferry -ping run every 5000 ms and what its output means.
#include "transfer/transfer.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QMessageBox>
#include <QProcess>
#include <QUrl>

#include "common/program_files.h"
#include "common/product_info.h"
#include "ui_transfer.h"

void Transfer::ping_slot()
{
    // Checks never overlap: one still under way keeps the process.
    if (pingProcess->state() != QProcess::NotRunning)
        return;
    pingProcess->start(appDir + kBookferryProgram, {"-ping"});
}

void Transfer::read_ping()
{
    QByteArray bytes = pingProcess->readAllStandardOutput();
    const qsizetype end = bytes.indexOf('\0');
    if (end >= 0)
        bytes.truncate(end);
    const QString output = QString::fromLocal8Bit(bytes);
    const bool noDevice = output.contains("NOT");
    const bool noDeviceSupport = output.contains("iTunesMobileDevice.dll");

    if (noDevice) {
        deviceConnected = false;
        emit conncetBreak();
        if (pageShown) {
            ui->label_load->show();
            clear_device_lists();
            ui->tableWidget_epub->setRowCount(0);
            ui->tableWidget_pdf->setRowCount(0);
            if (!dontRemindBox->isChecked() && !notFoundBox->isVisible())
                notFoundBox->show();
        }
    } else if (!noDeviceSupport) {
        // Finding the device brings the reminder back for the next time it goes missing, and
        // ends a reminder still open, which would hold every click of the page.
        dontRemindBox->setChecked(false);
        if (notFoundBox->isVisible())
            notFoundBox->done(QMessageBox::Ok);
        if (!deviceConnected) {
            emit conncetOn();
            if (pageShown)
                refresh_books();
        }
        deviceConnected = true;
    }
    if (noDeviceSupport) {
        deviceConnected = false;
        if (!itunesWarned) {
            emit conncetBreak();
            warn_missing_device_support();
        }
    }
}

void Transfer::warn_missing_device_support()
{
    // Marked before the box shows: checks go on while it is open and must not warn again.
    itunesWarned = true;
    auto* box = new QMessageBox(QMessageBox::Warning, "warn",
                                "Please intall iTunes. After the installation,please reconnect your device to the PC.",
                                QMessageBox::Ok, this);
    box->setTextFormat(Qt::PlainText);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setModal(true);
    connect(box, &QMessageBox::finished, this, [] { QDesktopServices::openUrl(QUrl(kItunesDownloadPage)); });
    box->show();
}
