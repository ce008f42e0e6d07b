// The copy and delete batches: one bookferry run per file on deviceProcess, each started when the
// one before has ended, with the progress panel, the wait animation, the cancel question and the
// message that names the files that failed.
#include "transfer/transfer.h"

#include <QAction>
#include <QCheckBox>
#include <QDebug>
#include <QFileDialog>
#include <QMessageBox>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QTimer>

#include "common/failure_summary.h"
#include "common/image_button.h"
#include "common/name_list.h"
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
// Each time a file takes a download's name while it runs, the download goes again under the next
// free name; a folder that keeps filling up is given up on after this many.
constexpr int kTakenNameRetries = 5;

// "1 book" or "N books".
QString books(int count)
{
    return QString("%1 %2").arg(count).arg(count == 1 ? "book" : "books");
}

}  // namespace

void Transfer::pc_to_ios_start()
{
    if (checkedPcCount == 0)
        return;
    QStringList names;
    for (const QString& file : std::as_const(checkedPcPaths))
        names << fileNameOf(file);
    start_batch(BatchKind::ToDevice, checkedPcPaths, names);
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
    start_batch(BatchKind::ToComputer, checkedDevicePaths, choose_file_name);
}

void Transfer::del_ios_file(DeviceTable table)
{
    // Only the books of the table whose menu was used: the other tab's checks are out of sight.
    const BookKind kind = table == DeviceTable::Pdf ? BookKind::Pdf : BookKind::Epub;
    QStringList paths;
    QStringList names;
    for (int i = 0; i < checkedDeviceCount; ++i) {
        if (bookKind(checkedDevicePaths[i]) == kind) {
            paths << checkedDevicePaths[i];
            names << choose_file_name[i];
        }
    }
    if (paths.isEmpty())
        return;
    // Named, because the rows checked need not be the row the menu was opened on.
    QMessageBox question(QMessageBox::Question, "Question",
                         QString("Do you want to delete %1 from the device?\n\n%2")
                             .arg(books(static_cast<int>(paths.size())), nameLines(names)),
                         QMessageBox::Yes | QMessageBox::No, this);
    question.setTextFormat(Qt::PlainText);
    question.setDefaultButton(QMessageBox::No);
    if (question.exec() == QMessageBox::Yes)
        start_batch(BatchKind::Delete, paths, names);
}

