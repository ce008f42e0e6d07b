// The home window's buttons and dragging, driven by mouse events on the real window.
#include <QApplication>
#include <QCursor>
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
    // Filled in the order the pages are opened; init() empties it, so each data row counts from
    // zero.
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
    void buttonsComeToRestWhenLeft_data();
    void buttonsComeToRestWhenLeft();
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
// The middle of the resting tile: 360 + 60, 440 + 50. It also lies in the raised tile, whose rows
// are 410 to 509, so the tile stays under the pointer after it rises.
const QPoint kToepubTile(420, 490);

// A press, moves through `path` and a release at its last point, all with the left button.
void pressMoveRelease(QWidget* widget, QPoint press, const QList<QPoint>& path)
{
    QTest::mousePress(widget, Qt::LeftButton, {}, press);
    for (const QPoint& point : path)
        QTest::mouseMove(widget, point);
    // An empty path makes this a plain click: the release falls on the press point.
    QTest::mouseRelease(widget, Qt::LeftButton, {}, path.isEmpty() ? press : path.last());
}

}  // namespace

void HomeControlsTest::initTestCase()
{
    // The handler holds for the whole process and finds the slot by its name, so `open` must
    // remain a slot that takes a QUrl.
    QDesktopServices::setUrlHandler("https", &catcher, "open");
}

void HomeControlsTest::cleanupTestCase()
{
    // Taken off while the catcher, a member of this object, still exists.
    QDesktopServices::unsetUrlHandler("https");
}

// Help sits at (690, 8), 20×20; the points after the press are the pointer's path.
void HomeControlsTest::titleButtonRunsOnReleaseOnIt_data()
{
    QTest::addColumn<QPoint>("press");
    QTest::addColumn<QList<QPoint>>("path");
    QTest::addColumn<int>("opened");
    QTest::newRow("released on it") << kHelp << QList<QPoint>{kHelp} << 1;
    // A 20-pixel button at x = 690 covers columns 690 to 709. Column 710 is its position plus its
    // width and still counts as on it; the next row checks the same for y = 8 + 20 = 28.
    QTest::newRow("released one past its right edge") << kHelp << QList<QPoint>{QPoint(710, 18)} << 1;
    QTest::newRow("released one past its bottom edge") << kHelp << QList<QPoint>{QPoint(700, 28)} << 1;
    QTest::newRow("released off it") << kHelp << QList<QPoint>{QPoint(600, 40)} << 0;
    QTest::newRow("off and back on") << kHelp << QList<QPoint>{QPoint(600, 40), QPoint(701, 19)} << 1;
    // The release alone is not enough: the press must have marked the same button.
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

// The margin carries the look: -1 under the pointer, 1 while pressed, 0 at rest. Moving within the
// pressed button keeps 1; leaving it gives 0 even though the mouse button is still down, and a
// release out there must not close the window.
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
    // Coming back at a point other than the press point shows that any place on the tile will do.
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
    // A pressed tile has margin 10, where a title button has 1.
    QCOMPARE(fixture.label("label_toepub")->margin(), 10);
    for (const QPoint& point : path)
        QTest::mouseMove(&fixture.home(), point);
    // last() needs a path with at least one point, which each row gives.
    QTest::mouseRelease(&fixture.home(), Qt::LeftButton, {}, path.last());
    // The page takes the tile's place, so exactly one of the two is visible in either outcome.
    QCOMPARE(page->isVisible(), opens);
    QCOMPARE(fixture.label("label_toepub")->isVisible(), !opens);
}

void HomeControlsTest::tileRisesUnderThePointer()
{
    HomeFixture fixture;
    QLabel* tile = fixture.label("label_toepub");
    QCOMPARE(tile->geometry(), QRect(360, 440, 120, 100));
    QTest::mouseMove(&fixture.home(), kToepubTile);
    // The tile moves up 30 pixels, 440 - 30 = 410, and keeps its size. Its column and its distance
    // are what the tile() helper for the leaving tests relies on too.
    QCOMPARE(tile->geometry(), QRect(360, 410, 120, 100));
    QTest::mouseMove(&fixture.home(), QPoint(100, 300));
    QCOMPARE(tile->geometry(), QRect(360, 440, 120, 100));

    QLabel* transfer = fixture.label("label_transfer");
    QCOMPARE(transfer->geometry(), QRect(560, 460, 100, 80));
    QTest::mouseMove(&fixture.home(), QPoint(600, 500));
    QCOMPARE(transfer->geometry(), QRect(560, 430, 100, 80));
}

