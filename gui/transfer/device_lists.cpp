// The device's book lists: the list run, the two tables and the checked device books.
#include "transfer/transfer.h"

#include <QAction>
#include <QCheckBox>
#include <QDebug>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>

#include "common/font_fit.h"
#include "common/image_button.h"
#include "common/plain_text.h"
#include "common/program_files.h"
#include "common/program_runner.h"
#include "transfer/size_column.h"
#include "transfer/transfer_thread.h"
#include "ui_transfer.h"

namespace {

// The size column's width in the form; it grows when a size needs more.
constexpr int kDeviceSizeColumnWidth = 48;

// Small enough for a library of 99,999 books filling a 2 TB device in each sans-serif font a desktop
// may give, on the phone's screen.
constexpr qreal kSmallestSummaryPointSize = 7.5;

// Look and behaviour shared by the page's three tables.
void setUpTable(QTableWidget* table, QRect geometry, const QList<int>& columnWidths)
{
    // Transparent over the page's picture. A style sheet saying so would make Qt's style paint every
    // row's check box solid black, checked or not; a transparent base colour does not.
    table->setStyleSheet(QString());
    QPalette palette = table->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    table->setPalette(palette);
    table->setFrameShape(QFrame::NoFrame);
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->verticalHeader()->hide();
    // A row keeps the form's height wherever a line of its font fits in it: the header's own
    // minimum adds margins that made the rows of taller fonts, such as URW's, higher than the form's.
    table->verticalHeader()->setMinimumSectionSize(table->fontMetrics().height());
    table->horizontalHeader()->hide();
    // The header would hold a column at least as wide as a heading it never shows.
    table->horizontalHeader()->setMinimumSectionSize(0);
    table->setContextMenuPolicy(Qt::ActionsContextMenu);
    table->setGeometry(geometry);
    for (int column = 0; column < columnWidths.size(); ++column)
        table->setColumnWidth(column, columnWidths[column]);
}

// An item that shows its text also as its tool tip.
QTableWidgetItem* textItem(const QString& text)
{
    auto* item = new QTableWidgetItem(text);
    item->setToolTip(plainToolTip(text));
    return item;
}

// An entry of a table's context menu.
QAction* addMenuEntry(QTableWidget* table, const QString& text)
{
    auto* action = new QAction(text, table);
    table->addAction(action);
    return action;
}

}  // namespace

void Transfer::init_tables()
{
    summaryFont = ui->label_bookInfo->font();
    ui->checkBox_pdf->hide();
    ui->tableWidget_pdf->hide();
    // Each table starts right under its heading cells, so that no heading line covers the top of
    // the first row's check box.
    setUpTable(ui->tableWidget_pdf, QRect(558, 109, 174, 242), {20, 105, kDeviceSizeColumnWidth});
    setUpTable(ui->tableWidget_epub, QRect(558, 109, 174, 242), {20, 105, kDeviceSizeColumnWidth});
    setUpTable(ui->tableWidget_pc, QRect(90, 108, 330, 241), {20, 253, 55});

    pcAddAction = addMenuEntry(ui->tableWidget_pc, "Add");
    connect(pcAddAction, &QAction::triggered, this, &Transfer::add_slot);
    pcDeleteAction = addMenuEntry(ui->tableWidget_pc, "Delete");
    connect(pcDeleteAction, &QAction::triggered, this, &Transfer::del_slot);
    pcClearAction = addMenuEntry(ui->tableWidget_pc, "Clear");
    connect(pcClearAction, &QAction::triggered, this, &Transfer::clear_slot);
    pcSelectAllAction = addMenuEntry(ui->tableWidget_pc, "Select All");
    connect(pcSelectAllAction, &QAction::triggered, this, &Transfer::all_slot);
    pdfSelectAllAction = addMenuEntry(ui->tableWidget_pdf, "Select All");
    connect(pdfSelectAllAction, &QAction::triggered, this, &Transfer::all_pdf_slot);
    pdfDeleteAction = addMenuEntry(ui->tableWidget_pdf, "Delete");
    connect(pdfDeleteAction, &QAction::triggered, this, [this] { del_ios_file(DeviceTable::Pdf); });
    epubSelectAllAction = addMenuEntry(ui->tableWidget_epub, "Select All");
    connect(epubSelectAllAction, &QAction::triggered, this, &Transfer::all_epub_slot);
    epubDeleteAction = addMenuEntry(ui->tableWidget_epub, "Delete");
    connect(epubDeleteAction, &QAction::triggered, this, [this] { del_ios_file(DeviceTable::Epub); });
}

