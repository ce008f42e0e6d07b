// The copy and delete batches: one bookferry run per file on deviceProcess, each started when the
// one before has ended, with the progress panel, the wait animation and the cancel question.
#include "transfer/transfer.h"

#include <QAction>
#include <QCheckBox>
#include <QDebug>
#include <QFileDialog>
#include <QMessageBox>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QTimer>

#include "common/image_button.h"
#include "common/program_files.h"
#include "common/program_runner.h"
#include "transfer/computer_files.h"
#include "transfer/run_output.h"
#include "ui_transfer.h"

namespace {

constexpr int kStartTimeoutMs = 30000;
constexpr int kBarHeight = 10;
// A run prints a line for every step; the panel shows at most one of them in this time, since
// painting it over the transparent page for each would slow the runs that follow.
constexpr int kProgressIntervalMs = 50;

}  // namespace

void Transfer::pc_to_ios_start()
{
    if (checkedPcCount == 0)
        return;
    for (int i = 0; i < checkedPcCount; ++i) {
        batchPaths[i] = checkedPcPaths[i];
        batchNames[i] = fileNameOf(checkedPcPaths[i]);
    }
    start_batch(BatchKind::ToDevice, checkedPcCount);
}

void Transfer::ios_to_pc_start()
{
    if (checkedDeviceCount == 0)
        return;
    const QString folder =
        QFileDialog::getExistingDirectory(this, "Open Direc5tory", path.iosToPcSave, QFileDialog::ShowDirsOnly);
    if (folder.isEmpty())
        return;
    path.iosToPcSave = folder.endsWith('/') ? folder : folder + '/';
    save_remembered_folders();
    // The device lists may have been read again while the dialog was open.
    if (checkedDeviceCount == 0)
        return;
    for (int i = 0; i < checkedDeviceCount; ++i) {
        batchPaths[i] = checkedDevicePaths[i];
        batchNames[i] = choose_file_name[i];
    }
    start_batch(BatchKind::ToComputer, checkedDeviceCount);
}

void Transfer::del_ios_file()
{
    if (checkedDeviceCount == 0)
        return;
    for (int i = 0; i < checkedDeviceCount; ++i) {
        batchPaths[i] = checkedDevicePaths[i];
        batchNames[i] = choose_file_name[i];
    }
    start_batch(BatchKind::Delete, checkedDeviceCount);
}

void Transfer::start_batch(BatchKind kind, int total)
{
    modeToDevice = kind == BatchKind::ToDevice;
    modeToComputer = kind == BatchKind::ToComputer;
    modeDelete = kind == BatchKind::Delete;
    cancelRequested = false;
    batchTotal = total;
    batchCurrent = 1;
    batchRunning = true;
    drop_pending_progress();
    if (!modeDelete) {
        ui->label_rat->setText("Please wait...");
        ui->label_ratBar->resize(0, kBarHeight);
        ui->widget_rat->show();
    }
    lock_controls(!modeDelete);
    if (!start_run(0)) {
        end_unstarted_batch();
        return;
    }
    ui->label_wait->show();
    ui->label_cancel->resize(40, 40);
    if (modeDelete) {
        ui->label_ratBar->resize(0, kBarHeight);
        ui->label_rat->setText(QString("deleting %1/%2, %3").arg(batchCurrent).arg(batchTotal).arg(batchNames[0]));
        ui->widget_rat->show();
    }
}

QStringList Transfer::run_arguments(int index) const
{
    if (modeToComputer) {
        const QString target = path.iosToPcSave + downloadedFileName(batchNames[index]);
        return {"-debug", "-getfile", "-iosfile", batchPaths[index], "-pcfile", target};
    }
    if (modeDelete)
        return {"-delfile", "-iosfile", batchPaths[index]};
    return {"-debug", "-putfile", "-pcfile", batchPaths[index]};
}

bool Transfer::start_run(int index)
{
    const QString program = appDir + kBookferryProgram;
    const QStringList arguments = run_arguments(index);
    logCommandLine(program, arguments);
    deviceProcess->start(program, arguments);
    if (deviceProcess->waitForStarted(kStartTimeoutMs))
        return true;
    qDebug() << "run not started:" << deviceProcess->errorString();
    // A run that starts after all must not end a later batch: it is stopped unheard.
    if (deviceProcess->state() != QProcess::NotRunning) {
        const QSignalBlocker unheard(deviceProcess);
        deviceProcess->kill();
        deviceProcess->waitForFinished(kStartTimeoutMs);
    }
    return false;
}

void Transfer::process_finished(int, QProcess::ExitStatus)
{
    if (cancelRequested) {
        refresh_books();
        restore_controls();
    } else if (batchCurrent < batchTotal) {
        start_next_run();
    } else {
        end_batch();
    }
}

void Transfer::start_next_run()
{
    const int index = batchCurrent;
    if (modeToComputer)
        topc_OK_slot(index - 1);
    if (modeDelete)
        ui->label_rat->setText(QString("deleting %1/%2, %3").arg(index + 1).arg(batchTotal).arg(batchNames[index]));
    lock_controls(true);
    if (!start_run(index)) {
        end_unstarted_batch();
        return;
    }
    ++batchCurrent;
}

