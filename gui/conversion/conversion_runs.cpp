// The conversion page's batches: one converter run per input, one after the other, either one book
// per input or, for a merge, every input into the work folder and then one run that joins them.
//
// States: idle; converting (idle false); merge preparation (idle false, mergeMode); final merge
// (idle false, mergeStepRunning). A cancel or the home window's close kills the run, and its end
// then returns the page to idle; a cancelled merge keeps the books made for it, as a failed one
// does. A run that does not end normally with 0, or leaves no book where it was to write one,
// failed: its row is marked so, and the batch ends with one message naming every failure and
// every book the converter wrote without its cover.
#include <QAction>
#include <QDebug>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QMovie>
#include <QTableWidget>
#include <QUrl>

#include "common/failure_summary.h"
#include "common/image_button.h"
#include "common/plain_text.h"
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
const QColor kFailedRowColor(232, 110, 96);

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
    const std::optional<QString> typed = typed_output_folder();
    if (!typed) {
        mergeMode = false;
        return;
    }
    const QString folder = typed->isEmpty() ? folderOf(inputPaths[0]) : *typed;
    setting->fill_set();
    batchOptions = optionPart(appDir, setting->set, setting->optionArguments, setting->useOriginalColor,
                              setting->useOriginalFont);
    failedInputs.clear();
    booksWritten = coverlessBooks = 0;
    coverProblems.clear();
    QString book;
    if (mergeMode) {
        // Books left by a cancelled or interrupted merge would be joined into this one.
        clear_work_folder();
        outputDir = tempDir + "temp/";
        mergeFolder = folder;
        book = workBookPath(outputDir, 0);
    } else {
        outputDir = folder;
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
    runBook = book;
    start_converter(command, true);
}

void ToePub::start_input_run(int i)
{
    const auto entry = static_cast<size_t>(i);
    runBook = mergeMode ? workBookPath(outputDir, i) : bookPath(outputDir, inputBaseNames[entry], false);
    idle = false;
    show_busy_look();
    cancelRequested = false;
    ui->label_process->setText("processing  " + inputFileNames[entry]);
    // An open cancel question names the document that runs now.
    if (cancelQuestion)
        cancelQuestion->setText(cancel_question_text());
    start_converter(conversionCommand(appDir, batchOptions, outputDir, coverPath, inputPaths[entry], runBook), false);
}

void ToePub::start_merge_run()
{
    outputDir = folderOf(inputPaths[0]);
    // The converter writes the merged book into a folder that is there; the runs before made theirs.
    if (!QDir().mkpath(mergeFolder)) {
        show_idle_look();
        end_batch(QString("The folder %1 could not be made, so the merged book was not written. The books made "
                          "for it are kept in %2 until the next merge.")
                      .arg(mergeFolder, tempDir + "temp/"));
        return;
    }
    runBook = mergedBookPath(mergeFolder);
    mergeStepRunning = true;
    idle = false;
    show_busy_look();
    show_wait(true);
    ui->label_process->setText("merging  " + inputFileName(runBook));
    // An open cancel question now asks about the merge.
    if (cancelQuestion)
        cancelQuestion->setText(cancel_question_text());
    start_converter(mergeCommand(appDir, tempDir, coverPath, runBook), false);
}

void ToePub::start_converter(const ConverterCommand& command, bool waitAndLog)
{
    qDebug().noquote() << "foliomaker" << command.text;
    // Nothing of the run before counts for this one.
    currentPage = 0;
    coverWarning = CoverWarning();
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
    show_empty_progress();
    warn_later(QString("The converter %1 could not be started: %2").arg(appDir + kConverterProgram, reason));
}

