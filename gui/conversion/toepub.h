// The conversion page: the list of input documents, the cover and output folder, the settings
// panel, and the converter runs that turn the documents into ePub books.
#pragma once

#include <QFile>
#include <QPixmap>
#include <QPointer>
#include <QProcess>
#include <QString>
#include <QWidget>

#include <array>
#include <optional>

#include "conversion/converter_command.h"
#include "conversion/converter_output.h"
#include "conversion/input_names.h"

class QAction;
class QLabel;
class QMessageBox;
class QMovie;
class QTableWidget;
class Setting;

namespace Ui {
class ToePubForm;
}

class ToePub : public QWidget {
    Q_OBJECT

public:
    explicit ToePub(QWidget* parent = nullptr);
    ~ToePub() override;

    // Writes the input list to the working folder's `file`; only the home window's close button saves it.
    void save_file_list();
    // The output folder as the user typed or chose it.
    QString outputFolder() const;

    // Page state the home window reads and writes.
    QString coverPath;                    // the cover picture passed with -cover; never empty
    QProcess* converterProcess;           // runs the converter; owned, no parent
    bool cancelRequested = false;         // the running conversion was cancelled
    Setting* setting;                     // the settings panel; owned, a hidden child until opened

    // The input list: entry i is the same document in each array, for i below file_num.
    int file_num = 0;
    std::array<QString, kInputCapacity> inputPaths;
    std::array<QString, kInputCapacity> inputBaseNames;  // the file name without its extension
    std::array<QString, kInputCapacity> inputFileNames;  // the file name as the table shows it
    std::array<QFile, kInputCapacity> inputFiles;        // named after each path; gives the size shown
    std::array<QString, kInputCapacity> selectedPaths;   // the paths of the selected rows
    int selectedCount = 0;
    bool hasFiles = false;      // the list is not empty: convert and merge act only then
    bool dropsEnabled = true;   // false while the settings panel is open

    // The batch: see conversion_runs.cpp.
    bool idle = true;               // no batch is under way, its final merge run included
    bool mergeMode = false;         // the batch merges every input into one book
    bool mergeStepRunning = false;  // the final merge run works
    bool officeAddinMissing = false;  // the current input needs the Office add-in; its row stays unmarked
    int currentIndex = 1;           // the input being converted; then the number of finished ones
    int totalPages = 0;             // the converter's page count of the current input
    int currentPage = 0;
    QString outputDir;              // the folder of the batch's books
    QString mergeFolder;            // the folder of a merge batch's merged book
    QString runBook;                // the book the running run is to write
    QStringList failedInputs;       // the file names of the batch's inputs that were not converted

signals:
    // "Back home" was chosen.
    void transfer_show();

public slots:
    // Places the scroll thumb for the table's top row.
    void on_verticalScrollBar_valueChanged(int value);
    // The add-files dialog.
    void add_slot();
    // Removes the selected entries.
    void del_slot();
    // Moves the current entry one up.
    void moveup_slot();
    // Moves the current entry one down.
    void movedown_slot();
    // Empties the list.
    void clear_slot();
    // Rebuilds the table rows and the scroll thumb from the list.
    void setFileTable();
    // Starts a batch: one book per input, or the first run of a merge.
    void build();
    // Starts a batch that merges every input into one book.
    void merge();
    // Whether `pp`, in page coordinates, lies on `lab` (edges plus one included).
    bool enterLabel(QPoint pp, QLabel* lab);
    // The settings panel was closed.
    void table_slot();
    // Reads the converter's progress and its request for the Office add-in.
    void read_rat_slot();
    // A run ended: the next input, the final merge, or the end of the batch.
    void process_finished(int exitCode, QProcess::ExitStatus exitStatus);
    // Collects the selected rows and enables the context menu's entries for them.
    void ctrl_selcet();
    // Opens a row's document with the desktop's application for it.
    void show_file(int row, int column);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // Restores the list from `file`; documents that cannot be read are left out and named once.
    void load_file_list();
    // The table, its context menu and its first rows.
    void init_file_table();
    // Appends a document; false when it cannot be read.
    bool append_input(const QString& path);
    // Takes a document from a drop or the dialog into the list unless it holds it already; one
    // that cannot be added is named in `notAdded` with why.
    void offer_input(const QString& path, QStringList& notAdded);
    // The table and buttons for the list as it now is, and one message naming what was not added.
    void end_adding(const QStringList& notAdded, qsizetype offered);
    // Recomputes the names of every entry from its path.
    void rename_inputs();
    // Exchanges entries a and b.
    void swap_inputs(int a, int b);
    // Whether the list takes changes: not during a batch, its final merge run included.
    bool listOpen() const { return idle; }
    // hasFiles and the pictures of convert and merge, which act only on a list that is not empty.
    void show_list_buttons();
    // The same, and the table.
    void show_list();
    // Colours a row's three cells.
    void paint_row(int row, const QColor& color);
    // The number and size columns as wide as their widest texts; the name column takes the rest.
    void fit_columns();

