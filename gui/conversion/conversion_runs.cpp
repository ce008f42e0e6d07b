// The conversion page's batches: one converter run per input, one after the other, either one book
// per input or, for a merge, every input into the work folder and then one run that joins them.
//
// States: idle; converting (idle false); merge preparation (idle false, mergeMode); final merge
// (idle, mergeStepRunning). A cancel or the home window's close kills the run, and its end then
// returns the page to idle.
#include <QAction>
#include <QDebug>
#include <QDesktopServices>
#include <QDir>
#include <QMessageBox>
#include <QMovie>
#include <QTableWidget>
#include <QUrl>

#include "common/image_button.h"
#include "common/product_info.h"
#include "common/program_files.h"
#include "common/whole_file.h"
#include "conversion/book_names.h"
#include "conversion/converter_output.h"
#include "conversion/setting.h"
#include "conversion/toepub.h"
#include "ui_toepub.h"

namespace {

constexpr int kBarX = 450;
constexpr int kBarY = 365;
constexpr int kBarHeight = 16;
constexpr int kStartTimeoutMs = 30000;
const QColor kFinishedRowColor(141, 179, 52);

}  // namespace

void ToePub::merge()
{
    if (converterProcess->state() != QProcess::NotRunning || file_num == 0)
        return;
    mergeMode = true;
    build();
}

void ToePub::build()
{
    // The final merge run of the last batch still works: one run at a time.
    if (converterProcess->state() != QProcess::NotRunning || file_num == 0)
        return;
    setting->fill_set();
    batchOptions = optionPart(appDir, setting->set, setting->optionArguments, setting->useOriginalColor,
                              setting->useOriginalFont);
    QString book;
    if (mergeMode) {
        // Books left by a cancelled or interrupted merge would be joined into this one.
        clear_work_folder();
        outputDir = tempDir + "temp/";
        book = workBookPath(outputDir, 0);
    } else {
        outputDir = outputFolder().isEmpty() ? folderOf(inputPaths[0]) : outputFolder();
        book = bookPath(outputDir, inputBaseNames[0], true);
    }
    const ConverterCommand command = conversionCommand(appDir, batchOptions, outputDir, coverPath, inputPaths[0], book);
    ui->label_process->setText("processing  " + inputFileNames[0]);

    idle = false;
    show_busy_look();
    show_wait(true);
    show_bar(0);
    ui->label_rat->setText("0%");
    cancelRequested = false;
    currentIndex = 0;
    setFileTable();
    start_converter(command, true);
}

void ToePub::start_input_run(int i)
{
    const auto entry = static_cast<size_t>(i);
    const QString book = mergeMode ? workBookPath(outputDir, i) : bookPath(outputDir, inputBaseNames[entry], false);
    idle = false;
    show_busy_look();
    cancelRequested = false;
    start_converter(conversionCommand(appDir, batchOptions, outputDir, coverPath, inputPaths[entry], book), false);
    ui->label_process->setText("processing  " + inputFileNames[entry]);
}

void ToePub::start_converter(const ConverterCommand& command, bool waitAndLog)
{
    qDebug().noquote() << "foliomaker" << command.text;
    converterProcess->start(command.program, command.arguments, QIODevice::ReadWrite);
    if (!waitAndLog)
        return;
    if (converterProcess->waitForStarted(kStartTimeoutMs)) {
        if (!writeWholeFile(appDir + "log...", command.text.toUtf8()))
            qDebug() << "cannot write" << appDir + "log...";
        return;
    }
    // Still starting after the wait; one that failed outright has been reported already.
    if (converterProcess->state() != QProcess::NotRunning) {
        cancelRequested = true;
        converterProcess->kill();
        converter_not_started("it did not start within 30 seconds.");
    }
}

void ToePub::converter_not_started(const QString& reason)
{
    idle = true;
    mergeMode = false;
    mergeStepRunning = false;
    show_idle_look();
    show_wait(false);
    show_bar(0);
    ui->label_rat->setText("0%");
    ui->label_process->clear();
    // Shown once the converter's signal has returned: the box waits in an event loop of its own.
    const QString message = QString("The converter %1 could not be started: %2").arg(appDir + kConverterProgram, reason);
    QMetaObject::invokeMethod(
        this, [this, message] { QMessageBox::warning(this, "warn", message); }, Qt::QueuedConnection);
}

