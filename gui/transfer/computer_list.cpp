// The computer list: the PDF and ePub files picked on the computer, their table and the checked
// files that "Transfer to iPhone/iPad/iPod Taouch" copies.
#include "transfer/transfer.h"

#include <QCheckBox>
#include <QDebug>
#include <QDesktopServices>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QMimeData>
#include <QSet>
#include <QTableWidget>
#include <QUrl>

#include "common/image_button.h"
#include "common/not_added.h"
#include "common/plain_text.h"
#include "transfer/computer_files.h"
#include "transfer/size_column.h"
#include "ui_transfer.h"

namespace {

// Qt reads the patterns between the brackets as separated by blanks only: "*.pdf;" would match
// no PDF file, and an empty last filter would show as an empty choice.
const QString kComputerFileFilter =
    QStringLiteral("All Supported Formats (*.pdf *.epub);;Adobe PDF File (*.pdf);;ePub (*.epub)");

// The size column's width in the form; it grows when a size needs more.
constexpr int kPcSizeColumnWidth = 55;

}  // namespace

void Transfer::add_slot()
{
    const QStringList chosen = QFileDialog::getOpenFileNames(this, "open file", path.getPcFile, kComputerFileFilter);
    if (!chosen.isEmpty()) {
        path.getPcFile = chosen.first().left(chosen.first().lastIndexOf('/') + 1);
        save_remembered_folders();
    }
    QStringList refused;
    for (const QString& file : chosen)
        offer_pc_file(file, refused);
    end_adding(refused, chosen.size());
}

void Transfer::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasFormat("text/uri-list"))
        event->acceptProposedAction();
    else
        event->ignore();
}

void Transfer::dropEvent(QDropEvent* event)
{
    if (!event->mimeData()->hasUrls() || batchRunning)
        return;
    const QList<QUrl> urls = event->mimeData()->urls();
    QStringList refused;
    offerDroppedFiles(
        urls, isDroppedBook, "not a PDF or ePub file",
        [this, &refused](const QString& file) { offer_pc_file(file, refused); }, refused);
    end_adding(refused, urls.size());
}

void Transfer::offer_pc_file(const QString& file, QStringList& refused)
{
    // A file that cannot be listed keeps none after it out: each is tried.
    if (!listed(file) && !append_pc_file(file, true))
        refused << notAddedName(file, unreadableReason(file));
}

void Transfer::end_adding(const QStringList& refused, qsizetype offered)
{
    append_pc_rows();
    update_to_device_button();
    if (refused.isEmpty())
        return;
    open_warning("notAddedBox", notAddedMessage(refused, offered, "file"));
}

bool Transfer::listed(const QString& file) const
{
    return file_path.contains(cleanedPath(file));
}

bool Transfer::append_pc_file(const QString& file, bool mustBeReadable)
{
    if (mustBeReadable) {
        QFile readable(file);
        if (!readable.open(QIODevice::ReadOnly)) {
            qDebug() << "add: cannot read" << file;
            return false;
        }
    }
    // The list keeps every path with single "/": two spellings of one file are one entry.
    file_path << cleanedPath(file);
    pcFileNames << fileNameOf(file_path.last());
    ++pc_file_num;
    return true;
}

void Transfer::append_pc_rows()
{
    for (int i = pcRowsShown; i < pc_file_num; ++i) {
        ui->tableWidget_pc->insertRow(i);
        pcCheckItems << nullptr;
        build_pc_row(i);
    }
    pcRowsShown = pc_file_num;
    fit_pc_size_column();
}

void Transfer::fill_pc_table()
{
    ui->tableWidget_pc->setRowCount(pc_file_num);
    pcCheckItems = QList<QTableWidgetItem*>(pc_file_num, nullptr);
    for (int i = 0; i < pc_file_num; ++i)
        build_pc_row(i);
    fit_pc_size_column();
}

void Transfer::fit_pc_size_column()
{
    const int before = ui->tableWidget_pc->columnWidth(2);
    setSizeColumnWidth(ui->tableWidget_pc, neededSizeColumnWidth(ui->tableWidget_pc, kPcSizeColumnWidth));
    moveHeadingBorder({ui->lineEdit_2, ui->lineEdit_3, ui->label_pc_size}, before - ui->tableWidget_pc->columnWidth(2));
}

