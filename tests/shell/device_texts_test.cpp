// The device panel's texts whole and alone, measured in whatever fonts the desktop gives, for the
// answers of real devices through the real bookferry: names that fit the room under the picture,
// 12-character serials, capacities up to 2 TB; names beyond that room cut with "…" and whole in the
// tool tip; numbers no device can have never negative and never cut. ctest runs it with the
// desktop's fonts and on a desktop of each sans-serif font a desktop may give.
#include <QFontInfo>
#include <QFontMetricsF>
#include <QTest>
#include <QTextDocumentFragment>

#include "home_fixture.h"
#include "shell/home.h"
#include "shown_texts.h"

class DeviceTextsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void devicesShowWhole_data();
    void devicesShowWhole();
    void longNameIsCutAndWholeInTheToolTip();
    void captionsKeepTheFormsSizeWhereTheyFit();
};

namespace {

constexpr qint64 kGiB = 1024LL * 1024 * 1024;

const char* const kValues[] = {"label_Brix", "label_type", "label_capacity", "label_version", "label_serial"};
const char* const kLegend[] = {"label_Capsacity_size", "label_Book_size", "label_other_size",
                               "label_Available_space_size"};

QString deviceInfo(const QString& name, const QString& type, const QString& serial, const QString& capacity,
                   const QString& freeSpace)
{
    return QString("DeviceName=%1\nDeviceClass=%2\nProductVersion=17.1.2\nSerialNumber=%3\nTotalCapacity=%4\n"
                   "FreeSpace=%5\n")
        .arg(name, type, serial, capacity, freeSpace);
}

// A tool tip as the desktop shows it: markup is read as rich text.
QString shownToolTip(const QString& tip)
{
    return Qt::mightBeRichText(tip) ? QTextDocumentFragment::fromHtml(tip).toPlainText() : tip;
}

void checkWholeAndAlone(const HomeFixture& fixture)
{
    QVERIFY(fixture.label("label_bar")->isVisible());
    const QStringList cut = cutTexts(fixture.home());
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join('\n')));
    const QStringList covered = coveredTexts(fixture.home());
    QVERIFY2(covered.isEmpty(), qPrintable(covered.join('\n')));
}

}  // namespace

void DeviceTextsTest::initTestCase()
{
    qInfo("Values measured in %s, captions in %s", qPrintable(QFontInfo(QFont()).family()),
          qPrintable(QFontInfo(QFont("Arial")).family()));
}

void DeviceTextsTest::devicesShowWhole_data()
{
    QTest::addColumn<QString>("info");
    QTest::addColumn<qint64>("bookBytes");
    QTest::addColumn<QStringList>("values");  // name, type, capacity, version, serial
    QTest::addColumn<QStringList>("legend");  // capacity, books, other, free space

    QTest::newRow("1 TB iPad, 12-character serial")
        << deviceInfo("Alexander’s iPad Pro", "iPad", "DMPXQ9HHKW3Y", "1000000000000", "512000000000") << 300 * kGiB
        << QStringList{"Alexander’s iPad Pro", "iPad", "931.32GB", "17.1.2", "DMPXQ9HHKW3Y"}
        << QStringList{"931.32 GB", "307200 MB", "158188 MB", "476.84 GB"};
    QTest::newRow("2 TB iPad nearly full of books")
        << deviceInfo("Workshop iPad", "iPad", "F9FZW8MMQ1GC", "2000000000000", "100000000000") << 1700 * kGiB
        << QStringList{"Workshop iPad", "iPad", "1862.65GB", "17.1.2", "F9FZW8MMQ1GC"}
        << QStringList{"1862.65 GB", "1740800 MB", "71188.5 MB", "93.13 GB"};
    QTest::newRow("a 252 GB disk, as a plain folder reports it")
        << deviceInfo("Reading Room", "iPhone", "C39XK2LMN7QP", "270582939648", "270582939648") << 0LL
        << QStringList{"Reading Room", "iPhone", "252.00GB", "17.1.2", "C39XK2LMN7QP"}
        << QStringList{"252 GB", "0 MB", "0 MB", "252 GB"};
    // No device holds 2^64 bytes; the number is shown whole, never as a small one.
    QTest::newRow("capacity 2^64 - 1 bytes")
        << deviceInfo("Pocket", "iPod", "DMPXQ9HHKW3Y", "18446744073709551615", "0") << 0LL
        << QStringList{"Pocket", "iPod", "17179869184.00GB", "17.1.2", "DMPXQ9HHKW3Y"}
        << QStringList{"17179869184 GB", "0 MB", "17592186044416 MB", "0 GB"};
    // Free space beyond the capacity leaves nothing for other content, never a negative amount.
    QTest::newRow("free space larger than the capacity")
        << deviceInfo("Pocket", "iPhone", "DMPXQ9HHKW3Y", QString::number(16 * kGiB), QString::number(20 * kGiB))
        << kGiB << QStringList{"Pocket", "iPhone", "16.00GB", "17.1.2", "DMPXQ9HHKW3Y"}
        << QStringList{"16 GB", "1024 MB", "0 MB", "20 GB"};
}

