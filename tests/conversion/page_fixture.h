// What the conversion page's tests share: a working folder, a documents folder and an output
// folder of their own, pages built on them, documents dropped on a page, clicks as the window system
// delivers them, dialogs and boxes answered from a timer, the desktop's openings caught, and the
// converter's command lines as the debug stream shows them.
#pragma once

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include <functional>
#include <memory>

#include "panel_fixture.h"
#include "window_test_support.h"

class QLabel;
class QTableWidget;
class ToePub;

class PageFixture {
public:
    PageFixture();
    ~PageFixture();
    PageFixture(const PageFixture&) = delete;
    PageFixture& operator=(const PageFixture&) = delete;
    bool isValid() const { return work.isValid() && documents.isValid() && outputs.isValid(); }

    // A new page on the working folder, shown as a window of its own.
    std::unique_ptr<ToePub> makePage() const;
    // The same, listing new text documents of these names, its output folder the fixture's.
    std::unique_ptr<ToePub> makePageListing(const QStringList& names) const;
    // A file of the working folder.
    QString workFile(const QString& name) const { return work.filePath(name); }
    // A text document in the documents folder (or a folder below it); returns its path.
    QString writeDocument(const QString& name, const QByteArray& text = "Some text.\n") const;
    QString documentsFolder() const { return documents.path(); }
    QString outputFolder() const { return outputs.path(); }
    QString outputFile(const QString& name) const { return outputs.filePath(name); }

private:
    QTemporaryDir work;
    QTemporaryDir documents;
    QTemporaryDir outputs;
};

// Writes the bytes to a file, making its folder; false when that fails.
bool writeFile(const QString& path, const QByteArray& bytes);

// The bytes of a file; null when there is none.
QByteArray fileBytes(const QString& path);


// A press and a release as the window system delivers them: to the widget under each point, which
// passes them on to the page when it does not take them.
void pressAndRelease(ToePub& page, QPoint press, QPoint release);
void click(ToePub& page, QPoint point);
// A pointer move with no button held, to the widget under the point.
void moveTo(ToePub& page, QPoint point);
// The centre of a widget of the page, in page coordinates.
QPoint centreOf(const ToePub& page, const char* name);

// Waits until no batch and no converter run is under way; false after `ms`.
bool waitUntilIdle(const ToePub& page, int ms = 60000);

// The texts of one column of the page's file table, row by row.
QStringList columnTexts(const ToePub& page, int column);
QTableWidget* fileTable(const ToePub& page);

// The background of a row of the page's file table.
QColor rowColor(const ToePub& page, int row);
// What a row turns to when its document gave a book, and when it did not.
inline const QColor kGreen(141, 179, 52);
inline const QColor kFailed(232, 110, 96);

// An ePub container: a zip archive whose first entry is the stored mimetype.
bool isEpub(const QString& path);

// Sets the converter's delay for the runs started from the `run`-th start on (1 for the first),
// while it lives.
class DelayFrom : public QObject {
public:
    DelayFrom(ToePub& page, int run, int delayMs);
    ~DelayFrom() override;

private:
    int starts = 0;
};

// Calls `act` once the run numbered `run` (1 for the first) has started.
class OnRunStart : public QObject {
public:
    OnRunStart(ToePub& page, int run, std::function<void()> act);

private:
    int starts = 0;
};

// The command lines the page writes to the debug stream, after "foliomaker", while it lives.
class CommandLines {
public:
    CommandLines();
    ~CommandLines();
    // The converter's command lines, in order.
    QStringList converterRuns() const;
};

// Answers the modal dialogs and boxes that open while it lives, each with `answer`, noting the title
// of each, and the text of each message box with the format it is shown in.
class ModalAnswer : public QObject {
public:
    explicit ModalAnswer(std::function<void(QWidget*)> answer);
    QStringList titles;
    QStringList texts;
    QList<Qt::TextFormat> formats;

private:
    QTimer poll;
};

// Answers a message box with the button of this role.
std::function<void(QWidget*)> pressButton(int standardButton);
// Answers a file dialog with the file or folder, or cancels it when empty; notes where it started.
std::function<void(QWidget*)> chooseFile(const QString& path, QString* startFolder = nullptr);

