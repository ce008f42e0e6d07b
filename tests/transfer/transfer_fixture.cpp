/*
 * Gives the transfer page folders of its own and drives it by mouse, menu and dialog, with time
 * limits on its waits. The two folder classes pass their paths on through environment variables,
 * which child processes inherit when they start, so they must exist before the page or a bookferry
 * run does. The waits keep the event loop turning while they look at the page's labels, thread and
 * process. Modal dialogs and menus block their opener, so they are answered from timers started
 * beforehand.
 */
#include "transfer_fixture.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include "common/program_files.h"
#include "transfer/transfer.h"
#include "transfer/transfer_thread.h"

// The variable belongs to the whole process: with two of these alive the later one wins, and the
// end of either clears it for both.
WorkingFolder::WorkingFolder()
{
    qputenv("SHELFDESK_TEMP", folder.path().toLocal8Bit());
}

WorkingFolder::~WorkingFolder()
{
    qunsetenv("SHELFDESK_TEMP");
}

DeviceRoot::DeviceRoot()
{
    QDir(root.path()).mkpath("Books");
    attach(true);
}

DeviceRoot::~DeviceRoot()
{
    qunsetenv("QUAYLINK_ROOT");
}

void DeviceRoot::attach(bool present) const
{
    // Only runs started after this see the change, as a running process keeps the environment it
    // began with.
    qputenv("QUAYLINK_ROOT", (present ? root.path() : root.filePath("missing")).toLocal8Bit());
}

bool DeviceRoot::putBook(const QString& computerFile) const
{
    QProcess run;
    // Both streams are read as one, so an error mark is found whichever of them it was written to.
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.start(programFolder() + kBookferryProgram, {"-putfile", "-pcfile", computerFile});
    if (!run.waitForFinished(60000))
        return false;
    const QByteArray output = run.readAll();
    return run.exitCode() == 0 && !output.contains("[ERROR]");
}

std::unique_ptr<Transfer> makePage()
{
    auto page = std::make_unique<Transfer>();
    page->pingTimer->stop();
    return page;
}

bool waitForLists(const Transfer& page)
{
    // True at once when no run has started, so start the run first. isHidden() asks for the
    // label's own state and so works on a page that was never shown.
    const QLabel* load = page.findChild<QLabel*>("label_load");
    return QTest::qWaitFor([&] { return load->isHidden() && !page.listThread->isRunning(); }, 30000);
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

bool writeEpub(const QString& path, const QList<QPair<QString, QByteArray>>& innerFiles)
{
    QTemporaryDir book;
    QStringList entries{"mimetype"};
    if (!writeFile(book.filePath("mimetype"), "application/epub+zip"))
        return false;
    for (const auto& [name, bytes] : innerFiles) {
        // For "text/one.html" this makes the folder "text"; a bare "one.css" gives ".", which is
        // there already.
        if (!QDir(book.path()).mkpath(QFileInfo(name).path()) || !writeFile(book.filePath(name), bytes))
            return false;
        entries << name;
    }
    QProcess zip;
    zip.setWorkingDirectory(book.path());
    // The target is made absolute because 7-Zip runs inside the temporary folder, where a relative
    // path would vanish with it.
    zip.start(SEVEN_ZIP_PROGRAM, QStringList{"a", "-tzip", "-bd", QFileInfo(path).absoluteFilePath()} + entries);
    return zip.waitForFinished(60000) && zip.exitStatus() == QProcess::NormalExit && zip.exitCode() == 0;
}

QStringList columnTexts(const QTableWidget* table, int column)
{
    QStringList texts;
    for (int row = 0; row < table->rowCount(); ++row) {
        const QTableWidgetItem* item = table->item(row, column);
        texts << (item != nullptr ? item->text() : QString());
    }
    return texts;
}

bool showsPicture(const QLabel* label, const QString& fileName)
{
    const QPixmap expected(pictureFolder() + fileName);
    // A missing picture and an empty label both give a null image and would compare equal, hence
    // the first check.
    return !expected.isNull() && label->pixmap().toImage() == expected.toImage();
}

// Call this before the action that opens the dialog: it returns at once, and its timer goes on
// firing in the dialog's own event loop.
void answerNextDialog(std::function<void(QWidget* dialog)> answer)
{
    auto* poll = new QTimer(qApp);
    auto* waited = new QElapsedTimer;
    waited->start();
    QObject::connect(poll, &QTimer::timeout, [poll, waited, answer] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (dialog == nullptr && waited->elapsed() < 30000)
            return;
        poll->deleteLater();
        delete waited;
        if (dialog != nullptr)
            answer(dialog);
    });
    poll->start(10);
}

void chooseFromRowMenu(QTableWidget* table, int row, const QString& entry)
{
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&poll, entry] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu == nullptr)
            return;
        poll.stop();
        for (QAction* action : menu->actions())
            if (action->text() == entry)
                menu->setActiveAction(action);
        QTest::keyClick(menu, Qt::Key_Return);
    });
    poll.start(10);
    // The row is scrolled into sight first, as the user's wheel does: the tables show no scroll bar.
    // The press selects the row and opens the menu, which returns once its entry has run.
    table->scrollToItem(table->item(row, 1));
    // The rectangle is in viewport coordinates, but the click goes to the native window, so the
    // point is mapped. That window exists only once the page has been shown.
    const QPoint cell = table->visualItemRect(table->item(row, 1)).center();
    QTest::mouseClick(table->window()->windowHandle(), Qt::RightButton, {},
                      table->viewport()->mapTo(table->window(), cell));
}

void chooseInDialog(QWidget* dialog, const QStringList& paths)
{
    QStringList quoted;
    for (const QString& path : paths)
        quoted << '"' + path + '"';
    // Two files become "/a.pdf" "/b.pdf", each quoted; a single path goes in bare. The field is
    // found by its name in Qt's own file dialog, so a native one cannot be answered.
    dialog->findChild<QLineEdit*>("fileNameEdit")->setText(paths.size() == 1 ? paths.first() : quoted.join(' '));
    // Accepted as the Open button does, which checks the files first.
    qobject_cast<QDialog*>(dialog)->accept();
}

bool waitForBatchEnd(const Transfer& page)
{
    return QTest::qWaitFor([&] { return !page.batchRunning && page.deviceProcess->state() == QProcess::NotRunning; },
                           60000);
}

// Both events go to the page itself, so the label must be its direct child for the geometry to
// fit. QPoint(0, 0) counts as null and means the centre, not the page's corner.
void clickLabel(Transfer& page, const QLabel* label, QPoint release)
{
    QTest::mousePress(&page, Qt::LeftButton, {}, label->geometry().center());
    QTest::mouseRelease(&page, Qt::LeftButton, {}, release.isNull() ? label->geometry().center() : release);
}
