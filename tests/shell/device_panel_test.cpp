// The device panel filled from real bookferry runs on a temporary device, and from info files
// that bookferry cannot produce.
#include <QFile>
#include <QSemaphore>
#include <QTest>

#include <atomic>
#include <thread>

#include "home_fixture.h"
#include "shell/getfile_thread.h"
#include "shell/home.h"
#include "transfer/transfer.h"

class DevicePanelTest : public QObject {
    Q_OBJECT

private slots:
    void answersOfADevice_data();
    void answersOfADevice();
    void noDeviceShowsTheHint();
    void panelBeforeTheDevicesAnswer_data();
    void panelBeforeTheDevicesAnswer();
    void unknownTypeKeepsThePicture();
    void infoFiles_data();
    void infoFiles();
    void freeSpaceLegendKeepsItsUnit();
    void deviceTextsShowAsTyped();
    void queryAskedWhileOneRunsIsNotStartedAgain();
    void queryAskedRightAfterAReportRuns();
    void quittingWaitsForARunningQuery();
};

namespace {

constexpr qint64 kGiB = 1024LL * 1024 * 1024;

// The device's answers with capacity and free space in bytes.
QString deviceInfo(qint64 capacity, qint64 freeSpace, const QString& more = QString())
{
    return QString("TotalCapacity=%1\nFreeSpace=%2\n%3").arg(capacity).arg(freeSpace).arg(more);
}

// Positions and widths of the three bar segments.
QList<QRect> segments(const HomeFixture& fixture)
{
    return {fixture.label("label_book")->geometry(), fixture.label("label_other")->geometry(),
            fixture.label("label_avilable")->geometry()};
}

// Whether every segment lies on the bar at (150, 370), 601×20.
bool insideBar(const QList<QRect>& segments)
{
    for (const QRect& segment : segments) {
        if (segment.x() < 150 || segment.x() + segment.width() > 150 + 601 || segment.y() != 370 ||
            segment.height() != 20)
            return false;
    }
    return true;
}

// Segments of the given widths laid end to end on the bar at (150, 370), 20 high.
QList<QRect> laidOut(int books, int other, int available)
{
    return {QRect(150, 370, books, 20), QRect(150 + books, 370, other, 20),
            QRect(150 + books + other, 370, available, 20)};
}

QStringList legend(const HomeFixture& fixture)
{
    return {fixture.label("label_Capsacity_size")->text(), fixture.label("label_Book_size")->text(),
            fixture.label("label_other_size")->text(), fixture.label("label_Available_space_size")->text()};
}

// The nine lines the plug-in writes, with the given last words of lines 7 and 8.
QByteArray pluginLines(const QByteArray& available, const QByteArray& capacity)
{
    return "UniqueDeviceID=1\nProductType=iPhone14,5\nProductVersion=16.5\nDeviceClass=iPhone\n"
           "DeviceName=Pocket\nSerialNumber=S1\nCPUArchitecture=arm64e\nAvailable space: " +
           available + "\nTotal capacity: " + capacity + "\n";
}

}  // namespace

void DevicePanelTest::answersOfADevice_data()
{
    QTest::addColumn<QString>("info");
    QTest::addColumn<qint64>("bookBytes");
    QTest::addColumn<QString>("capacityText");
    QTest::addColumn<QList<QRect>>("bar");
    QTest::addColumn<QStringList>("legendTexts");

    QTest::newRow("16 GB, 1024 MB of books, 8 GB free")
        << deviceInfo(16 * kGiB, 8 * kGiB) << kGiB << "16.00GB" << laidOut(37, 262, 300)
        << QStringList{"16 GB", "1024 MB", "7168 MB", "8 GB"};
    QTest::newRow("14.8 GB is the bar's whole")
        << deviceInfo(15891378995, 7945689498) << 0LL << "14.80GB" << laidOut(0, 300, 300)
        << QStringList{"14.8 GB", "0 MB", "7577.6 MB", "7.4 GB"};
    // Books or free space beyond the capacity leave no room for other content: never a negative amount.
    QTest::newRow("capacity 0: every segment 0 wide")
        << deviceInfo(0, 0) << 1024LL * 1024 << "0.00GB" << laidOut(0, 0, 0)
        << QStringList{"0 GB", "1 MB", "0 MB", "0 GB"};
    QTest::newRow("books and free space beyond the capacity")
        << deviceInfo(kGiB, kGiB) << kGiB / 2 << "1.00GB" << laidOut(300, 0, 301)
        << QStringList{"1 GB", "512 MB", "0 MB", "1 GB"};
    QTest::newRow("free space larger than the capacity")
        << deviceInfo(16 * kGiB, 20 * kGiB) << kGiB << "16.00GB" << laidOut(37, 0, 564)
        << QStringList{"16 GB", "1024 MB", "0 MB", "20 GB"};
    QTest::newRow("2 TB: a million MB of books without an exponent")
        << deviceInfo(2000000000000, 100 * kGiB) << 1700 * kGiB << "1862.65GB" << laidOut(548, 20, 32)
        << QStringList{"1862.65 GB", "1740800 MB", "64153.6 MB", "100 GB"};
}

