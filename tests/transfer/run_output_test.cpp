// What the page reads from one line of a copy run's output: the percentage of the progress line
// and the error mark, each only where bookferry writes it, never from a name inside a line.
#include <QTest>

#include "transfer/run_output.h"

class RunOutputTest : public QObject {
    Q_OBJECT

private slots:
    void lines_data();
    void lines();
};

// QTest runs lines() once for each row added here, so a further kind of output line needs only a
// row of its own. No row expects both a percentage and an error.
void RunOutputTest::lines_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<int>("percent");  // -1: no progress line
    QTest::addColumn<bool>("error");

    QTest::newRow("progress line") << QByteArray("ProgressProc: [1] [45] \"/Books/A.pdf\" => \"/home/u/a.pdf\"\n") << 45
                                   << false;
    QTest::newRow("progress line with CR LF")
        << QByteArray("ProgressProc: [1] [100] \"/Books/A.pdf\" => \"/h/a.pdf\"\r\n") << 100 << false;
    // Cut off inside the second name: the percentage stands before both names, so 7 must be read
    // without the closing quote or a line end.
    QTest::newRow("progress line without its end")
        << QByteArray("ProgressProc: [1] [7] \"/Books/A.pdf\" => \"/h") << 7 << false;
    // Brackets and marks inside names are text.
    QTest::newRow("a year in a name")
        << QByteArray("ProgressProc: [1] [46] \"/Books/A.pdf\" => \"/home/u/Annual [2019].pdf\"\n") << 46 << false;
    QTest::newRow("an error mark in a name")
        << QByteArray("ProgressProc: [1] [46] \"/Books/A.pdf\" => \"/home/u/[ERROR] notes.pdf\"\n") << 46 << false;
    QTest::newRow("the local file line") << QByteArray("[INFO] Local file: /home/u/[ERROR] fake.pdf\n") << -1 << false;
    QTest::newRow("the local file line of a year")
        << QByteArray("[INFO] Local file: /home/u/Annual [2019].pdf\n") << -1 << false;
    QTest::newRow("an ePub's inner file")
        << QByteArray("[3] GetIOSFile: '/Books/B.epub/styles [ERROR] 45.css'=>'/tmp/x/styles [ERROR] 45.css', "
                      "return 0\n")
        << -1 << false;
    // Has two bracketed numbers just as a progress line does, so a reader going by the brackets
    // alone would take 3 for the percentage.
    QTest::newRow("the plug-in's own lines")
        << QByteArray("LogProc: [1] [3] \"PutFile 'a' => 'b': result 0\"\n") << -1 << false;
    QTest::newRow("status line") << QByteArray("[OK] iOS Status: IPOD_ERR_OK\n") << -1 << false;
    // The progress text starts two characters in, so the line must give no percentage: only a
    // match at the very start may.
    QTest::newRow("a progress line further in")
        << QByteArray("x ProgressProc: [1] [45] \"a\" => \"b\"\n") << -1 << false;
    QTest::newRow("error line") << QByteArray("[ERROR] Failed to upload '/h/b.pdf' file, ErrorCode = 2.\n") << -1
                                << true;
    QTest::newRow("error line, UTF-8") << QByteArray("[ERROR] Failed to upload '/h/ø.pdf'\n") << -1 << true;
    QTest::newRow("error mark is case-sensitive")
        << QByteArray("[Error] Can find or connect to IPad properly.\n") << -1 << false;
}

void RunOutputTest::lines()
{
    QFETCH(QByteArray, line);
    QFETCH(int, percent);
    QFETCH(bool, error);
    const QString text = runOutputLine(line);
    QVERIFY(!text.endsWith('\n') && !text.endsWith('\r'));
    const std::optional<int> read = progressPercent(text);
    // An empty result becomes -1 here, the value held by the rows without progress.
    QCOMPARE(read.value_or(-1), percent);
    QCOMPARE(isErrorLine(text), error);
    // The row holds ø as the two UTF-8 bytes C3 B8, which must come out as one character; read as
    // Latin-1 they would become two others and fail here.
    if (line.contains("ø"))
        QVERIFY(text.contains(u'ø'));
}

QTEST_MAIN(RunOutputTest)
#include "run_output_test.moc"
