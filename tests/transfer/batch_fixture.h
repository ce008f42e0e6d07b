// What the batch tests share: folders, a device and books of their own for each test, the page
// with the device's books listed and checked, answers to the page's questions, and a look at what
// a batch showed and how it ended.
#pragma once

#include <QList>
#include <QMessageBox>
#include <QSignalSpy>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

#include "transfer/transfer.h"
#include "transfer_fixture.h"

class QLabel;
class QTableWidget;

QLabel* label(const Transfer& page, const char* name);
QTableWidget* table(const Transfer& page, const char* name);
QByteArray contentOf(const QString& path);
QStringList sorted(QStringList list);

// The paths of the computer list.
QStringList listedPaths(const Transfer& page);

// Every entry of a folder, hidden ones included, sorted.
QStringList entriesOf(const QString& folder);

// The message a batch with failures ends with; null when there is none.
QMessageBox* failureBox(const Transfer& page);

// The cancel question naming the file.
QString cancelQuestion(const QString& name);

// The controls as every batch leaves them.
void verifyControlsBack(const Transfer& page);

// The text as the label shows it: with its markup read when the label reads it as markup, as a
// screen reader gets it.
QString shownText(const QLabel* label);

// The text as the message box shows it.
QString shownText(const QMessageBox* box);

// Answers the next question box with the button, keeping its text, the text as it shows it, and
// whether No was its default.
struct QuestionAnswer {
    explicit QuestionAnswer(QMessageBox::StandardButton button);
    QString text;
    QString shown;
    bool noIsDefault = false;
    bool answered = false;
};

// What the page shows after each block of a run's output, and the runs started, while it lives.
struct BatchWatch {
    explicit BatchWatch(Transfer& page);
    struct Shown {
        QString text;
        int barWidth;
        bool panelShown;
    };
    QList<Shown> shown;
    QStringList textsAtStart;
    QSignalSpy started;
    QObject watching;  // the watch's connections end with it
};

// A working folder, a device and a computer folder for one test, and what the tests do with them.
class BatchFixture {
protected:
    void makeFolders();
    void removeFolders();

    // Books put on the device by bookferry, one per name, each with bytes of its own.
    void putBooks(const QStringList& names, qsizetype size = 3000);
    // Books on the device as the catalogue entries of Books.plist name them (name, file, identifier),
    // each with its file.
    void writeCatalogue(const QList<QStringList>& entries);
    // The page with the device's books listed.
    std::unique_ptr<Transfer> listedPage();
    // Shows the table's tab and checks all its rows, as the user does.
    void checkAll(Transfer& page, Transfer::DeviceTable table);
    // The computer files, written, dropped on the page and all checked.
    void listComputerFiles(Transfer& page, const QStringList& names, qsizetype size);
    // Starts the download of the checked books into the folder, answering the folder dialog.
    void downloadInto(Transfer& page, const QString& folder);
    // A file of the computer folder.
    QString file(const QString& name) const { return computer->filePath(name); }

    std::unique_ptr<WorkingFolder> work;
    std::unique_ptr<DeviceRoot> device;
    std::unique_ptr<QTemporaryDir> computer;
};
