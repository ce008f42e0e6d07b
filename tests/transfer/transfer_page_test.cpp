// The transfer page as built: its form and first state, the remembered folders of .limad, and a
// teardown that waits for a list run under way.
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QMovie>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include "transfer/transfer.h"
#include "transfer/transfer_thread.h"
#include "transfer_fixture.h"

class TransferPageTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup();
    void firstStateAfterConstruction();
    void rememberedFolders_data();
    void rememberedFolders();
    void teardownWaitsForARunningList();
};

void TransferPageTest::cleanup()
{
    qunsetenv("QUAYLINK_DELAY_MS");
}

void TransferPageTest::firstStateAfterConstruction()
{
    WorkingFolder work;
    QVERIFY(work.isValid());
    const auto owned = std::make_unique<Transfer>();
    Transfer& page = *owned;
    QCOMPARE(page.size(), QSize(813, 450));
    QCOMPARE(page.minimumSize(), QSize(813, 450));
    QCOMPARE(page.maximumSize(), QSize(813, 450));

    // The first check runs 5000 ms after construction unless the home window starts one earlier.
    QVERIFY(page.pingTimer->isActive());
    QCOMPARE(page.pingTimer->interval(), 5000);
    QVERIFY(!page.deviceConnected && !page.pageShown && !page.pageEntered);

    const auto label = [&page](const char* name) { return page.findChild<QLabel*>(name); };
    QVERIFY(showsPicture(label("label_ios_to_pc"), "transfer_ios_to_pc_false.png"));
    QVERIFY(showsPicture(label("label_pc_to_ios"), "transfer_pc_ios_false.png"));
    QVERIFY(showsPicture(label("label_add"), "add.png"));
    QVERIFY(showsPicture(label("label_refresh"), "refresh.png"));
    QVERIFY(page.toComputerDisabled);
    QCOMPARE(label("label_cancel")->size(), QSize(0, 0));
    QVERIFY(label("label_epub")->isHidden());
    QVERIFY(label("label_pdf")->isHidden());
    QVERIFY(label("label_load")->isHidden());
    QVERIFY(label("label_wait")->isHidden());
    QVERIFY(page.findChild<QWidget*>("widget_rat")->isHidden());
    QVERIFY(page.findChild<QTableWidget*>("tableWidget_pdf")->isHidden());
    QVERIFY(page.findChild<QCheckBox*>("checkBox_pdf")->isHidden());
    QVERIFY(!page.findChild<QTableWidget*>("tableWidget_epub")->isHidden());

    // Each table starts right under its heading cells: no heading line covers the first row's box.
    const auto bottomOf = [&page](const char* name) { return page.findChild<QWidget*>(name)->geometry().bottom(); };
    QCOMPARE(page.findChild<QTableWidget*>("tableWidget_epub")->geometry(), QRect(558, 109, 174, 242));
    QCOMPARE(page.findChild<QTableWidget*>("tableWidget_pdf")->geometry(), QRect(558, 109, 174, 242));
    QCOMPARE(page.findChild<QTableWidget*>("tableWidget_pc")->geometry(), QRect(90, 108, 330, 241));
    QCOMPARE(bottomOf("lineEdit_5") + 1, 109);
    QCOMPARE(bottomOf("lineEdit_2") + 1, 108);
    QVERIFY(page.toDeviceDisabled);
    QCOMPARE(page.ratBarFullWidth, 361);
    // The animations wait until their labels show.
    QCOMPARE(page.waitMovie->state(), QMovie::NotRunning);
    QCOMPARE(page.loadMovie->state(), QMovie::NotRunning);
    QVERIFY(!page.notFoundBox->isVisible());
    QVERIFY(!page.dontRemindBox->isChecked());
}

void TransferPageTest::rememberedFolders_data()
{
    QTest::addColumn<QByteArray>("content");  // null: no file; "folder": a folder in its place
    QTest::addColumn<QString>("getPcFile");
    QTest::addColumn<QString>("iosToPcSave");

    // First start: nothing remembered yet, both dialogs start one folder up.
    QTest::newRow("missing") << QByteArray() << "../"
                             << "../";
    QTest::newRow("one line") << QByteArray("/home/reader/books\n") << "/home/reader/books"
                              << "";
    QTest::newRow("two lines") << QByteArray("/a/in\n/b/out/\n") << "/a/in"
                               << "/b/out/";
    QTest::newRow("three lines") << QByteArray("/a/in\n/b/out/\n/c/extra\n") << "/a/in"
                                 << "/b/out/";
    QTest::newRow("UTF-8 names") << QByteArray("/home/søren/bøger\n/srv/書/\n") << "/home/søren/bøger"
                                 << "/srv/書/";
    // Unreadable even for root: a folder stands where the file should be.
    QTest::newRow("unreadable") << QByteArray("folder") << ""
                                << "";
}

void TransferPageTest::rememberedFolders()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, getPcFile);
    QFETCH(QString, iosToPcSave);
    WorkingFolder work;
    QVERIFY(work.isValid());
    if (content == "folder")
        QVERIFY(QDir().mkdir(work.file(".limad")));
    else if (!content.isNull())
        QVERIFY(writeFile(work.file(".limad"), content));

    const auto page = makePage();
    QCOMPARE(page->path.getPcFile, getPcFile);
    QCOMPARE(page->path.iosToPcSave, iosToPcSave);
    QCOMPARE(page->limadFile.fileName(), work.file(".limad"));
    // Reading writes nothing.
    QCOMPARE(QFile::exists(work.file(".limad")), !content.isNull());
}

// The page cannot go while its list run's bookferry still writes book.txt.
void TransferPageTest::teardownWaitsForARunningList()
{
    WorkingFolder work;
    DeviceRoot device;
    QVERIFY(work.isValid() && device.isValid());
    QVERIFY(writeFile(work.file("Alpha.pdf"), "%PDF-1.4 alpha"));
    QVERIFY(device.putBook(work.file("Alpha.pdf")));
    qputenv("QUAYLINK_DELAY_MS", "1500");

    QVERIFY(writeFile(work.file("book.txt"), "stale"));

    auto page = makePage();
    page->refresh_books();
    // bookferry removes the old list first: from then on its run is under way.
    QTRY_VERIFY_WITH_TIMEOUT(!QFile::exists(work.file("book.txt")), 30000);
    page.reset();

    QFile list(work.file("book.txt"));
    QVERIFY(list.open(QIODevice::ReadOnly));
    QVERIFY(list.readAll().contains("\tAlpha\r\n"));
}

QTEST_MAIN(TransferPageTest)
#include "transfer_page_test.moc"
