// Switching between the home view and the two pages, and the pages' signals back to the window.
#include <QFile>
#include <QTest>

#include "conversion/toepub.h"
#include "home_fixture.h"
#include "shell/getfile_thread.h"
#include "shell/home.h"
#include "transfer/transfer.h"

class HomeViewsTest : public QObject {
    Q_OBJECT

private slots:
    void tilesSwitchViews_data();
    void tilesSwitchViews();
    void homeTileOnTheHomeViewDoesNothing();
    void backHomeFromTheConversionPage();
    void answerWhileTheTransferPageShowsKeepsThePanelHidden();
    void connectionSignals();
    void nothingOfTheHomeViewUnderTheConversionPage();
};

namespace {

const QPoint kHomeTile(220, 490);
const QPoint kToepubTile(420, 490);
const QPoint kTransferTile(610, 500);

void click(HOME& home, QPoint point)
{
    QTest::mousePress(&home, Qt::LeftButton, {}, point);
    QTest::mouseRelease(&home, Qt::LeftButton, {}, point);
}

// What one view shows, and the transfer page's flags in it.
struct View {
    bool conversionPage;
    bool transferPage;
    bool tiles;
    bool panel;
    bool hint;
    bool pageShown;
    bool pageEntered;
};

View viewOf(const HomeFixture& fixture)
{
    return {fixture.conversionPage()->isVisible(),
            fixture.transferPage()->isVisible(),
            fixture.label("label_toepub")->isVisible(),
            fixture.label("label_Brix")->isVisible(),
            fixture.home().findChild<QWidget*>("widget_info")->isVisible(),
            fixture.transferPage()->pageShown,
            fixture.transferPage()->pageEntered};
}

void compareViews(const View& actual, const View& expected)
{
    QCOMPARE(actual.conversionPage, expected.conversionPage);
    QCOMPARE(actual.transferPage, expected.transferPage);
    QCOMPARE(actual.tiles, expected.tiles);
    QCOMPARE(actual.panel, expected.panel);
    QCOMPARE(actual.hint, expected.hint);
    QCOMPARE(actual.pageShown, expected.pageShown);
    QCOMPARE(actual.pageEntered, expected.pageEntered);
}

const View kHomeWithDevice{false, false, true, true, false, false, false};
const View kConversion{false, false, false, false, false, false, false};
const View kConversionAfterTransfer{true, false, false, false, false, false, true};
const View kTransfer{false, true, true, false, false, true, true};

}  // namespace

Q_DECLARE_METATYPE(View)

// Tiles clicked in turn from the home view, with a connected device; each row ends in its view.
void HomeViewsTest::tilesSwitchViews_data()
{
    QTest::addColumn<QList<QPoint>>("clicks");
    QTest::addColumn<View>("view");
    View conversion = kConversion;
    conversion.conversionPage = true;
    QTest::newRow("conversion tile") << QList<QPoint>{kToepubTile} << conversion;
    QTest::newRow("transfer tile") << QList<QPoint>{kTransferTile} << kTransfer;
    QTest::newRow("transfer, then home") << QList<QPoint>{kTransferTile, kHomeTile} << kHomeWithDevice;
    QTest::newRow("transfer twice") << QList<QPoint>{kTransferTile, QPoint(610, 500)} << kTransfer;
    QTest::newRow("transfer, then conversion") << QList<QPoint>{kTransferTile, kToepubTile} << kConversionAfterTransfer;
}

void HomeViewsTest::tilesSwitchViews()
{
    QFETCH(QList<QPoint>, clicks);
    QFETCH(View, view);
    HomeFixture fixture;
    fixture.settle();
    fixture.transferPage()->deviceConnected = true;
    for (const QPoint& point : clicks)
        click(fixture.home(), point);
    fixture.settle();
    compareViews(viewOf(fixture), view);
}

void HomeViewsTest::homeTileOnTheHomeViewDoesNothing()
{
    HomeFixture fixture;
    fixture.settle();
    QTest::mousePress(&fixture.home(), Qt::LeftButton, {}, kHomeTile);
    QCOMPARE(fixture.label("label_home")->margin(), 0);
    QTest::mouseRelease(&fixture.home(), Qt::LeftButton, {}, kHomeTile);
    QVERIFY(!fixture.infoThread()->isRunning());
    compareViews(viewOf(fixture), kHomeWithDevice);
}