void ToePub::process_finished(int, QProcess::ExitStatus)
{
    if (cancelRequested) {
        ui->label_rat->setText("0%");
        show_bar(0);
        ui->label_process->clear();
        show_wait(false);
        idle = true;
        show_idle_look();
        mergeMode = false;
        mergeStepRunning = false;
        return;
    }

    const int n = file_num;
    idle = true;
    const int k = ++currentIndex;
    show_idle_look();

    if (mergeStepRunning && k >= n) {
        clear_work_folder();
        mergeStepRunning = false;
        ui->label_process->clear();
        ui->label_rat->setText("0%");
        show_bar(0);
        return;
    }
    if (mergeMode && k == n) {
        const QString folder = outputFolder().isEmpty() ? folderOf(inputPaths[0]) : outputFolder();
        const QString book = mergedBookPath(folder);
        outputDir = folderOf(inputPaths[0]);
        start_converter(mergeCommand(appDir, tempDir, coverPath, book), false);
        mergeMode = false;
        mergeStepRunning = true;
        ui->label_rat->setText("0%");
        show_bar(0);
    }
    if (k > 0 && k <= n) {
        if (!officeAddinMissing)
            paint_row(k - 1, kFinishedRowColor);
        officeAddinMissing = false;
        if (mergeMode) {
            show_bar(static_cast<int>(k * progressFullWidth / n));
            ui->label_rat->setText(QString("%1%").arg(k * 100 / n));
        }
        if (k < n)
            start_input_run(k);
    }
    if (!mergeMode) {
        ui->label_rat->setText("100%");
        show_bar(static_cast<int>(progressFullWidth));
        if (k == n) {
            ui->label_process->clear();
            show_wait(false);
            ui->label_rat->setText("0%");
            show_bar(0);
        }
    }
}

void ToePub::read_rat_slot()
{
    const ConverterOutput output = readConverterOutput(converterProcess->readAll());
    if (!mergeMode && output.totalPages)
        totalPages = *output.totalPages;
    if (!mergeMode && !cancelRequested && output.currentPage)
        currentPage = *output.currentPage;

    if (output.asksForOfficeAddin) {
        // Marked at once: the run may end while the warning is open, and its row must stay unmarked.
        officeAddinMissing = true;
        ui->label_rat->setText("0%");
        show_bar(0);
        QMetaObject::invokeMethod(this, &ToePub::warn_office_addin_missing, Qt::QueuedConnection);
        return;
    }
    if (mergeMode || officeAddinMissing || cancelRequested || currentPage == 0)
        return;
    if (const std::optional<int> percent = progressPercent(currentPage, totalPages))
        show_percent(*percent);
}

void ToePub::warn_office_addin_missing()
{
    QMessageBox::information(this, "warn",
                             "Please install MS Office 2007 Add-in (SaveAsPDFandXPS.exe). After that, please restart "
                             "our software..");
    QDesktopServices::openUrl(QUrl(kOfficeAddinDownloadPage));
}

void ToePub::table_slot()
{
    fileTable->show();
    dropsEnabled = true;
}

void ToePub::clear_work_folder()
{
    QDir work(tempDir + "temp/");
    for (const QString& name : work.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (name.contains(".epub", Qt::CaseInsensitive))
            work.remove(name);
    }
}

void ToePub::show_percent(int percent)
{
    ui->label_rat->setText(QString("%1%").arg(percent));
    show_bar(static_cast<int>(percent * progressFullWidth / 100));
}

void ToePub::show_bar(int width)
{
    ui->label_process_bar->setGeometry(kBarX, kBarY, width, kBarHeight);
}

void ToePub::show_wait(bool shown)
{
    // The animation runs only while it is seen.
    ui->label_wait->setVisible(shown);
    if (shown)
        waitMovie->start();
    else
        waitMovie->stop();
}

void ToePub::show_add_button(AddLook look)
{
    ui->label_add->setPixmap(backgroundPixmap.copy(static_cast<int>(look) * 95, 590, 95, 28));
}

void ToePub::show_busy_look()
{
    buildButtonImage = imageDir + "cancel";
    ui->label_build->setToolTip("Cancel the conversion.");
    showPicture(ui->label_build, buildButtonImage + ".png");
    showPicture(ui->label_merge, imageDir + "merge_false.png");
    showPicture(ui->label_set, imageDir + "set_disable.png");
    show_add_button(AddLook::Off);
    for (QAction* action : {actionAdd, actionDelete, actionClear, actionMoveUp, actionMoveDown})
        action->setEnabled(false);
}

void ToePub::show_idle_look()
{
    buildButtonImage = imageDir + "build";
    ui->label_build->setToolTip("Convert each file to an ePub.");
    showPicture(ui->label_set, imageDir + "set.png");
    show_add_button(AddLook::Normal);
    for (QAction* action : {actionAdd, actionDelete, actionClear, actionMoveUp, actionMoveDown})
        action->setEnabled(true);
    // Convert and merge as the list allows: it may have been emptied while the final merge ran.
    show_list_buttons();
}
