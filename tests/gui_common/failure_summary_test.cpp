// The end message of a batch with failures: counts, the first ten names and the rest counted.
#include <QTest>

#include "common/failure_summary.h"

// Qt Test calls the slot ending in _data first, then runs its namesake once for each row.
class FailureSummaryTest : public QObject {
    Q_OBJECT

private slots:
    void namesTheFailures_data();
    void namesTheFailures();
};

namespace {

// Numbers from 1, so the first ten names of any longer list equal numberedNames(10), which the
// expected texts rely on.
QStringList numberedNames(int count)
{
    QStringList names;
    for (int i = 1; i <= count; ++i)
        names << QString("book %1.pdf").arg(i);
    return names;
}

}  // namespace

void FailureSummaryTest::namesTheFailures_data()
{
    QTest::addColumn<QStringList>("failed");
    QTest::addColumn<int>("total");
    QTest::addColumn<QString>("expected");

    // The noun follows the total, not the failures: a batch of one reads "1 book".
    QTest::newRow("one alone") << QStringList{"a.pdf"} << 1 << "1 of 1 book could not be copied:\n\na.pdf";
    QTest::newRow("two of five") << QStringList{"a.pdf", "b [ERROR].epub"} << 5
                                 << "2 of 5 books could not be copied:\n\na.pdf\nb [ERROR].epub";
    QTest::newRow("ten, all named") << numberedNames(10) << 12
                                    << "10 of 12 books could not be copied:\n\n" + numberedNames(10).join('\n');
    // The first count past the limit: ten names are listed and 11 - 10 = 1 is left to count.
    QTest::newRow("eleven, one more") << numberedNames(11) << 11
                                      << "11 of 11 books could not be copied:\n\n" + numberedNames(10).join('\n') +
                                             "\nand 1 more.";
    QTest::newRow("503, the rest counted") << numberedNames(503) << 503
                                           << "503 of 503 books could not be copied:\n\n" +
                                                  numberedNames(10).join('\n') + "\nand 493 more.";
}

void FailureSummaryTest::namesTheFailures()
{
    QFETCH(QStringList, failed);
    QFETCH(int, total);
    QFETCH(QString, expected);
    // The noun is passed in the singular, though most rows expect "books".
    QCOMPARE(failureSummary(failed, total, "book", "could not be copied"), expected);
}

// The class is declared in a .cpp file, so its moc output has to be included below.
QTEST_MAIN(FailureSummaryTest)
#include "failure_summary_test.moc"
