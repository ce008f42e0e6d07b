// What the transfer page's tests share: a working folder and device roots of their own, books put
// on a device by bookferry, and a look at what the page shows.
#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>

#include <functional>
#include <memory>

#include "window_test_support.h"

class QLabel;
class QTableWidget;
class Transfer;

// A working folder of the test's own, handed to shelfdesk through SHELFDESK_TEMP.
class WorkingFolder {
public:
    WorkingFolder();
    ~WorkingFolder();
    bool isValid() const { return folder.isValid(); }
    // A file of the folder.
    QString file(const QString& name) const { return folder.filePath(name); }

private:
    QTemporaryDir folder;
};

// A device root of the plug-in stand-in with its /Books folder, made the device of every
// bookferry run through QUAYLINK_ROOT.
class DeviceRoot {
public:
    DeviceRoot();
    ~DeviceRoot();
    bool isValid() const { return root.isValid(); }
    QString path() const { return root.path(); }
    // A file of the root, such as a control file of the stand-in.
    QString file(const QString& name) const { return root.filePath(name); }
    // Makes the root the device again, or a folder that does not exist: no device.
    void attach(bool present) const;
    // Copies a computer file onto the device with bookferry; false when the run reports an error.
    bool putBook(const QString& computerFile) const;

private:
    QTemporaryDir root;
};

// A page built on the working folder, with its timer stopped so that checks run only when a test
// starts them.
std::unique_ptr<Transfer> makePage();

// Waits until the list run under way has filled the tables; false when that takes over 30 s.
bool waitForLists(const Transfer& page);

// Writes the bytes to a new file; false when that fails.
bool writeFile(const QString& path, const QByteArray& bytes);

// Writes an ePub book: its mimetype and the inner files, each a path in the book and its bytes,
// zipped by 7-Zip; false when that fails.
bool writeEpub(const QString& path, const QList<QPair<QString, QByteArray>>& innerFiles);

// The texts of one column of a table, row by row.
QStringList columnTexts(const QTableWidget* table, int column);

// Whether the label shows the picture file of the picture folder.
bool showsPicture(const QLabel* label, const QString& fileName);

// Answers the next modal dialog from the event loop once it is open; a dialog that has not opened
// within 30 s is given up on.
void answerNextDialog(std::function<void(QWidget* dialog)> answer);

// Right-clicks the row of the table through the window system, as the user does, and chooses the
// entry of the context menu that opens.
void chooseFromRowMenu(QTableWidget* table, int row, const QString& entry);

// Answers a file dialog with the files, or a folder dialog with the folder (one path).
void chooseInDialog(QWidget* dialog, const QStringList& paths);

// Waits until the batch under way has ended; false when that takes over 60 s.
bool waitForBatchEnd(const Transfer& page);

// Presses on the label and releases at `release` (the label's centre when null), in page coordinates.
void clickLabel(Transfer& page, const QLabel* label, QPoint release = QPoint());