void Transfer::refresh_books()
{
    clear_device_lists();
    list_books();
    ui->label_epub->show();
    ui->label_pdf->show();
}

void Transfer::clear_device_lists()
{
    ui->tableWidget_epub->clearContents();
    ui->tableWidget_pdf->clearContents();
    // The check cells went with the table items.
    epubCheckItems.clear();
    pdfCheckItems.clear();
    epubBooks.clear();
    pdfBooks.clear();
    devic_epub_file_num = 0;
    devic_pdf_file_num = 0;
    checkedDevicePaths.clear();
    choose_file_name.clear();
    checkedDeviceCount = 0;
    choose_pdf_num = 0;
    choose_epub_num = 0;
    show_checked_books();
}

void Transfer::list_books()
{
    const QString program = appDir + kBookferryProgram;
    const QStringList arguments{"-list", "-listepubsize", "-logfile", tempDir + "book.txt"};
    ui->label_load->show();
    // A run that has reported is only returning, and its result may have been read already.
    if (listThread->reported)
        listThread->wait();
    // A list still under way is not started again: its result fills the tables as usual.
    if (!listThread->isRunning()) {
        listThread->commands = {{program, arguments}};
        listThread->reported = false;
        listThread->start(QThread::InheritPriority);
    }
    logCommandLine(program, arguments);
}

void Transfer::read_file()
{
    qDebug() << "read_file";
    ui->label_load->hide();
    ui->tableWidget_epub->setRowCount(0);
    ui->tableWidget_pdf->setRowCount(0);

    BookList list = readBookList(tempDir + "book.txt");
    epubBooks = std::move(list.epubBooks);
    pdfBooks = std::move(list.pdfBooks);
    devic_epub_file_num = static_cast<int>(epubBooks.size());
    devic_pdf_file_num = static_cast<int>(pdfBooks.size());

    double totalKB = fill_device_table(ui->tableWidget_epub, epubBooks, epubCheckItems);
    totalKB += fill_device_table(ui->tableWidget_pdf, pdfBooks, pdfCheckItems);
    show_book_summary(bookSummary(devic_epub_file_num + devic_pdf_file_num, totalKB));
    fit_device_size_columns();
}

void Transfer::show_book_summary(const QString& text)
{
    QLabel* label = ui->label_bookInfo;
    const int room = label->contentsRect().width();
    label->setFont(largestFittingFont(
        summaryFont, [&text, room](const QFont& font) { return QFontMetrics(font).horizontalAdvance(text) <= room; },
        kSmallestSummaryPointSize));
    showElidedText(label, text);
}

void Transfer::fit_device_size_columns()
{
    QTableWidget* shown = pdfTabActive ? ui->tableWidget_pdf : ui->tableWidget_epub;
    const int before = shown->columnWidth(2);
    for (QTableWidget* table : {ui->tableWidget_epub, ui->tableWidget_pdf})
        setSizeColumnWidth(table, neededSizeColumnWidth(table, kDeviceSizeColumnWidth));
    moveHeadingBorder(device_headings(), before - shown->columnWidth(2));
}

SizeColumnHeadings Transfer::device_headings() const
{
    return {ui->lineEdit_5, ui->lineEdit_6, ui->label_pdf_size};
}

