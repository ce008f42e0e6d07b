// The conversion page's input list: filled by the dialog and by dropping, changed from the table's
// context menu, and shown in the file table with the page's own scroll thumb.
#include <QAction>
#include <QDebug>
#include <QDesktopServices>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QTableWidget>
#include <QUrl>

#include "common/column_width.h"
#include "common/image_button.h"
#include "common/not_added.h"
#include "common/plain_text.h"
#include "conversion/input_folder_file.h"
#include "conversion/toepub.h"
#include "ui_toepub.h"

namespace {

// Fourteen rows of 20 pixels make 280, which fits the table's height of 282. Shorter lists are
// filled up with empty rows to this number.
constexpr int kVisibleRows = 14;
constexpr int kRowHeight = 20;
constexpr int kThumbWidth = 16;
// The columns' widths at their narrowest: number, name and size. The name column gives up what the
// other two need beyond them.
constexpr int kNumberWidth = 25;
// With the other two this makes 277 of the table's 279 pixels; fit_columns keeps that sum.
constexpr int kNameWidth = 200;
constexpr int kSizeWidth = 52;
const QColor kOddRowColor(238, 238, 238);

// Patterns are separated by blanks alone: "*.pdf;" would be a pattern that no file matches.
const QString kInputFilter = QStringLiteral(
    "All Supported Formats (*.pdf *.doc *.docx *.ppt *.pptx *.xls *.xlsx *.txt *.jpg *.jpeg *.jpe *.png *.gif "
    "*.tiff *.tif *.bmp *.rtf *.html *.htm);;Adobe PDF File (*.pdf);;Word 97-2003 Document (*.doc);;Word Document "
    "(*.docx);;PowerPoint 97-2003 Presentation (*.ppt);;PowerPoint Presentation (*.pptx);;Excel 97-2003 Workbook "
    "(*.xls);;Excel Workbook (*.xlsx);;JPEG File (*.jpg *.jpeg *.jpe);;Tag Image File Format (*.tif *.tiff);;"
    "Portable Network Graphics (*.png);;Bitmap (*.bmp);;Graphical Interchange Format (*.gif);;Plain Text "
    "(*.txt);;Web Page (*.html *.htm);;Rich Text Format (*.rtf);;All Files (*)");

// The cell's item, made when the row has none yet.
QTableWidgetItem* cellItem(QTableWidget* table, int row, int column)
{
    QTableWidgetItem* item = table->item(row, column);
    if (item == nullptr) {
        item = new QTableWidgetItem;
        // The table owns the item from here on and deletes it when its contents are cleared or the
        // row is removed.
        table->setItem(row, column, item);
    }
    return item;
}

// Leaving out the tool tip erases the one the cell had, so an emptied row does not go on naming
// its former document.
void setCell(QTableWidget* table, int row, int column, const QString& text, const QString& toolTip = QString())
{
    QTableWidgetItem* item = cellItem(table, row, column);
    item->setText(text);
    item->setToolTip(toolTip);
}

}  // namespace

// Builds the table, its context menu and its scrolling. The form must be set up before, since the
// table takes over the form's scroll bar, and file_num must be valid, since the last step fills
// the rows.
void ToePub::init_file_table()
{
    fileTable = new QTableWidget(kVisibleRows, 3, this);
    fileTable->setStyleSheet(".QTableWidget{background-color:rgba(0, 0, 0, 0)}");
    fileTable->setContextMenuPolicy(Qt::ActionsContextMenu);
    fileTable->setMouseTracking(true);

    actionAdd = new QAction("Add", fileTable);
    actionDelete = new QAction("Delete", fileTable);
    actionClear = new QAction("Clear", fileTable);
    actionMoveUp = new QAction("Move up", fileTable);
    actionMoveDown = new QAction("Move down", fileTable);
    connect(actionAdd, &QAction::triggered, this, &ToePub::add_slot);
    connect(actionDelete, &QAction::triggered, this, &ToePub::del_slot);
    connect(actionClear, &QAction::triggered, this, &ToePub::clear_slot);
    connect(actionMoveUp, &QAction::triggered, this, &ToePub::moveup_slot);
    connect(actionMoveDown, &QAction::triggered, this, &ToePub::movedown_slot);
    // With ActionsContextMenu the table shows its own actions as the menu, in this order.
    fileTable->addActions({actionAdd, actionDelete, actionClear, actionMoveUp, actionMoveDown});

    fileTable->setGeometry(460, 70, 279, 282);
    fileTable->setColumnWidth(0, kNumberWidth);
    fileTable->setColumnWidth(1, kNameWidth);
    fileTable->setColumnWidth(2, kSizeWidth);
    fileTable->verticalHeader()->setMinimumSectionSize(kRowHeight);
    fileTable->verticalHeader()->setDefaultSectionSize(kRowHeight);

    // The page draws its own track and thumb; the form's scroll bar only carries the table's position.
    fileTable->setVerticalScrollBar(ui->verticalScrollBar);
    // Hides the bar but leaves scrolling by wheel and keys working; its value then moves the drawn
    // thumb.
    fileTable->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    fileTable->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    fileTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    fileTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    fileTable->setSelectionMode(QAbstractItemView::ExtendedSelection);
    fileTable->horizontalHeader()->hide();
    fileTable->verticalHeader()->hide();
    setFileTable();
}