void Transfer::start_batch(BatchKind kind, const QStringList& paths, const QStringList& names)
{
    modeToDevice = kind == BatchKind::ToDevice;
    modeToComputer = kind == BatchKind::ToComputer;
    modeDelete = kind == BatchKind::Delete;
    batchPaths = paths;
    batchNames = names;
    batchTargets = QStringList(paths.size(), QString());
    failedNames.clear();
    cancelRequested = false;
    batchTotal = static_cast<int>(paths.size());
    batchCurrent = 1;
    batchRunning = true;
    takenNameRetries = 0;
    drop_pending_progress();
    if (!modeDelete) {
        ui->label_rat->setText("Please wait...");
        ui->label_ratBar->resize(0, kBarHeight);
        ui->widget_rat->show();
    }
    lock_controls();
    if (!start_run(0)) {
        end_unstarted_batch(0);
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
    if (modeToComputer)
        return {"-debug", "-getfile", "-iosfile", batchPaths[index], "-pcfile", batchTargets[index]};
    if (modeDelete)
        return {"-delfile", "-iosfile", batchPaths[index]};
    return {"-debug", "-putfile", "-pcfile", batchPaths[index]};
}

bool Transfer::start_run(int index)
{
    // Chosen only now, so that a book of the same name copied earlier in the batch counts too.
    if (modeToComputer)
        batchTargets[index] = freeFilePath(path.iosToPcSave, downloadedFileName(batchNames[index], batchPaths[index]));
    runFailed = false;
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

void Transfer::process_finished(int exitCode, QProcess::ExitStatus exitStatus)
{
    stopTimer->stop();
    // The last line may lack its line end.
    readRat();
    if (deviceProcess->bytesAvailable() > 0)
        read_run_line(deviceProcess->readAll());
    const bool failed = runFailed || exitStatus != QProcess::NormalExit || exitCode != 0;
    if (failed && retry_under_free_name(batchCurrent - 1))
        return;
    note_run_end(batchCurrent - 1, failed);
    if (cancelRequested) {
        refresh_books();
        report_failures();
        restore_controls();
    } else if (batchCurrent < batchTotal) {
        start_next_run();
    } else {
        end_batch();
    }
}

bool Transfer::retry_under_free_name(int index)
{
    // bookferry leaves nothing at a download's target when it fails: what is there now came
    // while it ran.
    if (!modeToComputer || cancelRequested || takenNameRetries == kTakenNameRetries || !pathTaken(batchTargets[index]))
        return false;
    ++takenNameRetries;
    // The run's error line hid the panel; it stays hidden when another file of the batch failed.
    if (failedNames.isEmpty()) {
        ui->label_rat->setText("Please wait...");
        ui->label_ratBar->resize(0, kBarHeight);
        ui->widget_rat->show();
    }
    if (!start_run(index))
        end_unstarted_batch(index);
    return true;
}

void Transfer::note_run_end(int index, bool failed)
{
    if (!failed) {
        if (modeToComputer)
            topc_OK_slot(index);
    } else if (!cancelRequested) {
        // The run a cancel stopped did not fail: the user ended it.
        failedNames << batchNames[index];
    }
}

void Transfer::start_next_run()
{
    const int index = batchCurrent;
    takenNameRetries = 0;
    if (modeDelete)
        ui->label_rat->setText(QString("deleting %1/%2, %3").arg(index + 1).arg(batchTotal).arg(batchNames[index]));
    lock_controls();
    if (!start_run(index)) {
        end_unstarted_batch(index);
        return;
    }
    ++batchCurrent;
    update_cancel_question();
}

void Transfer::end_batch()
{
    ui->widget_rat->hide();
    // Books copied to the computer leave the device as it was, unless some could not be read.
    if (!modeToComputer || !failedNames.isEmpty())
        refresh_books();
    report_failures();
    restore_controls();
}

void Transfer::end_unstarted_batch(int index)
{
    // The files before it are done: the device lists show them, and nothing stays locked.
    ui->label_rat->setText("error");
    ui->label_ratBar->resize(0, kBarHeight);
    ui->widget_rat->show();
    failedNames << batchNames.mid(index);
    refresh_books();
    report_failures();
    restore_controls();
}

void Transfer::report_failures()
{
    if (failedNames.isEmpty())
        return;
    const QString outcome = modeToDevice     ? "could not be copied to the device"
                            : modeToComputer ? "could not be copied to the computer"
                                             : "could not be deleted from the device";
    open_warning("failureBox", failureSummary(failedNames, batchTotal, "book", outcome));
}

void Transfer::topc_OK_slot(int i)
{
    const QString& file = batchTargets[i];
    if (listed(file) || !append_pc_file(file, false))
        return;
    append_pc_rows();
    update_to_device_button();
}

void Transfer::readRat()
{
    while (deviceProcess->canReadLine())
        read_run_line(deviceProcess->readLine());
}

void Transfer::read_run_line(const QByteArray& bytes)
{
    const QString line = runOutputLine(bytes);
    const std::optional<int> percent = progressPercent(line);
    if (percent && *percent != 0 && (modeToComputer || modeToDevice)) {
        pendingProgressText = QString("Processing %1/%2,%3% %4")
                                  .arg(batchCurrent)
                                  .arg(batchTotal)
                                  .arg(*percent)
                                  .arg(batchNames[batchCurrent - 1]);
        const int width = static_cast<int>(*percent / 100.0 * ratBarFullWidth);
        pendingBarWidth = qBound(0, width, ratBarFullWidth);
        progressPending = true;
        if (!progressTimer->isActive())
            show_progress();
    }
    if (isErrorLine(line)) {
        runFailed = true;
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

void Transfer::lock_controls()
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
    // The button that started the batch showed its hover look; disabled, it follows no pointer.
    settle_transfer_buttons();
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
    // Nothing runs that the question could cancel any more.
    if (cancelBox)
        cancelBox->done(QMessageBox::No);
    modeToComputer = false;
    modeToDevice = false;
    modeDelete = false;
}

void Transfer::ask_cancel()
{
    if (cancelBox || deviceProcess->state() == QProcess::NotRunning)
        return;
    cancelBox = new QMessageBox(QMessageBox::Question, "Question", QString(), QMessageBox::Yes | QMessageBox::No, this);
    cancelBox->setDefaultButton(QMessageBox::NoButton);
    cancelBox->setTextFormat(Qt::PlainText);
    cancelBox->setAttribute(Qt::WA_DeleteOnClose);
    update_cancel_question();
    QMessageBox* box = cancelBox;
    connect(box, &QMessageBox::finished, this, [this, box] {
        if (box->clickedButton() == box->button(QMessageBox::Yes) && deviceProcess->state() != QProcess::NotRunning)
            stop_run();
    });
    box->open();
}

void Transfer::update_cancel_question()
{
    if (cancelBox)
        cancelBox->setText(
            QString("Processing the file %1. Do you want to cancel the conversion?").arg(batchNames[batchCurrent - 1]));
}

void Transfer::stop_run()
{
    if (cancelRequested) {
        deviceProcess->kill();
        return;
    }
    cancelRequested = true;
    drop_pending_progress();
    ui->widget_rat->hide();
    ui->label_rat->clear();
    ui->label_ratBar->resize(0, kBarHeight);
    deviceProcess->terminate();
    stopTimer->start();
}
