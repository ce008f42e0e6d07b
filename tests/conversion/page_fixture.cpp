/*
 * Drives a ToePub page from tests the way a user would, and watches what it does. Documents are
 * written to disk and dropped on the page, mouse events go to whichever child lies under a point
 * in page coordinates, and results are read back from the table or from output files. Converter
 * runs are observed through the started signal of the page's process, and their command lines
 * through the Qt message log. The helper objects work by lifetime: environment variables, the log
 * handler and the modal poll are in force from construction to destruction, so each must exist
 * before the action it is to affect.
 */
#include "page_fixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QTableWidget>
#include <QTest>

#include "conversion/toepub.h"

namespace {

// Global because a Qt message handler is a plain function pointer and cannot carry an object.
QStringList commandLines;
QtMessageHandler previousHandler = nullptr;

void noteCommandLines(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (message.startsWith("foliomaker "))
        commandLines << message.mid(QString("foliomaker ").size());
    // Passed on unchanged, so recorded lines still reach the normal log.
    previousHandler(type, context, message);
}

}  // namespace

PageFixture::PageFixture()
{
    qputenv("SHELFDESK_TEMP", work.path().toLocal8Bit());
}

PageFixture::~PageFixture()
{
    qunsetenv("SHELFDESK_TEMP");
}

std::unique_ptr<ToePub> PageFixture::makePage() const
{
    auto page = std::make_unique<ToePub>();
    page->show();
    return page;
}

std::unique_ptr<ToePub> PageFixture::makePageListing(const QStringList& names) const
{
    auto page = makePage();
    QStringList paths;
    for (const QString& name : names)
        paths << writeDocument(name);
    dropFiles(*page, paths);
    field<QLineEdit>(*page, "lineEdit_output")->setText(outputFolder());
    return page;
}

