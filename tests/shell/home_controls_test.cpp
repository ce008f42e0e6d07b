// The home window's buttons and dragging, driven by mouse events on the real window.
#include <QApplication>
#include <QDesktopServices>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include "conversion/toepub.h"
#include "home_fixture.h"
#include "shell/home.h"
#include "common/product_info.h"

// Catches the web pages the window opens instead of starting a browser.
class UrlCatcher : public QObject {
    Q_OBJECT

public:
    QList<QUrl> opened;

public slots:
    void open(const QUrl& url) { opened << url; }
};

class HomeControlsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init() { catcher.opened.clear(); }
    void titleButtonRunsOnReleaseOnIt_data();
    void titleButtonRunsOnReleaseOnIt();
    void titleButtonHoverAndPressLooks();
    void tileRunsOnReleaseOnIt_data();
    void tileRunsOnReleaseOnIt();
    void tileRisesUnderThePointer();
    void dragMovesTheWindow_data();
    void dragMovesTheWindow();
    void dragPausesOverTitleButtons();
    void minimiseAndClose();
    void aboutShowsWhoMakesIt();

private:
    UrlCatcher catcher;
};

namespace {

const QPoint kHelp(700, 18);
const QPoint kToepubTile(420, 490);

// A press, moves through `path` and a release at its last point, all with the left button.
void pressMoveRelease(QWidget* widget, QPoint press, const QList<QPoint>& path)
{
    QTest::mousePress(widget, Qt::LeftButton, {}, press);
    for (const QPoint& point : path)
        QTest::mouseMove(widget, point);
    QTest::mouseRelease(widget, Qt::LeftButton, {}, path.isEmpty() ? press : path.last());
}

}  // namespace

void HomeControlsTest::initTestCase()
{
    QDesktopServices::setUrlHandler("https", &catcher, "open");
}

void HomeControlsTest::cleanupTestCase()
{
    QDesktopServices::unsetUrlHandler("https");
}

// Help sits at (690, 8), 20×20; the points after the press are the pointer's path.
void HomeControlsTest::titleButtonRunsOnReleaseOnIt_data()
{
    QTest::addColumn<QPoint>("press");
    QTest::addColumn<QList<QPoint>>("path");
    QTest::addColumn<int>("opened");
    QTest::newRow("released on it") << kHelp << QList<QPoint>{kHelp} << 1;
    QTest::newRow("released one past its right edge") << kHelp << QList<QPoint>{QPoint(710, 18)} << 1;
    QTest::newRow("released one past its bottom edge") << kHelp << QList<QPoint>{QPoint(700, 28)} << 1;
    QTest::newRow("released off it") << kHelp << QList<QPoint>{QPoint(600, 40)} << 0;
    QTest::newRow("off and back on") << kHelp << QList<QPoint>{QPoint(600, 40), QPoint(701, 19)} << 1;
    QTest::newRow("pressed elsewhere, released on it") << QPoint(600, 40) << QList<QPoint>{kHelp} << 0;
    QTest::newRow("released over another title button") << kHelp << QList<QPoint>{QPoint(730, 18)} << 0;
}

void HomeControlsTest::titleButtonRunsOnReleaseOnIt()
{
    QFETCH(QPoint, press);
    QFETCH(QList<QPoint>, path);
    QFETCH(int, opened);
    HomeFixture fixture;
    pressMoveRelease(&fixture.home(), press, path);
    QCOMPARE(catcher.opened.size(), opened);
    if (opened)
        QCOMPARE(catcher.opened.first(), QUrl(kProductPage));
    // A second release without a press runs nothing: every press mark was cleared.
    QTest::mouseRelease(&fixture.home(), Qt::LeftButton, {}, kHelp);
    QCOMPARE(catcher.opened.size(), opened);
    QVERIFY(fixture.home().isVisible());
}

void HomeControlsTest::titleButtonHoverAndPressLooks()
{
    HomeFixture fixture;
    QLabel* close = fixture.label("label_close");
    QTest::mouseMove(&fixture.home(), QPoint(790, 18));
    QCOMPARE(close->margin(), -1);
    QTest::mousePress(&fixture.home(), Qt::LeftButton, {}, QPoint(790, 18));
    QCOMPARE(close->margin(), 1);
    QTest::mouseMove(&fixture.home(), QPoint(791, 19));
    QCOMPARE(close->margin(), 1);
    QTest::mouseMove(&fixture.home(), QPoint(600, 40));
    QCOMPARE(close->margin(), 0);
    QTest::mouseRelease(&fixture.home(), Qt::LeftButton, {}, QPoint(600, 40));
    QVERIFY(fixture.home().isVisible());
}

// The conversion tile rests at (360, 440), 120×100.
void HomeControlsTest::tileRunsOnReleaseOnIt_data()
{
    QTest::addColumn<QList<QPoint>>("path");
    QTest::addColumn<bool>("opens");
    QTest::newRow("released on it") << QList<QPoint>{kToepubTile} << true;
    QTest::newRow("released off it") << QList<QPoint>{QPoint(300, 300)} << false;
    QTest::newRow("off and back on") << QList<QPoint>{QPoint(300, 300), QPoint(400, 480)} << true;
}