void Transfer::build_pc_row(int i)
{
    QTableWidget* table = ui->tableWidget_pc;
    table->setRowHeight(i, 20);
    pcCheckItems[i] = new QTableWidgetItem;
    pcCheckItems[i]->setCheckState(Qt::Unchecked);
    table->setItem(i, 0, pcCheckItems[i]);
    auto* name = new QTableWidgetItem(pcFileNames[i]);
    name->setToolTip(plainToolTip(file_path[i]));
    table->setItem(i, 1, name);
    table->setItem(i, 2, new QTableWidgetItem(sizeInKiB(QFileInfo(file_path[i]).size())));
}

void Transfer::changecombox_pc(int row, int column)
{
    // Rows being built, and cells other than the check cell, change nothing that is checked.
    if (pcRowsShown != pc_file_num || row >= pc_file_num || column != 0)
        return;
    const QTableWidgetItem* item = ui->tableWidget_pc->item(row, column);
    const qsizetype found = checkedPcPaths.indexOf(file_path[row]);
    if (item != nullptr && item->checkState() == Qt::Checked) {
        if (found >= 0)
            return;
        checkedPcPaths << file_path[row];
        ++checkedPcCount;
    } else {
        if (found < 0)
            return;
        checkedPcPaths.removeAt(found);
        --checkedPcCount;
    }
    update_to_device_button();
}

void Transfer::update_to_device_button()
{
    // A batch keeps the button disabled until it ends: one batch runs at a time.
    if (!batchRunning) {
        toDeviceDisabled = checkedPcCount == 0;
        showPicture(ui->label_pc_to_ios,
                    imageDir + (toDeviceDisabled ? "transfer_pc_ios_false.png" : "transfer_pc_ios.png"));
    }
    ui->checkBox_pc->setChecked(checkedPcCount == pc_file_num);
}

void Transfer::on_checkBox_pc_clicked(bool checked)
{
    for (int i = 0; i < pcRowsShown; ++i)
        pcCheckItems[i]->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    pcAllChecked = checked;
}

void Transfer::all_slot()
{
    on_checkBox_pc_clicked(!pcAllChecked);
}

void Transfer::del_slot()
{
    // One pass, however many rows go: the list keeps its order.
    const QSet<QString> checked(checkedPcPaths.begin(), checkedPcPaths.end());
    file_path.removeIf([&checked](const QString& file) { return checked.contains(file); });
    pc_file_num = static_cast<int>(file_path.size());
    checkedPcPaths.clear();
    checkedPcCount = 0;
    pcRowsShown = pc_file_num;
    toDeviceDisabled = true;
    ui->checkBox_pc->setChecked(false);
    showPicture(ui->label_pc_to_ios, imageDir + "transfer_pc_ios_false.png");
    pcFileNames.clear();
    for (const QString& file : std::as_const(file_path))
        pcFileNames << fileNameOf(file);
    fill_pc_table();
}

void Transfer::clear_slot()
{
    pcRowsShown = 0;
    file_path.clear();
    pcFileNames.clear();
    pcCheckItems.clear();
    checkedPcPaths.clear();
    checkedPcCount = 0;
    pc_file_num = 0;
    ui->tableWidget_pc->clearContents();
    toDeviceDisabled = true;
    ui->tableWidget_pc->setRowCount(0);
    ui->checkBox_pc->setChecked(false);
    showPicture(ui->label_pc_to_ios, imageDir + "transfer_pc_ios_false.png");
    append_pc_rows();
}

void Transfer::show_file(int row, int)
{
    if (row >= 0 && row < pc_file_num && !file_path[row].isEmpty())
        QDesktopServices::openUrl(QUrl::fromLocalFile(file_path[row]));
}

void Transfer::save_remembered_folders()
{
    if (!writeRememberedFolders(limadFile, path))
        qDebug() << "cannot write" << limadFile.fileName();
}