double Transfer::fill_device_table(QTableWidget* table, const QList<BookRecord>& books,
                                   QList<QTableWidgetItem*>& checkItems)
{
    double totalKB = 0;
    const int rows = static_cast<int>(books.size());
    table->setRowCount(rows);
    checkItems.clear();
    checkItems.reserve(rows);
    for (int i = 0; i < rows; ++i) {
        table->setRowHeight(i, 20);
        checkItems << new QTableWidgetItem;
        checkItems[i]->setCheckState(Qt::Unchecked);
        table->setItem(i, 0, checkItems[i]);
        table->setItem(i, 1, textItem(books[i].name));
        const QString size = sizeInKB(books[i].sizeText);
        table->setItem(i, 2, textItem(size));
        totalKB += static_cast<double>(kilobytesOf(size));
    }
    return totalKB;
}

void Transfer::changecombox_pdf(int row, int column)
{
    if (row >= devic_pdf_file_num ||
        !follow_check(ui->tableWidget_pdf, row, column, pdfBooks[row], ".pdf", choose_pdf_num))
        return;
    qDebug() << "chosefile" << checkedDeviceCount;
    show_checked_books();
    qDebug() << "choose_pdf_num" << choose_pdf_num << "devic_pdf_file_num" << devic_pdf_file_num;
    ui->checkBox_pdf->setChecked(choose_pdf_num == devic_pdf_file_num);
}

void Transfer::changecombox_epub(int row, int column)
{
    if (row >= devic_epub_file_num ||
        !follow_check(ui->tableWidget_epub, row, column, epubBooks[row], ".epub", choose_epub_num))
        return;
    show_checked_books();
    ui->checkBox_epub->setChecked(choose_epub_num == devic_epub_file_num);
}

bool Transfer::follow_check(QTableWidget* table, int row, int column, const BookRecord& book, const QString& extension,
                            int& tableChecked)
{
    // Only the check cell carries a check state; the other cells of a row do not change it.
    QTableWidgetItem* item = table->item(row, column);
    if (column != 0 || item == nullptr)
        return false;
    if (item->checkState() == Qt::Checked) {
        checkedDevicePaths << book.devicePath;
        choose_file_name << book.name + extension;
        ++checkedDeviceCount;
        ++tableChecked;
        return true;
    }
    const qsizetype index = checkedDevicePaths.indexOf(book.devicePath);
    if (index < 0)
        return false;
    checkedDevicePaths.removeAt(index);
    choose_file_name.removeAt(index);
    --checkedDeviceCount;
    tableChecked = qMax(0, tableChecked - 1);
    return true;
}

void Transfer::show_checked_books()
{
    toComputerDisabled = checkedDeviceCount == 0;
    if (toComputerDisabled) {
        showPicture(ui->label_ios_to_pc, imageDir + "transfer_ios_to_pc_false.png");
        ui->checkBox_epub->setChecked(false);
        ui->checkBox_pdf->setChecked(false);
    } else {
        showPicture(ui->label_ios_to_pc, imageDir + "transfer_ios_to_pc.png");
    }
}

void Transfer::on_checkBox_pdf_clicked(bool checked)
{
    for (int i = 0; i < devic_pdf_file_num; ++i)
        pdfCheckItems[i]->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    pdfAllChecked = checked;
}

void Transfer::on_checkBox_epub_clicked(bool checked)
{
    for (int i = 0; i < devic_epub_file_num; ++i)
        epubCheckItems[i]->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    epubAllChecked = checked;
}

void Transfer::all_pdf_slot()
{
    qDebug() << "all_pdf_slot";
    on_checkBox_pdf_clicked(!pdfAllChecked);
}

void Transfer::all_epub_slot()
{
    qDebug() << "all_epub_slot";
    on_checkBox_epub_clicked(!epubAllChecked);
}
