// Every text of the transfer and conversion pages shows whole and alone, as the home window shows
// them with a device holding books, and every row of their tables holds its cells: measured in the
// font each is drawn in.
// ctest runs it with the desktop's fonts and on a desktop of each sans-serif font a desktop may give.
#include <QCoreApplication>
#include <QFile>
#include <QFontInfo>
#include <QProcess>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include "conversion/toepub.h"
#include "home_fixture.h"
#include "shell/home.h"
#include "shown_texts.h"
#include "transfer/transfer.h"
#include "window_test_support.h"

class PageTextsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void pageShowsEveryTextWhole_data();
    void pageShowsEveryTextWhole();
};

namespace {

const QPoint kToepubTile(420, 490);
// The rows of both pages' tables in their forms.
constexpr int kFormRowHeight = 20;
const QPoint kTransferTile(610, 500);

void click(HOME& home, QPoint point)
{
    QTest::mousePress(&home, Qt::LeftButton, {}, point);
    QTest::mouseRelease(&home, Qt::LeftButton, {}, point);
}

// Puts a small PDF book of this name on the fixture's device with bookferry.
void putBook(const QString& name)
{
    QTemporaryDir folder;
    QFile book(folder.filePath(name));
    QVERIFY(book.open(QIODevice::WriteOnly));
    QVERIFY(book.write("%PDF-1.4\n%%EOF\n") > 0);
    book.close();
    QProcess run;
    run.start(QCoreApplication::applicationDirPath() + "/bookferry", {"-putfile", "-pcfile", book.fileName()});
    QVERIFY(run.waitForFinished(30000));
    QCOMPARE(run.exitCode(), 0);
}

}  // namespace

void PageTextsTest::initTestCase()
{
    qInfo("Texts measured in %s and %s", qPrintable(QFontInfo(QFont()).family()),
          qPrintable(QFontInfo(QFont("Arial")).family()));
}

void PageTextsTest::pageShowsEveryTextWhole_data()
{
    QTest::addColumn<QPoint>("tile");
    QTest::newRow("transfer page") << kTransferTile;
    QTest::newRow("conversion page") << kToepubTile;
}

void PageTextsTest::pageShowsEveryTextWhole()
{
    QFETCH(QPoint, tile);
    HomeFixture fixture("DeviceClass=iPad\n");
    putBook("Harbour Charts of the Northern Coast.pdf");
    putBook("Tide Tables.pdf");
    fixture.settle();
    click(fixture.home(), tile);
    QWidget* page = tile == kTransferTile ? static_cast<QWidget*>(fixture.transferPage()) : fixture.conversionPage();
    QVERIFY(page->isVisible());
    // The transfer page lists the device's books and sums them up.
    if (page == fixture.transferPage())
        QTRY_VERIFY_WITH_TIMEOUT(!fixture.transferPage()->findChild<QLabel*>("label_bookInfo")->text().isEmpty(),
                                 30000);

    QVERIFY(shownTexts(*page).size() >= 3);
    const QStringList cut = cutTexts(fixture.home());
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join('\n')));
    const QStringList covered = coveredTexts(fixture.home());
    QVERIFY2(covered.isEmpty(), qPrintable(covered.join('\n')));

    // Every table row is as high as the form's rows where that holds its cells, and higher only
    // where it does not.
    QTemporaryDir computer;
    QFile document(computer.filePath("Harbour Charts.pdf"));
    QVERIFY(document.open(QIODevice::WriteOnly) && document.write("%PDF-1.4\n%%EOF\n") > 0);
    document.close();
    dropFiles(*page, {document.fileName()});
    int rows = 0;
    for (const QTableWidget* table : page->findChildren<QTableWidget*>()) {
        for (int row = 0; row < table->rowCount(); ++row, ++rows) {
            const int needed = neededRowHeight(*table, row);
            const QString where = QString("%1 row %2 needs %3").arg(table->objectName()).arg(row).arg(needed);
            QVERIFY2(table->rowHeight(row) >= needed, qPrintable(where));
            if (needed <= kFormRowHeight)
                QVERIFY2(table->rowHeight(row) == kFormRowHeight, qPrintable(where));
        }
    }
    QVERIFY(rows >= 3);
}

QTEST_MAIN(PageTextsTest)
#include "page_texts_test.moc"