void DevicePanelTest::answersOfADevice()
{
    QFETCH(QString, info);
    QFETCH(qint64, bookBytes);
    QFETCH(QString, capacityText);
    QFETCH(QList<QRect>, bar);
    QFETCH(QStringList, legendTexts);
    const QString device = "ProductVersion=17.1.2\nDeviceClass=iPad\nDeviceName=Reading Pad\nSerialNumber=DMPX=42\n";
    HomeFixture fixture(device + info);
    if (bookBytes)
        fixture.addBook("ABCDEF0123456789.pdf", bookBytes);
    fixture.settle();
    // The first query ran before the book was there: ask again.
    fixture.home().pad_info();
    fixture.settle();

    QCOMPARE(fixture.label("label_Brix")->text(), QString("Reading Pad"));
    QCOMPARE(fixture.label("label_type")->text(), QString("iPad"));
    QCOMPARE(fixture.label("label_version")->text(), QString("17.1.2"));
    QCOMPARE(fixture.label("label_serial")->text(), QString("DMPX"));
    QCOMPARE(fixture.label("label_format")->text(), QString("Mac"));
    QCOMPARE(fixture.label("label_capacity")->text(), capacityText);
    QCOMPARE(segments(fixture), bar);
    QVERIFY(insideBar(segments(fixture)));
    QCOMPARE(legend(fixture), legendTexts);
    QVERIFY(fixture.label("label_Brix")->isVisible());
    QVERIFY(fixture.label("label_bar")->isVisible());
    QVERIFY(!fixture.home().findChild<QWidget*>("widget_info")->isVisible());
    QVERIFY(fixture.label("label_transfer")->isVisible());
}

void DevicePanelTest::noDeviceShowsTheHint()
{
    HomeFixture fixture(QString(), false);
    fixture.settle();
    QVERIFY(!QFile::exists(fixture.workPath("info.txt")));
    QVERIFY(fixture.home().findChild<QWidget*>("widget_info")->isVisible());
    for (const char* name : {"label_Brix", "label_type", "label_bar", "label_iphone", "label_Book_size"})
        QVERIFY2(!fixture.label(name)->isVisible(), name);
    for (const char* name : {"label_home", "label_toepub", "label_transfer"})
        QVERIFY2(fixture.label(name)->isVisible(), name);
    QCOMPARE(fixture.label("label_type")->text(), QString());
    QCOMPARE(segments(fixture), laidOut(0, 0, 0));
}

// The transfer page's check finds the device and shows the panel before the device has answered:
// no text of the form editor's and no number of an earlier answer.
void DevicePanelTest::panelBeforeTheDevicesAnswer_data()
{
    QTest::addColumn<bool>("earlierAnswerWithoutDevice");
    QTest::newRow("before the first answer") << false;
    QTest::newRow("after an answer without a device") << true;
}

void DevicePanelTest::panelBeforeTheDevicesAnswer()
{
    QFETCH(bool, earlierAnswerWithoutDevice);
    HomeFixture fixture(QString(), !earlierAnswerWithoutDevice);
    if (earlierAnswerWithoutDevice)
        fixture.settle();
    // The first query's answer waits for event processing, which does not happen before the checks.
    emit fixture.transferPage()->conncetOn();
    QVERIFY(fixture.label("label_bar")->isVisible());
    for (const char* name : {"label_Brix", "label_type", "label_capacity", "label_version", "label_serial",
                             "label_format", "label_Capsacity_size", "label_Book_size", "label_other_size",
                             "label_Available_space_size"})
        QVERIFY2(fixture.label(name)->text().isEmpty(), qPrintable(name + (": " + fixture.label(name)->text())));
    for (const QRect& segment : segments(fixture))
        QCOMPARE(segment.width(), 0);
    fixture.settle();
}

