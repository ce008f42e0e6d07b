// A program folder without the converter: a batch that cannot start its converter ends at once with
// a message, and the page can be used again.
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>

#include "common/program_files.h"
#include "conversion/toepub.h"
#include "page_fixture.h"

// Runs one page in a program folder without foliomake, first building and then merging two
// documents. After each run the page must be idle, its pictures and labels back at rest, and one
// more message box must have named the converter's full path. The same page serves both runs, so
// the merge also shows that the failed build left nothing that blocks a new start.
class ConverterMissingTest : public QObject {
    Q_OBJECT

private slots:
    void batchEndsWithAMessage();
};

void ConverterMissingTest::batchEndsWithAMessage()
{
    PageFixture fixture;
    QVERIFY(fixture.isValid());
    // The test rests on this: with a converter in place no message would come.
    QVERIFY(!QFileInfo::exists(programFolder() + "foliomake"));
    const auto page = fixture.makePage();
    dropFiles(*page, {fixture.writeDocument("a.txt"), fixture.writeDocument("b.txt")});
    field<QLineEdit>(*page, "lineEdit_output")->setText(fixture.outputFolder());
    const ModalAnswer answer(pressButton(QMessageBox::Ok));

    for (const bool merging : {false, true}) {
        if (merging)
            page->merge();
        else
            page->build();
        QVERIFY(page->idle);
        QVERIFY(!page->mergeMode);
        QVERIFY(showsPicture(field<QLabel>(*page, "label_build"), "build.png"));
        QVERIFY(showsPicture(field<QLabel>(*page, "label_set"), "set.png"));
        QCOMPARE(field<QLabel>(*page, "label_rat")->text(), QString("0%"));
        QCOMPARE(field<QLabel>(*page, "label_process")->text(), QString());
        QVERIFY(field<QLabel>(*page, "label_wait")->isHidden());
        // The answer lives through both passes, so its texts add up: one after the build, two
        // after the merge.
        QTRY_COMPARE(answer.texts.size(), merging ? 2 : 1);
        QVERIFY2(answer.texts.last().startsWith(
                     QString("The converter %1foliomake could not be started: ").arg(programFolder())),
                 qPrintable(answer.texts.last()));
    }
    QCOMPARE(answer.titles, (QStringList{"warn", "warn"}));
    QVERIFY(!QFileInfo::exists(programFolder() + "log..."));
}

QTEST_MAIN(ConverterMissingTest)
#include "converter_missing_test.moc"