// Brings the whole table in line with the first file_num inputs. Each row is painted anew, so the
// colours that mark_input gave to finished and failed rows are gone afterwards; build() starts a
// batch with a plain table this way.
void ToePub::setFileTable()
{
    if (file_num <= kVisibleRows) {
        // A list that fits needs no thumb, so its height is 0.
        ui->label_bar->setGeometry(kThumbX, kTrackTop, kThumbWidth, 0);
        fileTable->setRowCount(kVisibleRows);
    } else {
        fileTable->setRowCount(file_num);
        // The thumb covers the share of the list that is in view: with 28 documents the ratio is
        // 0.5 and it takes half the track.
        visibleRatio = static_cast<double>(kVisibleRows) / file_num;
        ui->label_bar->setGeometry(kThumbX, kTrackTop, kThumbWidth, static_cast<int>(kTrackLength * visibleRatio));
    }
    for (int row = 0; row < fileTable->rowCount(); ++row) {
        fileTable->setRowHeight(row, kRowHeight);
        if (row < file_num) {
            const auto i = static_cast<size_t>(row);
            setCell(fileTable, row, 0, QString("%1").arg(row + 1));
            setCell(fileTable, row, 1, inputFileNames[i], plainToolTip(inputPaths[i]));
            // Whole kilobytes, rounded down: 2047 bytes show as 1KB and 1023 as 0KB. The file is
            // closed, so size() asks the file system by name.
            setCell(fileTable, row, 2, QString("%1KB").arg(inputFiles[i].size() / 1024));
        } else {
            for (int column = 0; column < 3; ++column)
                setCell(fileTable, row, column, QString());
        }
        paint_row(row, row % 2 == 1 ? kOddRowColor : QColor());
    }
    // Comes after the cells are filled, because the widths are measured from their texts.
    fit_columns();
    // The table keeps its top row through a change of the list; so does the thumb.
    on_verticalScrollBar_valueChanged(ui->verticalScrollBar->value());
}

void ToePub::fit_columns()
{
    const int number = qMax(kNumberWidth, textColumnWidth(fileTable, 0));
    const int size = qMax(kSizeWidth, textColumnWidth(fileTable, 2));
    fileTable->setColumnWidth(0, number);
    // If the size column needs 70 and the number column its usual 25, the name gets 277 - 25 - 70
    // = 182.
    fileTable->setColumnWidth(1, kNumberWidth + kNameWidth + kSizeWidth - number - size);
    fileTable->setColumnWidth(2, size);
}

void ToePub::paint_row(int row, const QColor& color)
{
    // An invalid colour becomes an empty brush, which takes the row's own background away;
    // setFileTable uses this for the even rows.
    const QBrush brush = color.isValid() ? QBrush(color) : QBrush();
    for (int column = 0; column < 3; ++column)
        cellItem(fileTable, row, column)->setBackground(brush);
}

void ToePub::on_verticalScrollBar_valueChanged(int value)
{
    if (value == 0 || file_num == 0) {
        ui->label_bar->move(kThumbX, kTrackTop);
        return;
    }
    // The value counts the rows scrolled past. With 28 documents it ends at 14, which puts the
    // thumb half way down, and its length of half the track then reaches the end. The division is
    // done in double, as whole numbers would give 0.
    ui->label_bar->move(kThumbX, static_cast<int>(kTrackTop + static_cast<double>(value) / file_num * kTrackLength));
}

