// The transfer page: the device's book lists, the computer list, the copy and delete batches, the
// connection check and the page's picture buttons.
#pragma once

#include <QFile>
#include <QFont>
#include <QList>
#include <QPointer>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QWidget>

#include "transfer/book_list_file.h"
#include "transfer/remembered_folders.h"

class QAction;
class QCheckBox;
class QLabel;
class QMessageBox;
class QMovie;
class QTableWidget;
class QTableWidgetItem;
class QTimer;
class TransferThread;
struct SizeColumnHeadings;

namespace Ui {
class TransferForm;
}

class Transfer : public QWidget {
    Q_OBJECT

public:
    explicit Transfer(QWidget* parent = nullptr);
    ~Transfer() override;

    // Empties the device tables and the checked device books, then lists the device's books again.
    void refresh_books();
    // "Transfer to iPhone/iPad/iPod Taouch": copies the checked computer files to the device.
    void pc_to_ios_start();
    // "Transfer to computer": copies the checked device books into a folder the user picks.
    void ios_to_pc_start();
    // The two device tables.
    enum class DeviceTable { Epub, Pdf };
    // "Delete" of a device table: after the user's yes, deletes the books checked in that table.
    void del_ios_file(DeviceTable table);
    // Hover, pressed and normal pictures and margins of the buttons for the pointer at (x, y).
    void update_hover_images(int x, int y);
    // Whether `pp`, in the page's coordinates, lies on `lab` (edges plus one included).
    bool enterLabel(QPoint pp, const QLabel* lab) const;

    // Page state the home window reads and writes.
    bool pageShown = false;        // the page is on screen; set by the home window
    bool pageEntered = false;      // entered from the home view; set by the home window
    bool deviceConnected = false;  // the last connection check found a usable device

    QString appDir;    // the program folder, with "/"
    QString imageDir;  // the picture folder, with "/"
    QString tempDir;   // the working folder, with "/": book.txt lies here
    RememberedFolders path;
    QFile limadFile;  // the remembered-folders file, named once by the constructor

    QProcess* pingProcess;       // the connection check; owned, no parent
    QProcess* deviceProcess;     // the copy and delete runs, one at a time; owned, no parent
    QTimer* pingTimer;           // starts a connection check every 5000 ms; owned, no parent
    TransferThread* listThread;  // runs the book-list command; owned, no parent
    QMovie* waitMovie;           // the wait animation of a batch; owned, no parent
    QMovie* loadMovie;           // the loading animation of the device lists; owned, no parent
    QMessageBox* notFoundBox;    // "Device is not found."; owned, no parent
    QCheckBox* dontRemindBox;    // "Don't remind me", inside notFoundBox
    bool itunesWarned = false;   // the missing device support has been reported in this run

    // The context-menu entries of the three tables, each owned by its table.
    QAction* pcAddAction;
    QAction* pcDeleteAction;
    QAction* pcClearAction;
    QAction* pcSelectAllAction;
    QAction* pdfSelectAllAction;
    QAction* pdfDeleteAction;
    QAction* epubDeleteAction;
    QAction* epubSelectAllAction;

    // The lists have no fixed size; each count is the length of its lists.

    // The computer list: one entry per table row, in list order.
    QStringList file_path;                  // full path, "/" separators
    QStringList pcFileNames;                // file name with extension, as shown
    QList<QTableWidgetItem*> pcCheckItems;  // one per row built; owned by the computer table
    int pc_file_num = 0;
    int pcRowsShown = 0;         // rows built so far; check changes count only when it equals pc_file_num
    QStringList checkedPcPaths;  // in the order they were checked
    int checkedPcCount = 0;
    bool pcAllChecked = false;  // last state set on all computer rows at once

    // The device lists: one record and one check cell per table row.
    QList<BookRecord> epubBooks;
    QList<BookRecord> pdfBooks;
    int devic_epub_file_num = 0;
    int devic_pdf_file_num = 0;
    QList<QTableWidgetItem*> epubCheckItems;  // owned by the ePub table
    QList<QTableWidgetItem*> pdfCheckItems;   // owned by the PDF table

    // The checked device books of both tables in the order they were checked; the same index is
    // the same book.
    QStringList checkedDevicePaths;
    QStringList choose_file_name;  // catalogue name + ".pdf" or ".epub"
    int checkedDeviceCount = 0;
    int choose_epub_num = 0;
    int choose_pdf_num = 0;
    bool epubAllChecked = false;  // last state set on all ePub rows at once
    bool pdfAllChecked = false;   // last state set on all PDF rows at once

