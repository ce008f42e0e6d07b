// The close button's path: the conversion page's list, cover, output folder and settings saved and
// back at the next start, and a running conversion stopped without a next file.
#include <QLineEdit>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "conversion/setting.h"
#include "conversion/toepub.h"
#include "home_fixture.h"
#include "page_fixture.h"
#include "shell/home.h"

class HomeCloseTest : public QObject {
    Q_OBJECT

private slots:
    // Runs after each test function, failed ones too, so a delay set for one conversion never
    // reaches the next test's.
    void cleanup() { qunsetenv("FOLIOMAKE_DELAY_MS"); }
    void closeButtonSavesThePage();
    void otherClosesSaveNothing();
    void closeButtonStopsTheConversion();
};

namespace {

const QPoint kCloseButton(790, 18);

// Both events land on the button, because the window acts on the release and only after a press on
// the same button.
void pressClose(HOME& home)
{
    QTest::mousePress(&home, Qt::LeftButton, {}, kCloseButton);
    QTest::mouseRelease(&home, Qt::LeftButton, {}, kCloseButton);
}

// Gives an empty string when the file can't be written.
QString writeDocument(const QTemporaryDir& folder, const QString& name)
{
    const QString path = folder.filePath(name);
    return writeFile(path, "Some text.\n") ? path : QString();
}

QLineEdit* outputField(const ToePub& page)
{
    return page.findChild<QLineEdit*>("lineEdit_output");
}

}  // namespace

void HomeCloseTest::closeButtonSavesThePage()
{
    QTemporaryDir documents;
    QVERIFY(documents.isValid());
    // The comma and the space in the second name must survive saving and loading, since only the
    // backtick separates entries.
    const QStringList inputs = {writeDocument(documents, "b.txt"), writeDocument(documents, "a, c.txt")};
    const QString cover = writeDocument(documents, "cover.png");
    HomeFixture fixture;
    {
        ToePub& page = *fixture.conversionPage();
        dropFiles(page, inputs);
        outputField(page)->setText(documents.path());
        page.coverPath = cover;
        page.setting->findChild<QLineEdit*>("lineEdit_title")->setText("Sea Tales");
        pressClose(fixture.home());
        QVERIFY(!fixture.home().isVisible());
    }
    // A backtick follows each path, the last one included, so two inputs give two backticks.
    QCOMPARE(fileBytes(fixture.workPath("file")), (inputs.join('`') + '`').toUtf8());
    const QList<QByteArray> values = fileBytes(fixture.workPath("za")).split('`');
    // split() yields one part more than there are separators: 24 parts mean 23 backticks in the
    // file.
    QCOMPARE(values.size(), 24);
    QCOMPARE(values[0], QByteArray("Sea Tales"));
    QCOMPARE(values[19], cover.toUtf8());
    QCOMPARE(values[20], documents.path().toUtf8());

    // Only the window goes. The fixture keeps the working folder and its environment variable, so
    // the next HOME reads what the first one saved.
    fixture.destroyHome();
    const HOME again;
    const ToePub& page = *again.findChild<ToePub*>();
    QCOMPARE(page.file_num, 2);
    QCOMPARE(page.inputPaths[0], inputs[0]);
    QCOMPARE(page.inputPaths[1], inputs[1]);
    QCOMPARE(page.coverPath, cover);
    QCOMPARE(outputField(page)->text(), documents.path());
    QCOMPARE(page.setting->findChild<QLineEdit*>("lineEdit_title")->text(), QString("Sea Tales"));
}

void HomeCloseTest::otherClosesSaveNothing()
{
    QTemporaryDir documents;
    QVERIFY(documents.isValid());
    HomeFixture fixture;
    dropFiles(*fixture.conversionPage(), {writeDocument(documents, "a.txt")});
    // close() hides the window without passing through the button's mouse handling, the path that
    // saves.
    fixture.home().close();
    fixture.destroyHome();
    QVERIFY(!QFile::exists(fixture.workPath("file")));
    QVERIFY(!QFile::exists(fixture.workPath("za")));
}

void HomeCloseTest::closeButtonStopsTheConversion()
{
    QTemporaryDir documents;
    QVERIFY(documents.isValid());
    HomeFixture fixture;
    ToePub& page = *fixture.conversionPage();
    dropFiles(page, {writeDocument(documents, "a.txt"), writeDocument(documents, "b.txt")});
    outputField(page)->setText(documents.path());
    // The spy has to exist before build(): the count is read right after it, with no event
    // processing in between.
    QSignalSpy starts(page.converterProcess, &QProcess::started);
    // Set before build(), as a process gets its environment when it starts.
    qputenv("FOLIOMAKE_DELAY_MS", "60000");
    page.build();
    QCOMPARE(starts.size(), 1);

    pressClose(fixture.home());
    // Killed and waited for before the button's handler returns; its end seen as a cancel.
    QCOMPARE(page.converterProcess->state(), QProcess::NotRunning);
    QVERIFY(page.cancelRequested);
    QVERIFY(page.idle);
    // Keeps events running for a while, so that a start of b.txt queued behind the cancel would
    // still be counted.
    QTest::qWait(200);
    QCOMPARE(starts.size(), 1);
    QVERIFY(!QFile::exists(documents.filePath("a.epub")));
    QVERIFY(!QFile::exists(documents.filePath("b.epub")));
}

QTEST_MAIN(HomeCloseTest)
#include "home_close_test.moc"