void DevicePanelTest::unknownTypeKeepsThePicture()
{
    HomeFixture fixture("DeviceClass=iPhone\n");
    fixture.settle();
    const QPixmap phone = fixture.label("label_iphone")->pixmap();
    QVERIFY2(!phone.isNull(), "myimage/iphone.png is shown");

    fixture.setDeviceInfo("DeviceClass=iPhone \n");
    fixture.home().pad_info();
    fixture.settle();
    QCOMPARE(fixture.label("label_type")->text(), QString("iPhone "));
    QCOMPARE(fixture.label("label_format")->text(), QString("Mac"));
    QCOMPARE(fixture.label("label_iphone")->pixmap().cacheKey(), phone.cacheKey());
    QVERIFY(fixture.label("label_Brix")->isVisible());
}

// Files bookferry never writes, read as they are: the window reads the lines it relies on only.
void DevicePanelTest::infoFiles_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QList<QRect>>("bar");
    QTest::addColumn<QStringList>("legendTexts");

    QTest::newRow("nine lines, no book size") << pluginLines("8.00GB", "16.00GB") << "iPhone" << laidOut(0, 300, 300)
                                              << QStringList{"16 GB", "0 MB", "8192 MB", "8 GB"};
    QByteArray longFile = pluginLines("8.00GB", "16.00GB") + "BookFolderSize=1024.00MB\n";
    for (int line = 10; line < 3000; ++line)
        longFile += "BookFolderSize=9999.00MB\n";
    QTest::newRow("more than 1024 lines")
        << longFile << "iPhone" << laidOut(37, 262, 300) << QStringList{"16 GB", "1024 MB", "7168 MB", "8 GB"};
    QTest::newRow("numbers that do not parse")
        << pluginLines("lotsGB", "bigGB") + "BookFolderSize=someMB\n"
        << "iPhone" << laidOut(0, 0, 0) << QStringList{"0 GB", "0 MB", "0 MB", "0 GB"};
    QTest::newRow("infinity and NaN spelt out")
        << pluginLines("nanGB", "infGB") + "BookFolderSize=infMB\n"
        << "iPhone" << laidOut(0, 0, 0) << QStringList{"0 GB", "0 MB", "0 MB", "0 GB"};
    // Numbers no device reports: never shown as negative or as tiny ones.
    QTest::newRow("shares far beyond the bar stay within it")
        << pluginLines("1e300GB", "1e-300GB") + "BookFolderSize=1e300MB\n"
        << "iPhone" << laidOut(601, 0, 0) << QStringList{"0 GB", "1e+300 MB", "0 MB", "1e+300 GB"};
    QTest::newRow("free space alone beyond the bar")
        << pluginLines("99GB", "16GB") + "BookFolderSize=4096.00MB\n"
        << "iPhone" << laidOut(150, 0, 451) << QStringList{"16 GB", "4096 MB", "0 MB", "99 GB"};
    QTest::newRow("negative free space")
        << pluginLines("-2.50GB", "16GB") + "BookFolderSize=0.004MB\n"
        << "iPhone" << laidOut(0, 601, 0) << QStringList{"16 GB", "0 MB", "18944 MB", "0 GB"};
    QTest::newRow("units too short to cut") << QByteArray("\n\n\nDeviceClass=X\n\n\n\nA B\nC D\nE=F=G\n") << "X"
                                            << laidOut(0, 0, 0) << QStringList{"0 GB", "0 MB", "0 MB", "0 GB"};
    QTest::newRow("empty file: no device: no numbers left for the next device")
        << QByteArray() << "" << laidOut(0, 0, 0) << QStringList{"", "", "", ""};
    QTest::newRow("sizes without a type: no device")
        << pluginLines("8.00GB", "16.00GB").replace("DeviceClass=iPhone", "DeviceClass=") << ""
        << laidOut(0, 0, 0) << QStringList{"", "", "", ""};
}

void DevicePanelTest::infoFiles()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, type);
    QFETCH(QList<QRect>, bar);
    QFETCH(QStringList, legendTexts);
    HomeFixture fixture(QString(), false);
    fixture.settle();
    fixture.writeInfoFile(file);
    fixture.home().getinfo();
    QCOMPARE(fixture.label("label_type")->text(), type);
    QCOMPARE(segments(fixture), bar);
    QVERIFY(insideBar(segments(fixture)));
    QCOMPARE(legend(fixture), legendTexts);
    QCOMPARE(fixture.home().findChild<QWidget*>("widget_info")->isVisible(), type.isEmpty());
}

