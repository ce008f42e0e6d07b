// The connect hint in whatever family its "Arial" becomes: every line whole and inside the window,
// the page icons over the gaps left for them. ctest runs it with the desktop's fonts, on a desktop
// of each sans-serif font a desktop may give, and on one whose "Arial" is the much wider DejaVu
// Sans Mono.
#include <QFontInfo>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QTest>

#include "home_fixture.h"
#include "shell/home.h"

class ConnectHintTest : public QObject {
    Q_OBJECT

private slots:
    void hintIsInTheDesktopsArial();
    void everyTextShowsWhole_data();
    void everyTextShowsWhole();
    void lastLinePiecesFollowEachOther();
    void iconsSitInTheirGaps_data();
    void iconsSitInTheirGaps();
};

namespace {

const char* const kHintTexts[] = {"label", "label_7", "label_10", "label_9", "label_12"};

QWidget* hint(const HomeFixture& fixture)
{
    return fixture.home().findChild<QWidget*>("widget_info");
}

}  // namespace

// The hint asks for "Arial", takes the family the desktop gives for it, and keeps the form's 12 pt
// unless a line would not fit at that size: then it is the largest size, in half points, at which
// every line fits.
void ConnectHintTest::hintIsInTheDesktopsArial()
{
    HomeFixture fixture(QString(), false);
    const QFont font = fixture.label("label")->font();
    qInfo("Hint measured in %s at %g pt", qPrintable(QFontInfo(font).family()), font.pointSizeF());
    QCOMPARE(font.family(), QString("Arial"));
    QVERIFY(font.bold());
    for (const char* name : kHintTexts)
        QCOMPARE(fixture.label(name)->font(), font);
    QVERIFY(font.pointSizeF() <= 12.0);
    if (font.pointSizeF() < 12.0) {
        QFont larger = font;
        larger.setPointSizeF(font.pointSizeF() + 0.5);
        const QFontMetricsF metrics(larger);
        const int room = hint(fixture)->width();
        bool oneTooLong = false;
        for (const char* name : {"label", "label_7"}) {
            const QLabel* line = fixture.label(name);
            oneTooLong = oneTooLong || line->x() + metrics.horizontalAdvance(line->text()) > room;
        }
        // The last line's pieces stand two blanks apart.
        const QString lastLine = QStringList{fixture.label("label_10")->text(), fixture.label("label_9")->text(),
                                             fixture.label("label_12")->text()}
                                     .join("  ");
        oneTooLong = oneTooLong || fixture.label("label_10")->x() + metrics.horizontalAdvance(lastLine) > room;
        QVERIFY2(oneTooLong, "half a point more would still fit");
    }
}

void ConnectHintTest::everyTextShowsWhole_data()
{
    QTest::addColumn<QString>("name");
    for (const char* name : kHintTexts)
        QTest::newRow(name) << QString(name);
}

void ConnectHintTest::everyTextShowsWhole()
{
    QFETCH(QString, name);
    HomeFixture fixture(QString(), false);
    QVERIFY(hint(fixture)->isVisible());
    const QLabel* label = fixture.label(name.toLatin1().constData());
    const QFontMetrics metrics(label->font());
    QVERIFY2(
        metrics.horizontalAdvance(label->text()) <= label->width(),
        qPrintable(
            QString("%1 wide in a label %2 wide").arg(metrics.horizontalAdvance(label->text())).arg(label->width())));
    QVERIFY2(metrics.height() <= label->height(),
             qPrintable(QString("%1 high in a label %2 high").arg(metrics.height()).arg(label->height())));
    // Neither the hint nor the window cuts it.
    QVERIFY(hint(fixture)->rect().contains(label->geometry()));
    QVERIFY(fixture.home().rect().contains(hint(fixture)->geometry()));
}

// "Please", "connect your iPad/iPhone/iPod Touch" and "to PC." stand in one line, in that order.
void ConnectHintTest::lastLinePiecesFollowEachOther()
{
    HomeFixture fixture(QString(), false);
    const QLabel* pieces[] = {fixture.label("label_10"), fixture.label("label_9"), fixture.label("label_12")};
    for (int i = 0; i + 1 < 3; ++i) {
        const int textEnd = pieces[i]->x() + pieces[i]->fontMetrics().horizontalAdvance(pieces[i]->text());
        const int blank = pieces[i]->fontMetrics().horizontalAdvance(' ');
        QVERIFY2(textEnd + blank <= pieces[i + 1]->x(), qPrintable(pieces[i + 1]->objectName()));
        QCOMPARE(pieces[i + 1]->geometry().center().y(), pieces[0]->geometry().center().y());
    }
}

void ConnectHintTest::iconsSitInTheirGaps_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("icon");
    QTest::newRow("conversion") << "label"
                                << "label_to";
    QTest::newRow("transfer") << "label_7"
                              << "label_11";
}

// The icon's middle is the middle of the blanks between "click" and "to".
void ConnectHintTest::iconsSitInTheirGaps()
{
    QFETCH(QString, line);
    QFETCH(QString, icon);
    HomeFixture fixture(QString(), false);
    const QLabel* text = fixture.label(line.toLatin1().constData());
    const QLabel* picture = fixture.label(icon.toLatin1().constData());
    QVERIFY(!picture->pixmap().isNull());
    const QFontMetrics metrics(text->font());
    const QString words = text->text();
    const int gapStart = text->x() + metrics.horizontalAdvance(words.left(words.indexOf("click") + 5));
    const int gapEnd = text->x() + metrics.horizontalAdvance(words.left(words.indexOf(" to ") + 1));
    QVERIFY(gapEnd - gapStart > picture->width() / 2);
    QVERIFY2(qAbs(picture->x() + picture->width() / 2 - (gapStart + gapEnd) / 2) <= 1,
             qPrintable(QString("icon %1..%2, gap %3..%4")
                            .arg(picture->x())
                            .arg(picture->x() + picture->width())
                            .arg(gapStart)
                            .arg(gapEnd)));
}

QTEST_MAIN(ConnectHintTest)
#include "connect_hint_test.moc"