    // The batch under way: one bookferry run per file, one after the other.
    QStringList batchPaths;    // the path each run names
    QStringList batchNames;    // the name shown for each file
    QStringList batchTargets;  // a download's file on the computer, chosen when its run starts
    int batchCurrent = 0;      // number of the file started last, from 1
    int batchTotal = 0;
    bool batchRunning = false;
    bool cancelRequested = false;  // the user confirmed the cancel question
    bool modeToDevice = false;
    bool modeToComputer = false;
    bool modeDelete = false;
    bool runFailed = false;           // the run under way has printed an error line
    int takenNameRetries = 0;         // runs of the file under way started again under a free name
    QStringList failedNames;          // the batch's files that failed, in batch order
    QTimer* stopTimer;                // kills a cancelled run that has not ended in 5 s; a child of the page
    QPointer<QMessageBox> cancelBox;  // the cancel question while it is open
    int ratBarFullWidth;              // width of a full progress bar: the bar's width in the form
    QTimer* progressTimer;            // spaces out the progress shown; owned, a child of the page
    QString pendingProgressText;      // the progress read last and not shown yet
    int pendingBarWidth = 0;
    bool progressPending = false;

    // The picture buttons.
    bool toComputerDisabled = true;  // "Transfer to computer" shows its disabled picture, ignores presses
    bool toDeviceDisabled = true;    // the same for "Transfer to iPhone/iPad/iPod Taouch"
    bool epubTabActive = true;
    bool pdfTabActive = false;
    bool epubTabPressed = false;
    bool pdfTabPressed = false;
    bool toComputerPressed = false;
    bool toDevicePressed = false;
    bool addPressed = false;
    bool refreshPressed = false;
    bool cancelPressed = false;

signals:
    void focus_signal();
    void conncetBreak();
    void conncetOn();

public slots:
    // Starts a connection check unless one still runs.
    void ping_slot();
    // Judges the output of the connection check that has arrived.
    void read_ping();
    // Sets every ePub row checked or unchecked.
    void on_checkBox_epub_clicked(bool checked);
    // Sets every PDF row checked or unchecked.
    void on_checkBox_pdf_clicked(bool checked);
    // Follows a changed ePub cell into the checked device books.
    void changecombox_epub(int row, int column);
    // Follows a changed PDF cell into the checked device books.
    void changecombox_pdf(int row, int column);
    // "Select All" of the PDF table: checks all rows, or unchecks them after the last check-all.
    void all_pdf_slot();
    // "Select All" of the ePub table, the same way.
    void all_epub_slot();
    // Fills the device tables from book.txt once a list run has ended.
    void read_file();

    // Sets every computer row checked or unchecked.
    void on_checkBox_pc_clicked(bool checked);
    // Follows a changed computer cell into the checked computer files.
    void changecombox_pc(int row, int column);
    // "Add computer files": the chosen files join the computer list.
    void add_slot();
    // "Clear": empties the computer list.
    void clear_slot();
    // "Delete": the checked computer files leave the list; nothing on disk is touched.
    void del_slot();
    // "Select All" of the computer table: checks all rows, or unchecks them after the last check-all.
    void all_slot();
    // Opens a listed computer file with the desktop's application for it.
    void show_file(int row, int column);

    // Adds file `i` of the download batch, just copied, to the computer list.
    void topc_OK_slot(int i);
    // A run of the batch has ended: starts the next file or ends the batch.
    void process_finished(int exitCode, QProcess::ExitStatus exitStatus);
    // Shows the progress and errors of the running run.
    void readRat();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // Watches the page's window: once it closes, no run of a batch goes on. Watches the picture
    // buttons too: each comes to rest however the pointer leaves it.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class BatchKind { ToDevice, ToComputer, Delete };