void ToePub::add_slot()
{
    const QStringList chosen = QFileDialog::getOpenFileNames(this, "open file", lastInputFolder, kInputFilter);
    if (!chosen.isEmpty()) {
        // "/data/in/a.pdf" gives "/data/in/": the slash stays, as the folder file expects. The
        // folder of the first chosen file counts, and it holds for the next dialog even if writing
        // it fails.
        lastInputFolder = chosen.first().left(chosen.first().lastIndexOf('/') + 1);
        qDebug() << "ppppp" << lastInputFolder;
        if (!writeInputFolderFile(inputFolderFile.fileName(), lastInputFolder))
            qDebug() << "aaaa"
                     << "cannot write" << inputFolderFile.fileName();
    }
    QStringList notAdded;
    for (const QString& path : chosen)
        offer_input(path, notAdded);
    end_adding(notAdded, chosen.size());
}

void ToePub::dragEnterEvent(QDragEnterEvent* event)
{
    // Without accepting here Qt would deliver no drop. The files themselves are judged in
    // dropEvent.
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void ToePub::dropEvent(QDropEvent* event)
{
    // A drop during a batch joins it at its end; the final merge run has the batch's books already.
    if (!event->mimeData()->hasUrls() || !dropsEnabled || mergeStepRunning)
        return;
    const QList<QUrl> urls = event->mimeData()->urls();
    QStringList notAdded;
    offerDroppedFiles(
        urls, hasAcceptedExtension, "not a supported format",
        [this, &notAdded](const QString& path) { offer_input(path, notAdded); }, notAdded);
    // Counts everything dropped, including what was refused, as the message sets the refused files
    // against that number.
    end_adding(notAdded, urls.size());
}

// Adds one path, or notes why it could not be added. A path already listed is passed over without
// a note, and this is tested before the capacity, so offering it again to a full list reports
// nothing.
void ToePub::offer_input(const QString& path, QStringList& notAdded)
{
    // Searches only the first file_num entries; those behind may still hold paths of deleted or
    // refused inputs.
    if (std::find(inputPaths.begin(), inputPaths.begin() + file_num, path) != inputPaths.begin() + file_num) {
        qDebug() << "file_path[j]" << path;
        return;
    }
    if (file_num == kInputCapacity)
        notAdded << notAddedName(path, QString("the list holds at most %1 documents").arg(kInputCapacity));
    else if (!append_input(path))
        notAdded << notAddedName(path, unreadableReason(path));
}

void ToePub::end_adding(const QStringList& notAdded, qsizetype offered)
{
    // Refreshes the list first; the warning is queued and opens after the handler has returned, so
    // a drop is not held up by it.
    show_list();
    if (!notAdded.isEmpty())
        warn_later(notAddedMessage(notAdded, offered, "document"));
}

// Fills the entry behind the last one and counts it only when the file can be opened. After a
// failure file_num is unchanged, so the next input overwrites the entry. The caller must have
// checked that file_num is below kInputCapacity.
bool ToePub::append_input(const QString& path)
{
    const auto i = static_cast<size_t>(file_num);
    inputPaths[i] = path;
    inputBaseNames[i] = inputBaseName(path);
    inputFileNames[i] = inputFileName(path);
    inputFiles[i].setFileName(path);
    // Only a regular file: opening a named pipe would wait for a writer.
    if (!QFileInfo(path).isFile() || !inputFiles[i].open(QIODevice::ReadOnly))
        return false;
    // Opening was only the test; closing at once keeps a long list from holding a file handle per
    // input.
    inputFiles[i].close();
    ++file_num;
    return true;
}

void ToePub::show_list_buttons()
{
    // Updated during a batch too, though the pictures then wait for show_idle_look, which calls
    // this again.
    hasFiles = file_num > 0;
    // A batch shows its own pictures until it ends.
    if (!idle)
        return;
    showPicture(ui->label_build, imageDir + (hasFiles ? "build.png" : "build_false.png"));
    showPicture(ui->label_merge, imageDir + (hasFiles ? "merge.png" : "merge_false.png"));
}

void ToePub::show_list()
{
    show_list_buttons();
    setFileTable();
}

// Records the selected documents by path for del_slot and sets the menu to match. The record is
// renewed during a batch as well; only the menu is then left alone.
void ToePub::ctrl_selcet()
{
    selectedCount = 0;
    QList<int> rows;
    for (const QTableWidgetItem* item : fileTable->selectedItems()) {
        // A selected row brings one item per cell, so its number turns up three times.
        if (!rows.contains(item->row()))
            rows << item->row();
    }
    for (const int row : rows) {
        const QTableWidgetItem* name = fileTable->item(row, 1);
        // The empty rows that fill up a short table can be selected too and must not count.
        if (row < file_num && name != nullptr && !name->text().isEmpty())
            selectedPaths[static_cast<size_t>(selectedCount++)] = inputPaths[static_cast<size_t>(row)];
    }
    // A batch, and its final merge run, keep the menu off.
    if (!listOpen())
        return;
    actionDelete->setEnabled(selectedCount > 0);
    // A move works on a single row, so several selected ones switch it off.
    actionMoveUp->setEnabled(selectedCount == 1);
    actionMoveDown->setEnabled(selectedCount == 1);
}

// Removes the documents recorded by ctrl_selcet. They are looked up by path because every removal
// shifts the rows behind it; paths are unique, as offer_input refuses a second one.
void ToePub::del_slot()
{
    const QStringList doomed(selectedPaths.begin(), selectedPaths.begin() + selectedCount);
    for (const QString& path : doomed) {
        qDebug() << "del_file[i]" << path;
        const auto found = std::find(inputPaths.begin(), inputPaths.begin() + file_num, path);
        if (found == inputPaths.begin() + file_num)
            continue;
        // Closes the gap: A B C D without B becomes A C D, and file_num drops to 3. Only the paths
        // move here; names and files lag behind until rename_inputs.
        std::move(found + 1, inputPaths.begin() + file_num, found);
        --file_num;
        qDebug() << "transfer[i]" << file_num;
    }
    qDebug() << "transfertransfer";
    // Leaves no current row, so the move actions do nothing until a row is chosen again.
    fileTable->setCurrentItem(nullptr);
    // Must come before show_list, which would otherwise show the old names and sizes beside the
    // new paths.
    rename_inputs();
    show_list();
}

// Derives names and files from the paths again. A QFile cannot be copied or moved, so it is given
// its new name instead; it must be closed for that, as append_input leaves it.
void ToePub::rename_inputs()
{
    for (int i = 0; i < file_num; ++i) {
        const auto entry = static_cast<size_t>(i);
        inputBaseNames[entry] = inputBaseName(inputPaths[entry]);
        inputFileNames[entry] = inputFileName(inputPaths[entry]);
        inputFiles[entry].setFileName(inputPaths[entry]);
    }
}

void ToePub::clear_slot()
{
    for (int i = 0; i < file_num; ++i) {
        const auto entry = static_cast<size_t>(i);
        inputPaths[entry].clear();
        inputBaseNames[entry].clear();
        inputFileNames[entry].clear();
    }
    // This alone empties the list; the entries' files keep their old names until append_input sets
    // new ones.
    file_num = 0;
    // Deletes the cells' items; cellItem makes new ones when show_list fills the table.
    fileTable->clearContents();
    show_list();
}

// Exchanges every part of two entries, so path, names and file keep belonging together. The files
// are renamed, since QFile objects cannot be swapped.
void ToePub::swap_inputs(int a, int b)
{
    const auto first = static_cast<size_t>(a);
    const auto second = static_cast<size_t>(b);
    moveTemp = inputPaths[first];
    inputPaths[first] = inputPaths[second];
    inputPaths[second] = moveTemp;
    std::swap(inputBaseNames[first], inputBaseNames[second]);
    std::swap(inputFileNames[first], inputFileNames[second]);
    inputFiles[first].setFileName(inputPaths[first]);
    inputFiles[second].setFileName(inputPaths[second]);
}

void ToePub::moveup_slot()
{
    const int row = fileTable->currentRow();
    // Refuses the first row, no current row (-1) and the empty rows: of three documents, rows 1
    // and 2 can move up.
    if (row < 1 || row > file_num - 1)
        return;
    swap_inputs(row, row - 1);
    // The current row follows the document, so repeating the action moves the same one further.
    fileTable->setCurrentCell(row - 1, 0);
    setFileTable();
}

void ToePub::movedown_slot()
{
    const int row = fileTable->currentRow();
    // Of three documents, rows 0 and 1 can move down.
    if (row < 0 || row > file_num - 2)
        return;
    swap_inputs(row, row + 1);
    fileTable->setCurrentCell(row + 1, 0);
    setFileTable();
}

void ToePub::keyPressEvent(QKeyEvent* event)
{
    // Not during a batch: its runs take the inputs by their place in the list.
    if (event->key() == Qt::Key_Delete && listOpen() && !fileTable->selectedItems().isEmpty() &&
        fileTable->currentRow() < file_num)
        del_slot();
}

void ToePub::show_file(int row, int)
{
    // Empty rows have nothing to open. fromLocalFile keeps a "#" or "%" in a file name from being
    // read as part of a URL's syntax.
    if (row < file_num)
        QDesktopServices::openUrl(QUrl::fromLocalFile(inputPaths[static_cast<size_t>(row)]));
}
