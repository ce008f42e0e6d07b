// What the page reads from a block of a copy run's output: the percentage and the error mark.
#include <QTest>

#include "transfer/run_output.h"

class RunOutputTest : public QObject {
    Q_OBJECT

private slots:
    void blocks_data();
    void blocks();
};

void RunOutputTest::blocks_data()
{
    QTest::addColumn<QByteArray>("block");
    QTest::addColumn<QString>("shown");  // the text shown before the "%"
    QTest::addColumn<int>("percent");
    QTest::addColumn<bool>("error");

    QTest::newRow("progress line") << QByteArray("ProgressProc: [1] [45] \"/Books/A.pdf\" => \"/home/u/a.pdf\"\n")
                                   << "45" << 45 << false;
    QTest::newRow("the last line counts") << QByteArray("ProgressProc: [1] [45] \"/Books/A.pdf\" => \"/h/a.pdf\"\n"
                                                        "ProgressProc: [1] [90] \"/Books/A.pdf\" => \"/h/a.pdf\"\n")
                                          << "90" << 90 << false;
    // A progress line split over two blocks is read from its pieces.
    QTest::newRow("block ending in the number") << QByteArray("ProgressProc: [1] [4") << "4" << 4 << false;
    QTest::newRow("block ending in a name")
        << QByteArray("ProgressProc: [1] [46] \"/Books/A.pdf\" => \"/ho") << "46" << 46 << false;
    QTest::newRow("block starting in a name") << QByteArray("me/u/a.pdf\"\n") << "me/u/a.pdf\n" << 0 << false;
    // Brackets inside a file name are never read as the percentage.
    QTest::newRow("brackets in a name")
        << QByteArray("ProgressProc: [1] [46] \"/Books/A.pdf\" => \"/home/u/Book [2019].pdf\"\n") << "46" << 46
        << false;
    QTest::newRow("a name cut after its bracket")
        << QByteArray("ProgressProc: [1] [46] \"/Books/A.pdf\" => \"/home/u/Book [20") << "46" << 46 << false;
    QTest::newRow("a name that looks like an error")
        << QByteArray("ProgressProc: [1] [46] \"/Books/A.pdf\" => \"/home/u/[ERROR] notes.pdf\"\n") << "46" << 46
        << false;
    // Other bracketed counters read the same way when they come last.
    QTest::newRow("ePub file counter") << QByteArray("[3] GetIOSFile: 'a'=>'b', return 0\n") << "3" << 3 << false;
    QTest::newRow("status line") << QByteArray("[OK] iOS Status: IPOD_ERR_OK\n") << "OK" << 0 << false;
    QTest::newRow("no brackets") << QByteArray("Delete temp file: 'x'\n") << "Delete temp file: 'x'\n" << 0 << false;
    QTest::newRow("error line") << QByteArray("[ERROR] Failed to upload '/h/b.pdf' file, ErrorCode = 2.\n") << "ERROR"
                                << 0 << true;
    QTest::newRow("progress then error")
        << QByteArray("ProgressProc: [1] [45] \"/Books/A.pdf\" => \"/h/a.pdf\"\n[ERROR] Failed to upload x.\n")
        << "ERROR" << 0 << true;
    QTest::newRow("error mark is case-sensitive")
        << QByteArray("[Error] Can find or connect to IPad properly.\n") << "Error" << 0 << false;
    QTest::newRow("a NUL byte ends the text") << QByteArray("ProgressProc: [1] [45]\0[99]", 27) << "45" << 45 << false;
    QTest::newRow("UTF-8 outside names") << QByteArray("[ERROR] Failed to upload '/h/ø.pdf'\n") << "ERROR" << 0 << true;
}

void RunOutputTest::blocks()
{
    QFETCH(QByteArray, block);
    QFETCH(QString, shown);
    QFETCH(int, percent);
    QFETCH(bool, error);
    const QString text = runOutputText(block);
    const RunProgress progress = runProgress(text);
    QCOMPARE(progress.text, shown);
    QCOMPARE(progress.percent, percent);
    QCOMPARE(reportsError(text), error);
    if (block.contains("ø"))
        QVERIFY(text.contains(u'ø'));
}

QTEST_MAIN(RunOutputTest)
#include "run_output_test.moc"