    // The buttons' pictures and the context menu while a batch converts, and while it does not; at
    // rest, no cancel question is left open.
    void show_busy_look();
    void show_idle_look();
    // The wait animation beside the file name.
    void show_wait(bool shown);
    // The progress bar's width.
    void show_bar(int width);
    // The percentage text and the bar for it.
    void show_percent(int percent);
    // The output path with "~" made the home folder, empty when none is given; none, once the user
    // has been told, for a path that is not whole.
    std::optional<QString> typed_output_folder();
    // The cover part, options and output name of input i, then starts its run.
    void start_input_run(int i);
    // Makes the merged book's folder and starts the run that joins the work folder's books into it.
    void start_merge_run();
    // The merge run ended: its work folder cleared when its book was written, kept when not.
    void finish_merge(bool bookWritten);
    // A row green when its run wrote its book, marked failed when not.
    void mark_input(int row, bool bookWritten);
    // Counts a book the batch gave the user, and notes why it has no cover when it has none.
    void note_cover(bool bookWritten, const std::optional<QString>& noCover);
    // Which of the batch's books have no cover, and why; empty when they all have theirs.
    QString cover_note() const;
    // The message a batch ends with: the documents that failed, then the note on the merged book or the
    // covers, if any.
    void end_batch(const QString& note);
    // A warning shown once the signal being handled has returned: the box waits in an event loop of its own.
    void warn_later(const QString& message);
    // No file name, no percentage, an empty bar and no wait animation.
    void show_empty_progress();
    // Starts the converter; with `waitAndLog`, waits for its start and writes the command-line log.
    void start_converter(const ConverterCommand& command, bool waitAndLog);
    // The converter could not be started: the batch ends with a message.
    void converter_not_started(const QString& reason);
    // Deletes the books in the work folder.
    void clear_work_folder();
    // The Office add-in warning, then its download page.
    void warn_office_addin_missing();

    // Presses, hover looks and the release actions of the page's picture buttons.
    void press_controls(QPoint pp);
    void update_hover_images(QPoint pp);
    void release_controls(QPoint pp);
    // Drags the scroll thumb with the pointer at y.
    void drag_thumb(int y);
    // Keeps the thumb within its track.
    void keep_thumb_on_track();
    // Asks whether to cancel the running conversion, and cancels it on Yes.
    void ask_cancel();
    // The cancel question for the document that runs now.
    QString cancel_question_text() const;
    // Shows the output folder in the desktop's file manager.
    void open_output_folder();
    // The folder dialog for the output folder.
    void choose_output_folder();
    // The picture dialog for the cover.
    void choose_cover();
    // The input-file button's looks, cut side by side from the page picture's bottom strip.
    enum class AddLook { Normal, Hover, Pressed, Off };
    void show_add_button(AddLook look);
    // The settings panel over the page.
    void open_settings();

    // The file table's own scroll track: the thumb's column, and the track from y 83 to 333.
    static constexpr int kThumbX = 752;
    static constexpr int kTrackTop = 83;
    static constexpr int kTrackLength = 250;

    Ui::ToePubForm* ui;  // owned
    QMovie* waitMovie;   // the wait animation; owned, no parent
    QTableWidget* fileTable;  // the input table; a child
    QAction* actionAdd;
    QAction* actionDelete;
    QAction* actionClear;
    QAction* actionMoveUp;
    QAction* actionMoveDown;
    QPixmap backgroundPixmap;  // the page picture; its bottom strip holds the input-file button's looks
    QPixmap buttonPixmap;      // the sheet "Back home" is cut from
    QString moveTemp;
    double visibleRatio = 0;   // 14 / file_num with more than 14 entries: the thumb's share of its track
    bool thumbPressed = false;
    int thumbLastY = 0;
    double thumbTrackPos = 0;
    double thumbRowPos = 0;
    QString lastCoverFolder;
    QString lastInputFolder;
    QString lastOutputFolder;
    QFile inputFolderFile;  // .imput
    OptionPart batchOptions;  // the options of the running batch, taken when it started
    CoverWarning coverWarning;             // the running run's word on its book's cover
    int booksWritten = 0;                  // the books the batch gave the user: its documents', or the merged one
    int coverlessBooks = 0;                // of those, the ones without a cover
    QStringList coverProblems;             // why, each reason once
    QPointer<QMessageBox> cancelQuestion;  // the cancel question while it is open
    double progressFullWidth = 0;
    QString buildButtonImage;  // label_build's picture without ".png": build, or cancel while converting
    bool buildPressed = false;
    bool addPressed = false;
    bool backPressed = false;
    bool setPressed = false;
    bool openPressed = false;
    bool outputPressed = false;
    bool mergePressed = false;
    QString appDir;
    QString imageDir;
    QString tempDir;
};