void ToePub::process_finished(int exitCode, QProcess::ExitStatus exitStatus)
{
    const std::optional<QString> noCover = coverWarning.finish();
    if (cancelRequested) {
        show_empty_progress();
        idle = true;
        mergeMode = false;
        mergeStepRunning = false;
        show_idle_look();
        return;
    }

    const bool bookWritten = exitStatus == QProcess::NormalExit && exitCode == 0 && QFileInfo(runBook).isFile();
    const int n = file_num;
    idle = true;
    const int k = ++currentIndex;
    if (mergeStepRunning) {
        note_cover(bookWritten, noCover);
        finish_merge(bookWritten);
        return;
    }

    // The books a merge joins are the user's only through the merged book, which takes its own cover.
    if (!mergeMode)
        note_cover(bookWritten, noCover);
    mark_input(k - 1, bookWritten);
    if (k < n) {
        start_input_run(k);
        // A merge moves by whole inputs; between one-book runs the bar stays full until the next reports.
        if (mergeMode) {
            show_bar(static_cast<int>(k * progressFullWidth / n));
            ui->label_rat->setText(QString("%1%").arg(k * 100 / n));
        } else {
            show_percent(100);
        }
        return;
    }
    show_empty_progress();
    if (mergeMode) {
        mergeMode = false;
        start_merge_run();
        return;
    }
    show_idle_look();
    end_batch(cover_note());
}

void ToePub::finish_merge(bool bookWritten)
{
    const QString coverNote = cover_note();
    mergeStepRunning = false;
    show_idle_look();
    show_empty_progress();
    if (!bookWritten) {
        // Kept for the user to take, or for the next merge to clear.
        end_batch(QString("The merged book %1 could not be written. The books made for it are kept in %2 until "
                          "the next merge.")
                      .arg(runBook, tempDir + "temp/"));
        return;
    }
    clear_work_folder();
    QStringList notes;
    if (!failedInputs.isEmpty())
        notes << QString("The merged book %1 holds the others.").arg(runBook);
    if (!coverNote.isEmpty())
        notes << coverNote;
    end_batch(notes.join("\n\n"));
}

void ToePub::mark_input(int row, bool bookWritten)
{
    if (!bookWritten) {
        paint_row(row, kFailedRowColor);
        failedInputs << inputFileNames[static_cast<size_t>(row)];
    } else if (!officeAddinMissing) {
        paint_row(row, kFinishedRowColor);
    }
    officeAddinMissing = false;
}

void ToePub::note_cover(bool bookWritten, const std::optional<QString>& noCover)
{
    if (!bookWritten)
        return;
    ++booksWritten;
    if (!noCover)
        return;
    ++coverlessBooks;
    if (!coverProblems.contains(*noCover))
        coverProblems << *noCover;
}

QString ToePub::cover_note() const
{
    if (coverlessBooks == 0)
        return QString();
    QString books;
    if (mergeStepRunning)
        books = QString("The merged book %1 has").arg(runBook);
    else if (coverlessBooks < booksWritten)
        books = QString("%1 of %2 books %3")
                    .arg(coverlessBooks)
                    .arg(booksWritten)
                    .arg(coverlessBooks == 1 ? "has" : "have");
    else
        books = coverlessBooks == 1 ? "The book has" : "The books have";
    return QString("%1 no cover:\n\n%2").arg(books, coverProblems.join('\n'));
}

void ToePub::end_batch(const QString& note)
{
    QStringList parts;
    if (!failedInputs.isEmpty())
        parts << failureSummary(failedInputs, file_num, "document", "could not be converted");
    if (!note.isEmpty())
        parts << note;
    if (!parts.isEmpty())
        warn_later(parts.join("\n\n"));
}

void ToePub::warn_later(const QString& message)
{
    QMetaObject::invokeMethod(
        this, [this, message] { showPlainMessage(this, QMessageBox::Warning, "warn", message); }, Qt::QueuedConnection);
}

void ToePub::read_rat_slot()
{
    const QByteArray block = converterProcess->readAll();
    coverWarning.read(block);
    const ConverterOutput output = readConverterOutput(block);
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

void ToePub::show_empty_progress()
{
    ui->label_process->clear();
    show_wait(false);
    ui->label_rat->setText("0%");
    show_bar(0);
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
    show_list_buttons();
    // Nothing runs that the question could cancel any more.
    if (cancelQuestion)
        cancelQuestion->done(QMessageBox::No);
}