void HomeViewsTest::backHomeFromTheConversionPage()
{
    HomeFixture fixture("DeviceClass=iPad\n");
    fixture.settle();
    click(fixture.home(), kToepubTile);
    QFile::remove(fixture.workPath("info.txt"));

    emit fixture.conversionPage()->transfer_show();
    fixture.settle();
    // A new device query ran, and its answer shows the panel.
    QVERIFY(QFile::exists(fixture.workPath("info.txt")));
    compareViews(viewOf(fixture), kHomeWithDevice);
    QCOMPARE(fixture.label("label_home")->geometry(), QRect(160, 440, 120, 100));
}

void HomeViewsTest::answerWhileTheTransferPageShowsKeepsThePanelHidden()
{
    HomeFixture fixture;
    fixture.settle();
    click(fixture.home(), kTransferTile);
    fixture.home().pad_info();
    fixture.settle();
    compareViews(viewOf(fixture), kTransfer);
    // The home tile brings the panel back with a fresh query.
    QFile::remove(fixture.workPath("info.txt"));
    fixture.transferPage()->deviceConnected = true;
    click(fixture.home(), kHomeTile);
    fixture.settle();
    QVERIFY(QFile::exists(fixture.workPath("info.txt")));
    compareViews(viewOf(fixture), kHomeWithDevice);
}

void HomeViewsTest::connectionSignals()
{
    HomeFixture fixture(QString(), false);
    fixture.settle();
    const View hint{false, false, true, false, true, false, false};
    compareViews(viewOf(fixture), hint);

    // A device found: the panel shows at once and a query asks for its data.
    emit fixture.transferPage()->conncetOn();
    QVERIFY(fixture.label("label_Brix")->isVisible());
    fixture.settle();
    compareViews(viewOf(fixture), hint);  // the query found no device after all

    emit fixture.transferPage()->conncetOn();
    emit fixture.transferPage()->conncetBreak();
    compareViews(viewOf(fixture), hint);
    fixture.settle();

    // On the transfer page the signals leave the view alone.
    click(fixture.home(), kTransferTile);
    emit fixture.transferPage()->conncetBreak();
    compareViews(viewOf(fixture), kTransfer);
    emit fixture.transferPage()->conncetOn();
    fixture.settle();
    compareViews(viewOf(fixture), kTransfer);
}

void HomeViewsTest::nothingOfTheHomeViewUnderTheConversionPage()
{
    HomeFixture fixture;
    fixture.settle();
    HOME& home = fixture.home();
    click(home, kToepubTile);
    // What of the home view shows, or what else is wrong with the page's view; empty when all is well.
    const auto homeViewShowing = [&fixture] {
        QStringList showing;
        for (const char* name : {"label_home", "label_toepub", "label_transfer", "label_Brix", "label_bar"}) {
            if (!fixture.label(name)->isHidden())
                showing << name;
        }
        if (!fixture.home().findChild<QWidget*>("widget_info")->isHidden())
            showing << "widget_info";
        if (!fixture.conversionPage()->isVisible() || !fixture.transferPage()->isHidden())
            showing << "another page";
        return showing.join(' ');
    };
    QVERIFY2(homeViewShowing().isEmpty(), qPrintable(homeViewShowing()));

    // The device comes and goes while the page is shown.
    emit fixture.transferPage()->conncetOn();
    QVERIFY2(homeViewShowing().isEmpty(), qPrintable(homeViewShowing()));
    fixture.settle();
    QVERIFY2(homeViewShowing().isEmpty(), qPrintable(homeViewShowing()));
    qunsetenv("QUAYLINK_ROOT");
    emit fixture.transferPage()->conncetBreak();
    QVERIFY2(homeViewShowing().isEmpty(), qPrintable(homeViewShowing()));
    home.pad_info();
    fixture.settle();
    QVERIFY2(homeViewShowing().isEmpty(), qPrintable(homeViewShowing()));

    // A press where the hidden tiles lie reaches the page, not the tiles.
    for (const QPoint point : {kTransferTile, kToepubTile, kHomeTile}) {
        QWidget* under = home.childAt(point);
        QVERIFY(fixture.conversionPage()->isAncestorOf(under));
        QTest::mousePress(under, Qt::LeftButton, {}, under->mapFrom(&home, point));
        QTest::mouseRelease(under, Qt::LeftButton, {}, under->mapFrom(&home, point));
        QVERIFY2(homeViewShowing().isEmpty(), qPrintable(homeViewShowing()));
    }
}

QTEST_MAIN(HomeViewsTest)
#include "home_views_test.moc"