namespace {

// Ways off a button that bring the window no move event.
enum class Leaving { OntoDevicePicture, OntoLegend, OntoTransferPage, OutOfWindow, UnderModalBox };

// A button's look with the pointer on it and off it: pictures are file names in myimage/, empty
// for tiles, whose pictures do not change.
struct ButtonLooks {
    QString name;
    QPoint pointer;
    // For title buttons both rectangles are the same, as they change picture and margin instead of
    // place.
    QRect hoverGeometry;
    QRect restGeometry;
    int hoverMargin;
    QString hoverPicture;
    QString restPicture;
};

// Goes through QPixmap and back, as the label's picture does, so that both images have had the
// same conversion before they are compared.
QImage picture(const QString& file)
{
    return QPixmap(QCoreApplication::applicationDirPath() + "/myimage/" + file).toImage();
}

// Moves the pointer away and lets the events run, so the caller can check the look as soon as this
// returns.
void leave(HOME& home, Leaving way)
{
    switch (way) {
    case Leaving::OntoDevicePicture:
        QTest::mouseMove(&home, QPoint(415, 145));
        break;
    case Leaving::OntoLegend:
        QTest::mouseMove(&home, QPoint(345, 406));
        break;
    case Leaving::OntoTransferPage:
        QTest::mouseMove(&home, QPoint(400, 300));
        break;
    case Leaving::OutOfWindow:
        // A negative x lies to the left of the window.
        QTest::mouseMove(&home, QPoint(-30, 300));
        break;
    case Leaving::UnderModalBox: {
        // The pointer goes onto the box, which is then closed.
        QMessageBox box(QMessageBox::Information, "Box", "A box over the window", QMessageBox::Ok, &home);
        // open() returns at once, unlike exec(), which would hold this function until somebody
        // closed the box.
        box.open();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        // The box is a window of its own, so the pointer is placed in screen coordinates rather
        // than in the home window's.
        QCursor::setPos(box.mapToGlobal(box.rect().center()));
        // Events run once with the pointer on the open box and again after close(), so the window
        // has seen both steps before the look is checked.
        QCoreApplication::processEvents();
        box.close();
        QCoreApplication::processEvents();
        break;
    }
    }
}

}  // namespace

// Lets the types pass through addColumn and QFETCH. The macro specialises a Qt template and has to
// stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Leaving)
Q_DECLARE_METATYPE(ButtonLooks)

// Labels without mouse tracking, the transfer page and modal boxes keep the moves from the window.
void HomeControlsTest::buttonsComeToRestWhenLeft_data()
{
    QTest::addColumn<ButtonLooks>("button");
    QTest::addColumn<bool>("onTransferPage");
    QTest::addColumn<Leaving>("way");

    // Builds a 20×20 rectangle centred on the pointer: x = 790 gives (780, 8), 20×20.
    const auto title = [](const char* name, QPoint pointer, const QString& rest, const QString& hover) {
        const QRect place(pointer.x() - 10, 8, 20, 20);
        return ButtonLooks{name, pointer, place, place, -1, hover, rest};
    };
    // The raised place is derived from the resting one: (560, 460) becomes (560, 430). The empty
    // picture names make the test skip its picture checks.
    const auto tile = [](const char* name, QPoint pointer, QRect rest) {
        return ButtonLooks{name, pointer, rest.translated(0, -30), rest, 0, QString(), QString()};
    };
    const ButtonLooks homeView[] = {
        title("label_close", QPoint(790, 18), "_Btn_X_1.png", "_Btn_X_2.png"),
        title("label_mini", QPoint(760, 18), "_Btn_-_1.png", "_Btn_-_2.png"),
        title("label_rigister", QPoint(730, 18), "info.png", "info_move.png"),
        title("label_buy", QPoint(700, 18), "help.png", "help_move.png"),
        tile("label_toepub", kToepubTile, QRect(360, 440, 120, 100)),
        tile("label_transfer", QPoint(600, 500), QRect(560, 460, 100, 80)),
    };
    const struct {
        const char* name;
        Leaving way;
    } homeViewWays[] = {{"onto the device picture", Leaving::OntoDevicePicture},
                        {"onto the legend", Leaving::OntoLegend},
                        {"out of the window", Leaving::OutOfWindow},
                        {"under a modal box", Leaving::UnderModalBox}};
    // Six buttons by four ways give 24 rows, named like "label_close onto the legend".
    for (const ButtonLooks& button : homeView) {
        for (const auto& way : homeViewWays)
            QTest::addRow("%s %s", qPrintable(button.name), way.name) << button << false << way.way;
    }
    // The home tile rises only on the transfer page.
    const ButtonLooks home = tile("label_home", QPoint(220, 500), QRect(160, 440, 120, 100));
    QTest::newRow("label_home onto the transfer page") << home << true << Leaving::OntoTransferPage;
    QTest::newRow("label_home out of the window") << home << true << Leaving::OutOfWindow;
    QTest::newRow("label_home under a modal box") << home << true << Leaving::UnderModalBox;
}