// Returns an empty path when writing fails.
QString PageFixture::writeDocument(const QString& name, const QByteArray& text) const
{
    const QString path = documents.filePath(name);
    return writeFile(path, text) ? path : QString();
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// An unreadable file gives the same empty result as an empty one.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}


namespace {

QWidget* receiverAt(ToePub& page, QPoint point)
{
    QWidget* receiver = page.childAt(point);
    return receiver == nullptr ? &page : receiver;
}

}  // namespace

// The release goes to the widget that was pressed, even when the release point lies outside it, as
// Qt's mouse grab does in a real drag. Points are mapped per widget: with a child at (100, 40),
// page point (110, 50) becomes (10, 10).
void pressAndRelease(ToePub& page, QPoint press, QPoint release)
{
    QWidget* receiver = receiverAt(page, press);
    QTest::mousePress(receiver, Qt::LeftButton, {}, receiver->mapFrom(&page, press));
    QTest::mouseRelease(receiver, Qt::LeftButton, {}, receiver->mapFrom(&page, release));
}

void click(ToePub& page, QPoint point)
{
    pressAndRelease(page, point, point);
}

void moveTo(ToePub& page, QPoint point)
{
    // Sent as the window system sends it; QTest would move the cursor instead, which sends nothing
    // when the cursor is there already.
    QWidget* receiver = receiverAt(page, point);
    const QPointF local = receiver->mapFrom(&page, point);
    QMouseEvent move(QEvent::MouseMove, local, receiver->mapToGlobal(local), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(receiver, &move);
}

// geometry() is relative to the parent, so the result is a page point only for direct children of
// the page.
QPoint centreOf(const ToePub& page, const char* name)
{
    return field<QWidget>(page, name)->geometry().center();
}

// Keeps events running while it waits and returns false on timeout. It returns at once if the page
// is already idle, so start the work first.
bool waitUntilIdle(const ToePub& page, int ms)
{
    return QTest::qWaitFor(
        [&page] { return page.idle && !page.mergeStepRunning && page.converterProcess->state() == QProcess::NotRunning; },
        ms);
}

QTableWidget* fileTable(const ToePub& page)
{
    return page.findChild<QTableWidget*>();
}

QStringList columnTexts(const ToePub& page, int column)
{
    const QTableWidget* table = fileTable(page);
    QStringList texts;
    // A cell without an item gives an empty string, keeping list index equal to row number.
    for (int row = 0; row < table->rowCount(); ++row)
        texts << (table->item(row, column) ? table->item(row, column)->text() : QString());
    return texts;
}

QColor rowColor(const ToePub& page, int row)
{
    return fileTable(page)->item(row, 0)->background().color();
}

bool isEpub(const QString& path)
{
    const QByteArray bytes = fileBytes(path);
    // A ZIP local header takes 30 bytes, then come the entry name (8 bytes) and its data (20
    // bytes). They are adjacent only if the mimetype entry is first, uncompressed and has no extra
    // field.
    return bytes.startsWith("PK\x03\x04") && bytes.mid(30, 28) == "mimetypeapplication/epub+zip";
}

// Runs count from 1, starting at construction. For run 3 the variable is set when run 2 starts,
// too late to slow run 2; for run 1 it must be set immediately.
DelayFrom::DelayFrom(ToePub& page, int run, int delayMs)
{
    if (run <= 1)
        qputenv("FOLIOMAKE_DELAY_MS", QByteArray::number(delayMs));
    // The start of run `run - 1` comes before `run` takes its environment.
    connect(page.converterProcess, &QProcess::started, this, [this, run, delayMs] {
        if (++starts == run - 1)
            qputenv("FOLIOMAKE_DELAY_MS", QByteArray::number(delayMs));
    });
}

DelayFrom::~DelayFrom()
{
    qunsetenv("FOLIOMAKE_DELAY_MS");
}

OnRunStart::OnRunStart(ToePub& page, int run, std::function<void()> act)
{
    connect(page.converterProcess, &QProcess::started, this, [this, run, act] {
        if (++starts == run)
            act();
    });
}

// Keep one alive at a time: a second would clear the shared list and save noteCommandLines as its
// own previous handler, which would then call itself endlessly.
CommandLines::CommandLines()
{
    commandLines.clear();
    previousHandler = qInstallMessageHandler(noteCommandLines);
}

CommandLines::~CommandLines()
{
    qInstallMessageHandler(previousHandler);
}

QStringList CommandLines::converterRuns() const
{
    QStringList runs;
    for (const QString& line : commandLines) {
        // Matches a quoted program path ending in foliomake and followed by an argument, such as
        // "/bin/foliomake" in.txt.
        if (line.contains("foliomake\" "))
            runs << line;
    }
    return runs;
}

// The timer still fires inside a modal dialog's own event loop, while the code that opened it is
// blocked. A dialog that the answer leaves open is recorded and answered again on the next tick.
ModalAnswer::ModalAnswer(std::function<void(QWidget*)> answer)
{
    connect(&poll, &QTimer::timeout, this, [this, answer] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr || !modal->isVisible())
            return;
        titles << modal->windowTitle();
        // Only message boxes add to texts and formats, so their indexes can differ from those in
        // titles.
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            texts << box->text();
            formats << box->textFormat();
        }
        answer(modal);
    });
    poll.start(10);
}

std::function<void(QWidget*)> pressButton(int standardButton)
{
    return [standardButton](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (box == nullptr)
            return;
        box->button(static_cast<QMessageBox::StandardButton>(standardButton))->click();
    };
}

std::function<void(QWidget*)> chooseFile(const QString& path, QString* startFolder)
{
    return [path, startFolder](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        if (dialog == nullptr)
            return;
        if (startFolder != nullptr)
            *startFolder = dialog->directory().absolutePath();
        if (path.isEmpty()) {
            dialog->reject();
            return;
        }
        // Typed whole into the name field, as a user may; the dialog's own checks are not tested here.
        field<QLineEdit>(*dialog, "fileNameEdit")->setText(path);
        // done() is protected in QFileDialog but public in QDialog, hence the cast; the call is
        // virtual and still runs the file dialog's version, while skipping the checks in accept().
        static_cast<QDialog*>(dialog)->done(QDialog::Accepted);
    };
}

