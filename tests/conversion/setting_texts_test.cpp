// Every text of the settings panel shows whole and alone: measured with QFontMetrics in the font it
// is drawn in, against the room the style gives it, and clear of every other widget. ctest runs it
// with the desktop's fonts and on a desktop of each sans-serif font Debian gives.
#include <QFontInfo>
#include <QLabel>
#include <QTest>

#include "conversion/setting.h"
#include "panel_fixture.h"
#include "shown_texts.h"

class SettingTextsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void everyTextShowsWhole();
    void everyTextStandsAlone();
    void oneUnitBesideEachSpinBox();
};

void SettingTextsTest::initTestCase()
{
    qInfo("Captions measured in %s", qPrintable(QFontInfo(QFont("Arial")).family()));
}

void SettingTextsTest::everyTextShowsWhole()
{
    PanelFixture fixture;
    QVERIFY(fixture.isValid());
    const auto panel = fixture.makePanel();
    QVERIFY(shownTexts(*panel).size() > 40);
    const QStringList cut = cutTexts(*panel);
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join('\n')));
}

void SettingTextsTest::everyTextStandsAlone()
{
    PanelFixture fixture;
    QVERIFY(fixture.isValid());
    const auto panel = fixture.makePanel();
    const QStringList covered = coveredTexts(*panel);
    QVERIFY2(covered.isEmpty(), qPrintable(covered.join('\n')));
}

// The form has two "pt" over each spacing box; one shows, right of its box and on its middle.
void SettingTextsTest::oneUnitBesideEachSpinBox()
{
    PanelFixture fixture;
    QVERIFY(fixture.isValid());
    const auto panel = fixture.makePanel();
    const QList<QPair<const char*, const char*>> units = {
        {"spinBox_top", "label_11"},   {"spinBox_bottom", "label_8"},       {"spinBox_left", "label_13"},
        {"spinBox_right", "label_12"}, {"spinBox_line_spacing", "label_6"}, {"spinBox_paragraph", "label_7"}};
    for (const auto& [spinName, unitName] : units) {
        const QRect spin = inRoot(*panel, field<QWidget>(*panel, spinName), field<QWidget>(*panel, spinName)->rect());
        const QLabel* unit = field<QLabel>(*panel, unitName);
        QVERIFY(unit->isVisible());
        const QRect text = labelText(*panel, unit).drawn;
        QVERIFY2(text.left() > spin.right() && text.left() - spin.right() <= 8, unitName);
        QVERIFY2(qAbs(text.center().y() - spin.center().y()) <= 1, unitName);
    }
    QVERIFY(!field<QLabel>(*panel, "label_9")->isVisible());
    QVERIFY(!field<QLabel>(*panel, "label_10")->isVisible());
}

QTEST_MAIN(SettingTextsTest)
#include "setting_texts_test.moc"