void DevicePanelTest::freeSpaceLegendKeepsItsUnit()
{
    HomeFixture fixture(QString(), false);
    fixture.settle();
    fixture.writeInfoFile(pluginLines("-123456789.123456789e-300GB", "16.00GB"));
    fixture.home().getinfo();
    QLabel* free = fixture.label("label_Available_space_size");
    QVERIFY2(free->text().endsWith(" GB"), qPrintable(free->text()));
    QVERIFY2(free->fontMetrics().horizontalAdvance(free->text()) <= free->width(), qPrintable(free->text()));
}

// Markup in what the device reports is text like any other: no bold version, no blank name.
void DevicePanelTest::deviceTextsShowAsTyped()
{
    HomeFixture fixture("DeviceName=<h1>Big</h1>\nProductVersion=<b>17</b>\nDeviceClass=iPad\nSerialNumber=<i>S</i>\n");
    fixture.settle();
    const QList<QPair<const char*, QString>> shown = {
        {"label_Brix", "<h1>Big</h1>"}, {"label_version", "<b>17</b>"}, {"label_serial", "<i>S</i>"},
        {"label_type", "iPad"}, {"label_capacity", fixture.label("label_capacity")->text()}, {"label_format", "Mac"}};
    for (const auto& [name, text] : shown) {
        const QLabel* label = fixture.label(name);
        QCOMPARE(label->text(), text);
        QVERIFY2(label->textFormat() == Qt::PlainText, name);
    }
    QVERIFY(fixture.label("label_capacity")->text().endsWith("GB"));
}

void DevicePanelTest::queryAskedWhileOneRunsIsNotStartedAgain()
{
    HomeFixture fixture("DeviceClass=iPod\n");
    fixture.settle();
    int answers = 0;
    QObject context;
    connect(
        fixture.infoThread(), &getfileThread::exe_ok, &context, [&answers] { ++answers; }, Qt::QueuedConnection);
    QFile::remove(fixture.workPath("info.txt"));
    // Holds the worker before its run until the second query has been asked.
    QSemaphore asked;
    connect(
        fixture.infoThread(), &QThread::started, fixture.infoThread(), [&asked] { asked.tryAcquire(1, 30000); },
        Qt::DirectConnection);

    fixture.home().pad_info();
    QVERIFY(fixture.infoThread()->isRunning());
    fixture.home().pad_info();
    asked.release();
    fixture.settle();
    QTest::qWait(100);

    QCOMPARE(answers, 1);
    QCOMPARE(fixture.label("label_type")->text(), QString("iPod"));
}

// The worker has reported and is returning from its run when the next query is asked.
void DevicePanelTest::queryAskedRightAfterAReportRuns()
{
    HomeFixture fixture("DeviceClass=iPod\n");
    fixture.settle();
    // Holds the worker after its report, once the window's own notice is posted (it was connected
    // first), until released; only the first run is held.
    QSemaphore released;
    std::atomic<bool> hold = true;
    connect(
        fixture.infoThread(), &getfileThread::exe_ok, fixture.infoThread(),
        [&released, &hold] {
            if (hold.exchange(false))
                released.tryAcquire(1, 30000);
        },
        Qt::DirectConnection);

    fixture.setDeviceInfo("DeviceClass=iPhone\n");
    fixture.home().pad_info();
    QTRY_COMPARE_WITH_TIMEOUT(fixture.label("label_type")->text(), QString("iPhone"), 30000);
    QVERIFY(fixture.infoThread()->isRunning());
    fixture.setDeviceInfo("DeviceClass=iPad\n");
    // The window may wait for the held run to return: it is let go from another thread.
    std::thread releaser([&released] {
        QThread::msleep(100);
        released.release();
    });
    fixture.home().pad_info();
    releaser.join();
    fixture.settle();
    QCOMPARE(fixture.label("label_type")->text(), QString("iPad"));
}

void DevicePanelTest::quittingWaitsForARunningQuery()
{
    HomeFixture fixture;
    fixture.settle();
    QFile::remove(fixture.workPath("info.txt"));
    fixture.home().pad_info();
    QVERIFY(fixture.infoThread()->isRunning());
    fixture.destroyHome();
    // The run was not cut off: bookferry appended its last line, the book-folder size.
    QFile info(fixture.workPath("info.txt"));
    QVERIFY(info.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = info.readAll().split('\n');
    QVERIFY(lines.size() >= 10);
    QVERIFY(lines[9].startsWith("BookFolderSize="));
}

QTEST_MAIN(DevicePanelTest)
#include "device_panel_test.moc"
