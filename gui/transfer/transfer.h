// The transfer page: the device's book lists, the connection check and the page's state.
#pragma once

#include <QFile>
#include <QString>
#include <QWidget>

#include <array>

#include "transfer/book_list_file.h"
#include "transfer/page_lists.h"
#include "transfer/remembered_folders.h"

class QAction;
class QCheckBox;
class QMessageBox;
class QMovie;
class QProcess;
class QTableWidget;
class QTableWidgetItem;
class QTimer;
class TransferThread;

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

    // Page state the home window reads and writes.
    bool pageShown = false;        // the page is on screen; set by the home window
    bool pageEntered = false;      // entered from the home view; set by the home window
    bool deviceConnected = false;  // the last connection check found a usable device

    QString appDir;    // the program folder, with "/"
    QString imageDir;  // the picture folder, with "/"
    QString tempDir;   // the working folder, with "/": book.txt lies here
    RememberedFolders path;
    QFile limadFile;  // the remembered-folders file, named once by the constructor

    QProcess* pingProcess;         // the connection check; owned, no parent
    QTimer* pingTimer;             // starts a connection check every 5000 ms; owned, no parent
    TransferThread* listThread;    // runs the book-list command; owned, no parent
    QMovie* waitMovie;             // the wait animation of a batch; owned, no parent
    QMovie* loadMovie;             // the loading animation of the device lists; owned, no parent
    QMessageBox* notFoundBox;      // "Device is not found."; owned, no parent
    QCheckBox* dontRemindBox;      // "Don't remind me", inside notFoundBox
    bool itunesWarned = false;     // the missing device support has been reported in this run
    QAction* pdfSelectAllAction;   // "Select All" of the PDF table; owned by the table
    QAction* epubSelectAllAction;  // "Select All" of the ePub table; owned by the table

    // The device lists: one record and one check cell per table row.
    std::array<BookRecord, kPageListCapacity> epubBooks;
    std::array<BookRecord, kPageListCapacity> pdfBooks;
    int devic_epub_file_num = 0;
    int devic_pdf_file_num = 0;
    std::array<QTableWidgetItem*, kPageListCapacity> epubCheckItems{};  // owned by the ePub table
    std::array<QTableWidgetItem*, kPageListCapacity> pdfCheckItems{};   // owned by the PDF table

    // The checked device books in the order they were checked; the same index is the same book.
    std::array<QString, kPageListCapacity> checkedDevicePaths;
    std::array<QString, kPageListCapacity> choose_file_name;  // catalogue name + ".pdf" or ".epub"
    int checkedDeviceCount = 0;
    int choose_epub_num = 0;
    int choose_pdf_num = 0;
    bool epubAllChecked = false;  // last state set on all ePub rows at once
    bool pdfAllChecked = false;   // last state set on all PDF rows at once
    bool toComputerDisabled = true;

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

private:
    // Starts the list run unless one is still under way.
    void list_books();
    // One-time look and context menus of the tables.
    void init_tables();
    // First pictures of the page's buttons.
    void init_button_images();
    // Empties both device tables and forgets the checked device books.
    void clear_device_lists();
    // Fills one device table's rows from its books; returns the kilobytes they hold.
    double fill_device_table(QTableWidget* table, const std::array<BookRecord, kPageListCapacity>& books, int rows,
                             std::array<QTableWidgetItem*, kPageListCapacity>& checkItems);
    // Adds or removes the book of a changed check cell; false when the checked books stay as they were.
    bool follow_check(QTableWidget* table, int row, int column, const BookRecord& book, const QString& extension,
                      int& tableChecked);
    // The "Transfer to computer" button after a change of the checked device books.
    void show_checked_books();
    // The warning that Apple's device support is missing, then its download page.
    void warn_missing_device_support();

    Ui::TransferForm* ui;  // owned
};