void HomeControlsTest::tileRunsOnReleaseOnIt()
{
    QFETCH(QList<QPoint>, path);
    QFETCH(bool, opens);
    HomeFixture fixture;
    fixture.settle();
    QWidget* page = fixture.conversionPage();
    QTest::mousePress(&fixture.home(), Qt::LeftButton, {}, kToepubTile);
    QCOMPARE(fixture.label("label_toepub")->margin(), 10);
    for (const QPoint& point : path)
        QTest::mouseMove(&fixture.home(), point);
    QTest::mouseRelease(&fixture.home(), Qt::LeftButton, {}, path.last());
    QCOMPARE(page->isVisible(), opens);
    QCOMPARE(fixture.label("label_toepub")->isVisible(), !opens);
}

void HomeControlsTest::tileRisesUnderThePointer()
{
    HomeFixture fixture;
    QLabel* tile = fixture.label("label_toepub");
    QCOMPARE(tile->geometry(), QRect(360, 440, 120, 100));
    QTest::mouseMove(&fixture.home(), kToepubTile);
    QCOMPARE(tile->geometry(), QRect(360, 410, 120, 100));
    QTest::mouseMove(&fixture.home(), QPoint(100, 300));
    QCOMPARE(tile->geometry(), QRect(360, 440, 120, 100));

    QLabel* transfer = fixture.label("label_transfer");
    QCOMPARE(transfer->geometry(), QRect(560, 460, 100, 80));
    QTest::mouseMove(&fixture.home(), QPoint(600, 500));
    QCOMPARE(transfer->geometry(), QRect(560, 430, 100, 80));
}

// The title area is (0, 0), 813×51; its border rows and columns start no drag.
void HomeControlsTest::dragMovesTheWindow_data()
{
    QTest::addColumn<QPoint>("press");
    QTest::addColumn<QPoint>("shift");
    QTest::newRow("inside the title") << QPoint(100, 20) << QPoint(50, 10);
    QTest::newRow("on the title's left border") << QPoint(0, 20) << QPoint();
    QTest::newRow("on the title's top border") << QPoint(100, 0) << QPoint();
    QTest::newRow("on the title's bottom border") << QPoint(100, 51) << QPoint();
    QTest::newRow("on a title button") << QPoint(790, 18) << QPoint();
    QTest::newRow("below the title") << QPoint(100, 200) << QPoint();
}

void HomeControlsTest::dragMovesTheWindow()
{
    QFETCH(QPoint, press);
    QFETCH(QPoint, shift);
    HomeFixture fixture;
    HOME& home = fixture.home();
    const QPoint start = home.pos();
    // The pointer moves on the screen; as the window follows, the same screen point lies
    // elsewhere in the window.
    const auto inWindow = [&](QPoint screenShift) { return press + screenShift - (home.pos() - start); };
    QTest::mousePress(&home, Qt::LeftButton, {}, press);
    QTest::mouseMove(&home, inWindow(QPoint(20, 4)));
    QTest::mouseMove(&home, inWindow(QPoint(50, 10)));
    QTest::mouseRelease(&home, Qt::LeftButton, {}, inWindow(QPoint(50, 10)));
    QCOMPARE(home.pos(), start + shift);
    QVERIFY(home.isVisible());
}

void HomeControlsTest::dragPausesOverTitleButtons()
{
    HomeFixture fixture;
    HOME& home = fixture.home();
    const QPoint start = home.pos();
    QTest::mousePress(&home, Qt::LeftButton, {}, QPoint(600, 20));
    QTest::mouseMove(&home, QPoint(700, 18));  // over Help: the window stays
    QCOMPARE(home.pos(), start);
    QTest::mouseMove(&home, QPoint(620, 30));
    QCOMPARE(home.pos(), start + QPoint(20, 10));
    QTest::mouseRelease(&home, Qt::LeftButton, {}, QPoint(620, 30));
    // After the release the pointer no longer drags.
    QTest::mouseMove(&home, QPoint(500, 30));
    QCOMPARE(home.pos(), start + QPoint(20, 10));
}

void HomeControlsTest::minimiseAndClose()
{
    HomeFixture fixture;
    HOME& home = fixture.home();
    pressMoveRelease(&home, QPoint(760, 18), {});
    QVERIFY(home.windowState().testFlag(Qt::WindowMinimized));
    home.showNormal();
    pressMoveRelease(&home, QPoint(790, 18), {});
    QVERIFY(!home.isVisible());
}

void HomeControlsTest::aboutShowsWhoMakesIt()
{
    HomeFixture fixture;
    QString shown;
    QTimer::singleShot(0, [&shown] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        shown = box->text();
        box->accept();
    });
    pressMoveRelease(&fixture.home(), QPoint(730, 18), {});
    for (const QString& part : {kProductName, kMakerName, kWebSite, kSupportAddress})
        QVERIFY2(shown.contains(part), qPrintable(part));
}

QTEST_MAIN(HomeControlsTest)
#include "home_controls_test.moc"