void DeviceTextsTest::devicesShowWhole()
{
    QFETCH(QString, info);
    QFETCH(qint64, bookBytes);
    QFETCH(QStringList, values);
    QFETCH(QStringList, legend);
    HomeFixture fixture(info);
    if (bookBytes)
        fixture.addBook("ABCDEF0123456789.pdf", bookBytes);
    fixture.settle();
    // The first query ran before the book was there: ask again.
    fixture.home().pad_info();
    fixture.settle();

    for (int i = 0; i < values.size(); ++i) {
        const QLabel* value = fixture.label(kValues[i]);
        QCOMPARE(value->text(), values[i]);
        QCOMPARE(value->toolTip(), QString());
    }
    for (int i = 0; i < legend.size(); ++i)
        QCOMPARE(fixture.label(kLegend[i])->text(), legend[i]);
    checkWholeAndAlone(fixture);
}

// The name as the device gives it, markup and all.
void DeviceTextsTest::longNameIsCutAndWholeInTheToolTip()
{
    const QString name = "<b>Alexander</b>’s iPad Pro, the one with the green case that lives in the workshop";
    HomeFixture fixture(deviceInfo(name, "iPad", "DMPXQ9HHKW3Y", "1000000000000", "512000000000"));
    fixture.settle();

    const QLabel* shown = fixture.label("label_Brix");
    QVERIFY2(shown->text().endsWith("…"), qPrintable(shown->text()));
    QVERIFY(name.startsWith(shown->text().chopped(1)));
    QVERIFY(shown->text().size() > 10);
    QCOMPARE(shownToolTip(shown->toolTip()), name);
    checkWholeAndAlone(fixture);
}

// The captions' rows stand 19 pixels apart at the closest. The form's 12 pt stays unless its lines
// are higher than that; then the size is the largest, in half points, whose lines are not.
void DeviceTextsTest::captionsKeepTheFormsSizeWhereTheyFit()
{
    HomeFixture fixture(QString(), false);
    const QFont font = fixture.label("label_2")->font();
    qInfo("Captions at %g pt", font.pointSizeF());
    QCOMPARE(font.family(), QString("Arial"));
    QVERIFY(font.bold());
    for (const char* name : {"label_3", "label_4", "label_5", "label_6"})
        QCOMPARE(fixture.label(name)->font(), font);
    QVERIFY(font.pointSizeF() <= 12.0);
    if (font.pointSizeF() < 12.0) {
        QFont larger = font;
        larger.setPointSizeF(font.pointSizeF() + 0.5);
        QVERIFY2(QFontMetricsF(larger).height() > 19, "half a point more would still fit");
    }
}

QTEST_MAIN(DeviceTextsTest)
#include "device_texts_test.moc"
