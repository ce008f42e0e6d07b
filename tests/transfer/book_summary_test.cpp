// The summary over the device lists: sizes written out in full digits, and the line whole in the
// font it is drawn in for any library of a 2 TB device; a longer one is cut with "…" and whole in
// its tool tip. ctest runs it with the desktop's fonts and on a desktop of each sans-serif font a
// desktop may give.
#include <QFontInfo>
#include <QLabel>
#include <QRegularExpression>
#include <QTest>

#include "shown_texts.h"
#include "transfer/transfer.h"
#include "transfer_fixture.h"

namespace {

// `count` book.txt lines as bookferry writes them, ePub and PDF books in turn, each of `size` bytes
// written with "," separators.
QByteArray books(int count, const QString& size)
{
    QByteArray lines;
    for (int i = 0; i < count; ++i) {
        const QString extension = i % 2 == 0 ? "epub" : "pdf";
        lines += QString("[%1]\t[%2]\t[/Books/%1.%3]\tBook %1\r\n").arg(i).arg(size, extension).toUtf8();
    }
    return lines;
}

}  // namespace

class BookSummaryTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void librariesOfADeviceShowWhole_data();
    void librariesOfADeviceShowWhole();
    void aLongerLineIsCutAndWholeInItsToolTip();
};

void BookSummaryTest::initTestCase()
{
    qInfo("Summary measured in %s", qPrintable(QFontInfo(QFont("Arial")).family()));
}

void BookSummaryTest::librariesOfADeviceShowWhole_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("summary");

    QTest::newRow("no books") << QByteArray() << "0 books, 0 MB in total";
    QTest::newRow("a book of 1.5 TB") << books(1, "1,500,000,000,000") << "1 books, 1500000 MB in total";
    QTest::newRow("a book of 1 TiB") << books(1, "1,099,511,627,776") << "1 books, 1099512 MB in total";
    // Five digits of books, seven of megabytes: every digit is as wide as any other in these fonts.
    QTest::newRow("10,000 books filling 2 TB") << books(10000, "219,902,325") << "10000 books, 2199020 MB in total";
}

void BookSummaryTest::librariesOfADeviceShowWhole()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, summary);
    WorkingFolder work;
    QVERIFY(work.isValid());
    QVERIFY(writeFile(work.file("book.txt"), content));
    const auto page = makePage();
    page->show();
    QVERIFY(QTest::qWaitForWindowExposed(page.get()));

    page->read_file();
    const QLabel* label = page->findChild<QLabel*>("label_bookInfo");
    QCOMPARE(label->text(), summary);
    QCOMPARE(label->toolTip(), QString());
    const ShownText shown = labelText(*page, label);
    QVERIFY2(shown.room.contains(shown.drawn), qPrintable(describe(shown)));
    QVERIFY2(label->font().pointSizeF() >= 7.5, qPrintable(QString::number(label->font().pointSizeF())));
}

// More than a device can hold, as only a list written by hand gives it.
void BookSummaryTest::aLongerLineIsCutAndWholeInItsToolTip()
{
    WorkingFolder work;
    QVERIFY(work.isValid());
    QVERIFY(writeFile(work.file("book.txt"), books(108, "9,223,372,036,854,775,807")));
    const auto page = makePage();
    page->show();
    QVERIFY(QTest::qWaitForWindowExposed(page.get()));

    const QLabel* label = page->findChild<QLabel*>("label_bookInfo");
    const QFont formFont = label->font();
    page->read_file();
    const QString whole = label->toolTip();
    QVERIFY2(QRegularExpression("^108 books, \\d{15} MB in total$").match(whole).hasMatch(), qPrintable(whole));
    QVERIFY2(label->text().endsWith("…"), qPrintable(label->text()));
    QVERIFY2(whole.startsWith(label->text().chopped(1)), qPrintable(label->text()));
    const ShownText shown = labelText(*page, label);
    QVERIFY2(shown.room.contains(shown.drawn), qPrintable(describe(shown)));

    // The next list starts again from the form's font: a short line is whole and has no tool tip.
    QVERIFY(writeFile(work.file("book.txt"), books(2, "1,000")));
    page->read_file();
    QCOMPARE(label->text(), QString("2 books, 0.002 MB in total"));
    QCOMPARE(label->toolTip(), QString());
    QCOMPARE(label->font(), formFont);
}

QTEST_MAIN(BookSummaryTest)
#include "book_summary_test.moc"