    // Starts the list run unless one is still under way.
    void list_books();
    // One-time look and context menus of the tables.
    void init_tables();
    // First pictures of the page's buttons.
    void init_button_images();
    // Empties both device tables and forgets the checked device books.
    void clear_device_lists();
    // Fills one device table's rows from its books; returns the kilobytes they hold.
    double fill_device_table(QTableWidget* table, const QList<BookRecord>& books, QList<QTableWidgetItem*>& checkItems);
    // Fits each device table's size column to its widest size; the headings follow the table shown.
    void fit_device_size_columns();
    // The heading cells over the device tables.
    SizeColumnHeadings device_headings() const;
    // Adds or removes the book of a changed check cell; false when the checked books stay as they were.
    bool follow_check(QTableWidget* table, int row, int column, const BookRecord& book, const QString& extension,
                      int& tableChecked);
    // The "Transfer to computer" button after a change of the checked device books.
    void show_checked_books();
    // The summary over the device lists: in the form's font where it fits, else in a smaller one,
    // and cut with "…" and whole in its tool tip where even that is too wide.
    void show_book_summary(const QString& text);
    // Opens a warning box of the page, named `objectName`, with the text as it stands; does not wait.
    void open_warning(const QString& objectName, const QString& text);
    // The warning that Apple's device support is missing, then its download page.
    void warn_missing_device_support();

    // Lists the file unless it is listed already; one that cannot be read joins `refused`, named
    // with the reason in brackets.
    void offer_pc_file(const QString& file, QStringList& refused);
    // Builds the rows of the files just listed, and names in one message those of the `offered`
    // that were refused.
    void end_adding(const QStringList& refused, qsizetype offered);
    // Whether the computer list holds the path.
    bool listed(const QString& file) const;
    // Appends a computer file to the list, after testing that it can be read unless told not to;
    // false when it cannot be read.
    bool append_pc_file(const QString& file, bool mustBeReadable);
    // Builds the table rows of the entries appended since the last call.
    void append_pc_rows();
    // Builds every table row anew, all unchecked.
    void fill_pc_table();
    // Builds the table row of entry `i`.
    void build_pc_row(int i);
    // Fits the computer table's size column to its widest size, with its headings.
    void fit_pc_size_column();
    // The to-device button and the computer list's all-rows box after a change of the list.
    void update_to_device_button();
    // Rewrites .limad with the two remembered folders.
    void save_remembered_folders();

    // Starts a batch of the paths, each shown under its name, with its first run.
    void start_batch(BatchKind kind, const QStringList& paths, const QStringList& names);
    // The arguments of the run for the batch file with the 0-based index.
    QStringList run_arguments(int index) const;
    // Starts the run for the batch file with the 0-based index; false when it is not running within 30 s.
    bool start_run(int index);
    // Reads one line of the running run's output: its progress or its error mark.
    void read_run_line(const QByteArray& line);
    // Starts the failed download of the batch file with the 0-based index again under the next
    // free name when a file took its name while it ran, a few times at most; false when it does not.
    bool retry_under_free_name(int index);
    // Notes whether the run that has just ended, the batch file with the 0-based index, failed.
    void note_run_end(int index, bool failed);
    // Starts the file after the one that has just ended.
    void start_next_run();
    // The last run has ended.
    void end_batch();
    // The run of the batch file with the 0-based index never started: the batch ends, and that
    // file and those after it count as failed.
    void end_unstarted_batch(int index);
    // The one message of a batch whose files failed, naming them.
    void report_failures();
    // Locks the controls while a run goes on.
    void lock_controls();
    // Enables or disables the check boxes, the context-menu entries and the tables.
    void set_batch_controls_enabled(bool enabled);
    // Gives the controls back at the end of a batch.
    void restore_controls();
    // The cancel question. It names the file whose run goes on while it is open, and closes
    // when the batch ends; Yes stops that run, which then ends the batch.
    void ask_cancel();
    // Names the running file in the cancel question, while it is open.
    void update_cancel_question();
    // Asks the running run to end, so that bookferry can remove what it has half copied; a run
    // that has not ended a while later, or a second cancel, is killed.
    void stop_run();
    // Shows the progress read last, unless it has been shown, and holds the next one back a while.
    void show_progress();
    // Forgets progress that has not been shown yet.
    void drop_pending_progress();

    // Every picture button in its look with the pointer off it.
    void show_buttons_at_rest();
    // The two transfer buttons at their resting margin, which a disabled one keeps.
    void settle_transfer_buttons();
    // The seven picture buttons.
    QList<QLabel*> picture_buttons() const;
    // Shows the PDF list.
    void show_pdf_tab();
    // Shows the ePub list.
    void show_epub_tab();

    Ui::TransferForm* ui;  // owned
    QFont summaryFont;     // the summary line's font in the form
};