void Transfer::end_batch()
{
    ui->widget_rat->hide();
    if (modeToComputer)
        topc_OK_slot(batchCurrent - 1);
    else
        refresh_books();
    restore_controls();
}

void Transfer::end_unstarted_batch()
{
    // The files before it are done: the device lists show them, and nothing stays locked.
    ui->label_rat->setText("error");
    ui->label_ratBar->resize(0, kBarHeight);
    ui->widget_rat->show();
    if (!modeToComputer)
        refresh_books();
    restore_controls();
}

void Transfer::topc_OK_slot(int i)
{
    const QString file = path.iosToPcSave + downloadedFileName(batchNames[i]);
    if (listed(file) || append_pc_file(file, false) != Appended::Yes)
        return;
    append_pc_rows();
    update_to_device_button();
}

void Transfer::readRat()
{
    const QString text = runOutputText(deviceProcess->readAll());
    const RunProgress progress = runProgress(text);
    if (progress.percent != 0 && (modeToComputer || modeToDevice)) {
        pendingProgressText = QString("Processing %1/%2,%3% %4")
                                  .arg(batchCurrent)
                                  .arg(batchTotal)
                                  .arg(progress.text, batchNames[batchCurrent - 1]);
        const int width = static_cast<int>(progress.percent / 100.0 * ratBarFullWidth);
        pendingBarWidth = qBound(0, width, ratBarFullWidth);
        progressPending = true;
        if (!progressTimer->isActive())
            show_progress();
    }
    if (reportsError(text)) {
        drop_pending_progress();
        ui->label_rat->setText("error");
        ui->widget_rat->hide();
    }
}

void Transfer::drop_pending_progress()
{
    progressTimer->stop();
    progressPending = false;
}

void Transfer::show_progress()
{
    if (!progressPending)
        return;
    progressPending = false;
    ui->label_rat->setText(pendingProgressText);
    ui->label_ratBar->resize(pendingBarWidth, kBarHeight);
    progressTimer->start(kProgressIntervalMs);
}

void Transfer::lock_controls(bool setMargin)
{
    // A disabled button shows its disabled picture already. Shown anew for every run, each would
    // be scaled again at its next paint, and the next run would wait for that.
    if (!toComputerDisabled)
        showPicture(ui->label_ios_to_pc, imageDir + "transfer_ios_to_pc_false.png");
    if (!toDeviceDisabled)
        showPicture(ui->label_pc_to_ios, imageDir + "transfer_pc_ios_false.png");
    toDeviceDisabled = true;
    toComputerDisabled = true;
    set_batch_controls_enabled(false);
    if (setMargin)
        ui->label_ios_to_pc->setMargin(4);
}

void Transfer::set_batch_controls_enabled(bool enabled)
{
    for (QWidget* control :
         std::initializer_list<QWidget*>{ui->checkBox_epub, ui->checkBox_pc, ui->checkBox_pdf, ui->tableWidget_epub,
                                         ui->tableWidget_pc, ui->tableWidget_pdf})
        control->setEnabled(enabled);
    for (QAction* action : {pcAddAction, pcDeleteAction, pcClearAction, pcSelectAllAction, pdfSelectAllAction,
                            pdfDeleteAction, epubDeleteAction, epubSelectAllAction})
        action->setEnabled(enabled);
}

void Transfer::restore_controls()
{
    batchRunning = false;
    drop_pending_progress();
    set_batch_controls_enabled(true);
    toComputerDisabled = checkedDeviceCount == 0;
    showPicture(ui->label_ios_to_pc,
                imageDir + (toComputerDisabled ? "transfer_ios_to_pc_false.png" : "transfer_ios_to_pc.png"));
    toDeviceDisabled = checkedPcCount == 0;
    showPicture(ui->label_pc_to_ios,
                imageDir + (toDeviceDisabled ? "transfer_pc_ios_false.png" : "transfer_pc_ios.png"));
    ui->label_wait->hide();
    ui->label_cancel->resize(0, 0);
    modeToComputer = false;
    modeToDevice = false;
    modeDelete = false;
}

void Transfer::ask_cancel()
{
    const QString name = batchNames[qBound(0, batchCurrent - 1, kPageListCapacity - 1)];
    const auto answer = QMessageBox::question(
        this, "Question", QString("Processing the file %1. Do you want to cancel the conversion?").arg(name),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton);
    if (answer != QMessageBox::Yes)
        return;
    deviceProcess->kill();
    cancelRequested = true;
    batchRunning = false;
    drop_pending_progress();
    ui->widget_rat->hide();
    ui->label_rat->clear();
    ui->label_ratBar->resize(0, kBarHeight);
}

void Transfer::showEvent(QShowEvent* event)
{
    // The home window adopts the page after building it: its window is known once it shows.
    window()->installEventFilter(this);
    QWidget::showEvent(event);
}

bool Transfer::eventFilter(QObject* watched, QEvent* event)
{
    // The window is going: the run under way is cut off and no further one starts.
    if (watched == window() && event->type() == QEvent::Close) {
        deviceProcess->disconnect(this);
        deviceProcess->kill();
    }
    return QWidget::eventFilter(watched, event);
}
