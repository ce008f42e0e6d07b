// Names from the device and the computer show as they stand wherever the transfer page shows them:
// one that looks like markup is never read as markup, in a question, a message, the progress text
// or a tool tip.
#include <QApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QMessageBox>
#include <QTableWidget>
#include <QTest>
#include <QToolTip>

#include "batch_fixture.h"
#include "transfer/transfer.h"

namespace {

// The tool tip of the table's cell as it shows when the pointer rests on the cell.
QString toolTipShown(QTableWidget* table, int row, int column)
{
    const QPoint cell = table->visualItemRect(table->item(row, column)).center();
    QHelpEvent rest(QEvent::ToolTip, cell, table->viewport()->mapToGlobal(cell));
    QApplication::sendEvent(table->viewport(), &rest);
    QString shown;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->inherits("QTipLabel") && widget->isVisible())
            shown = shownText(qobject_cast<QLabel*>(widget));
    QToolTip::hideText();
    return shown;
}

}  // namespace

class PlainNamesTest : public QObject, private BatchFixture {
    Q_OBJECT

private slots:
    void init() { makeFolders(); }
    void cleanup() { removeFolders(); }
    void deviceNames();
    void computerNames();
};

// A book whose catalogue name is markup: its tool tip, the delete question, the progress text and
// the message naming it as failed.
void PlainNamesTest::deviceNames()
{
    const QString name = "<b>x</b>";
    writeCatalogue({{name, "AAAA000000000000.pdf", "AAAA000000000000"}});
    const auto page = listedPage();
    QTableWidget* pdf = table(*page, "tableWidget_pdf");
    QCOMPARE(columnTexts(pdf, 1), QStringList{name});
    clickLabel(*page, label(*page, "label_pdf"));
    QCOMPARE(toolTipShown(pdf, 0, 1), name);

    page->pdfCheckItems[0]->setCheckState(Qt::Checked);
    // The device will neither move the book nor remove it.
    for (const char* control : {".rename-fails", ".delete-fails"})
        QVERIFY(writeFile(device->file(control), "/Books/AAAA000000000000.pdf\n"));
    qputenv("QUAYLINK_DELAY_MS", "200");
    const QuestionAnswer yes(QMessageBox::Yes);
    page->pdfDeleteAction->trigger();
    QCOMPARE(yes.shown, "Do you want to delete 1 book from the device?\n\n" + name + ".pdf");
    QCOMPARE(shownText(label(*page, "label_rat")), "deleting 1/1, " + name + ".pdf");

    QVERIFY(waitForBatchEnd(*page));
    const QMessageBox* box = failureBox(*page);
    QVERIFY(box != nullptr);
    QCOMPARE(shownText(box), "1 of 1 book could not be deleted from the device:\n\n" + name + ".pdf");
}

// Computer files whose names hold markup (a file name holds no "/"): the tool tip of the list,
// the message naming what a drop could not add, the cancel question and the progress text.
void PlainNamesTest::computerNames()
{
    const QString name = "<b>y.pdf";
    const QString folder = "<i>f.pdf";
    QVERIFY(writeFile(file(name), "%PDF " + QByteArray(9000000, 'y')));
    QVERIFY(QDir(computer->path()).mkdir(folder));
    const auto page = listedPage();

    dropFiles(*page, {file(folder), file(name)});
    const QMessageBox* notAdded = page->findChild<QMessageBox*>("notAddedBox");
    QVERIFY(notAdded != nullptr);
    QCOMPARE(shownText(notAdded), "1 of 2 files could not be added:\n\n" + folder + " (a folder)");
    QTableWidget* pc = table(*page, "tableWidget_pc");
    QCOMPARE(columnTexts(pc, 1), QStringList{name});
    QCOMPARE(toolTipShown(pc, 0, 1), file(name));

    page->all_slot();
    qputenv("QUAYLINK_DELAY_MS", "300");
    clickLabel(*page, label(*page, "label_pc_to_ios"));
    QVERIFY(page->batchRunning);
    const QuestionAnswer no(QMessageBox::No);
    clickLabel(*page, label(*page, "label_cancel"));
    QTRY_VERIFY_WITH_TIMEOUT(no.answered, 30000);
    QCOMPARE(no.shown, cancelQuestion(name));
    QTRY_VERIFY_WITH_TIMEOUT(label(*page, "label_rat")->text().startsWith("Processing"), 30000);
    QVERIFY2(shownText(label(*page, "label_rat")).endsWith("% " + name), qPrintable(label(*page, "label_rat")->text()));
    QVERIFY(waitForBatchEnd(*page));
}

QTEST_MAIN(PlainNamesTest)
#include "plain_names_test.moc"