void HomeControlsTest::buttonsComeToRestWhenLeft()
{
    QFETCH(ButtonLooks, button);
    QFETCH(bool, onTransferPage);
    QFETCH(Leaving, way);
    // The device's answer is shown before the pointer moves, so a late update can't change the
    // view between hovering and leaving.
    HomeFixture fixture("DeviceClass=iPad\n");
    fixture.settle();
    HOME& home = fixture.home();
    // A click on the transfer tile, (560, 460), 100×80, opens the transfer page, where the home
    // tile can be hovered.
    if (onTransferPage)
        pressMoveRelease(&home, QPoint(610, 500), {});
    // The temporary byte array lives until the end of this statement, long enough for the lookup.
    QLabel* label = fixture.label(button.name.toLatin1().constData());

    QTest::mouseMove(&home, button.pointer);
    QCOMPARE(label->geometry(), button.hoverGeometry);
    QCOMPARE(label->margin(), button.hoverMargin);
    if (!button.hoverPicture.isEmpty())
        QCOMPARE(label->pixmap().toImage(), picture(button.hoverPicture));

    leave(home, way);
    // Nothing moves the pointer over the window again before these checks: the button must have
    // come to rest from the leaving alone.
    QCOMPARE(label->geometry(), button.restGeometry);
    QCOMPARE(label->margin(), 0);
    if (!button.restPicture.isEmpty())
        QCOMPARE(label->pixmap().toImage(), picture(button.restPicture));
}

// The title area is (0, 0), 813×51; its border rows and columns start no drag.
void HomeControlsTest::dragMovesTheWindow_data()
{
    QTest::addColumn<QPoint>("press");
    QTest::addColumn<QPoint>("shift");
    QTest::newRow("inside the title") << QPoint(100, 20) << QPoint(50, 10);
    QTest::newRow("on the title's left border") << QPoint(0, 20) << QPoint();
    QTest::newRow("on the title's top border") << QPoint(100, 0) << QPoint();
    // Rows of an area 51 high from y = 0 are 0 to 50, so 51 is position plus height, the same far
    // border as on the buttons.
    QTest::newRow("on the title's bottom border") << QPoint(100, 51) << QPoint();
    // The button lies inside the title area, but its press belongs to the button and not to a
    // drag.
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
    // With the press at (100, 20) the first move goes to (120, 24). The window has then followed
    // by (20, 4), so this one goes to (100, 20) + (50, 10) - (20, 4) = (130, 26). Where no drag
    // starts, the window stays and the point is simply the press plus (50, 10).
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
    // The shift is measured from the press point: (620, 30) - (600, 20) = (20, 10). The move over
    // Help leaves no trace; counted from there, the window would go 80 pixels left.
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
    // Brings the window back from the taskbar, so that the next click meets a shown window.
    home.showNormal();
    pressMoveRelease(&home, QPoint(790, 18), {});
    QVERIFY(!home.isVisible());
}

void HomeControlsTest::aboutShowsWhoMakesIt()
{
    HomeFixture fixture;
    QString shown;
    // Set before the click, because the box holds up the click's release until it is closed. The
    // timer fires in the box's own event loop, reads the text and accepts the box. Without a box,
    // `shown` stays empty.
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
