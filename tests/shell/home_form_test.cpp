// The home window's form and frame: objects in their order, geometry, fonts, texts, fixed size
// and the rounded mask.
#include <QLabel>
#include <QTest>

#include "home_fixture.h"
#include "shell/home.h"

// Qt Test runs each private slot as a test and calls the slot of the same name plus _data first,
// to fill the rows that QFETCH then reads. Every test, and every row of a data-driven one, builds
// its own HomeFixture, so nothing done to one window reaches the next check.
class HomeFormTest : public QObject {
    Q_OBJECT

private slots:
    // Pins the whole object tree as one flat list, so an object added, renamed, moved to another
    // parent or restacked shows up as a difference in order.
    void objectsInCreationOrder();
    void objects_data();
    void objects();
    void windowCannotBeResized();
    void maskCutsCornersAndBottomRows_data();
    void maskCutsCornersAndBottomRows();
};

namespace {

// The form's objects in creation order: a parent before its children, siblings in stacking order.
void collectFormObjects(const QObject* parent, QStringList& names)
{
    // QObject::children() holds layouts as well as widgets, which is why names such as
    // verticalLayout appear among the labels. Qt also moves a widget within this list when it is
    // raised or lowered, so a raise() in the window changes the order found here.
    for (const QObject* child : parent->children()) {
        // A skipped object takes its whole subtree with it, because the recursion below is not
        // reached. So the two pages' own contents never enter the list, nor does anything named
        // that sits under an unnamed object.
        if (child->objectName() == "ToePub" || child->objectName() == "Transfer" || child->objectName().isEmpty())
            continue;
        names << child->objectName();
        // Descending right after adding the name gives a depth-first list: layoutWidget, then its
        // children verticalLayout, label_Book and label_Book_size, then the next sibling
        // layoutWidget1.
        collectFormObjects(child, names);
    }
}

}  // namespace

void HomeFormTest::objectsInCreationOrder()
{
    HomeFixture fixture;
    QStringList names;
    collectFormObjects(&fixture.home(), names);
    // The spellings are the object names the window really carries and are compared letter by
    // letter, so a name corrected in the form has to change here and in each findChild or label
    // lookup that uses it.
    const QStringList expected{"label_title",
                               "label_background",
                               "label_close",
                               "label_mini",
                               "label_rigister",
                               "label_buy",
                               "label_home",
                               "label_toepub",
                               "label_transfer",
                               "label_Brix",
                               "label_type",
                               "label_capacity",
                               "label_version",
                               "label_serial",
                               "label_format",
                               "label_2",
                               "label_3",
                               "label_4",
                               "label_5",
                               "label_6",
                               "label_iphone",
                               "label_bar",
                               "label_video",
                               "label_book",
                               "label_other",
                               "label_avilable",
                               "widget_info",
                               "label",
                               "label_7",
                               "label_8",
                               "label_9",
                               "label_to",
                               "label_11",
                               "label_10",
                               "label_12",
                               "layoutWidget",
                               "verticalLayout",
                               "label_Book",
                               "label_Book_size",
                               "layoutWidget1",
                               "verticalLayout_2",
                               "label_Photo",
                               "label_other_size",
                               "layoutWidget2",
                               "verticalLayout_3",
                               "label_Available_space",
                               "label_Available_space_size",
                               "layoutWidget3",
                               "verticalLayout_4",
                               "label_Capsacity",
                               "label_Capsacity_size",
                               "layoutWidget4",
                               "horizontalLayout",
                               "label_book_color",
                               "label_other_color",
                               "label_Available_space_color"};
    // Checks the list above rather than the window: a line lost or doubled while editing it is
    // reported as a wrong count before the long comparison starts.
    QCOMPARE(expected.size(), 56);
    QCOMPARE(names, expected);
    QCOMPARE(fixture.home().objectName(), QString("HOME"));
    QCOMPARE(fixture.home().windowTitle(), QString("Tarnwik Bookwharf"));
    QVERIFY(!fixture.home().windowIcon().isNull());
}

// Objects the window leaves as the form made them; an empty font family means the default one.
void HomeFormTest::objects_data()
{
    // The column names and types must match the QFETCH lines in objects(), and each row must
    // stream its values in this order.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("toolTip");
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("pointSize");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<Qt::CursorShape>("cursor");

    // In the text and toolTip columns this null string is a real expectation, since it equals an
    // empty text. Only in the family column does it switch the check off.
    const QString none;
    // Taken from the running application's default font, so the rows follow the desktop. Where
    // that font is sized in pixels, pointSize() gives -1 and objects() leaves the size unchecked.
    const int plain = QFont().pointSize();
    // Title area and background.
    QTest::newRow("drag area") << "label_title" << QRect(0, 0, 813, 51) << none << none << none << plain << false
                               << Qt::OpenHandCursor;
    QTest::newRow("background") << "label_background" << QRect(0, 0, 813, 571) << none << none << none << plain << false
                                << Qt::ArrowCursor;
    // The four title buttons are 20 pixels square and step left by 30: x is 780, 750, 720 and 690.
    // All lie within the 51-pixel height of the drag area, so they have to stay above it in
    // stacking order to get their clicks.
    QTest::newRow("close") << "label_close" << QRect(780, 8, 20, 20) << none << "Close" << none << plain << false
                           << Qt::PointingHandCursor;
    QTest::newRow("minimise") << "label_mini" << QRect(750, 8, 20, 20) << none << "Minimize" << none << plain << false
                              << Qt::PointingHandCursor;
    QTest::newRow("about") << "label_rigister" << QRect(720, 8, 20, 20) << none << "About" << none << plain << false
                           << Qt::PointingHandCursor;
    QTest::newRow("help") << "label_buy" << QRect(690, 8, 20, 20) << none << "Help" << none << plain << false
                          << Qt::PointingHandCursor;
    // Device panel.
    // Device panel: names, captions and values placed, and captions sized, for the desktop's fonts at
    // run time, as device_texts_test checks; 0 stands for that size.
    QTest::newRow("device name") << "label_Brix" << QRect() << none << none << none << 14 << true
                                 << Qt::ArrowCursor;
    // A null QRect leaves the geometry unchecked and a point size of 0 leaves the size unchecked;
    // text, tool tip, weight and cursor are still compared.
    QTest::newRow("type caption") << "label_2" << QRect() << "Type:" << none << "Arial" << 0 << true
                                  << Qt::ArrowCursor;
    QTest::newRow("serial caption") << "label_5" << QRect() << "Serial Number:" << none << "Arial" << 0 << true
                                    << Qt::ArrowCursor;
    QTest::newRow("type value") << "label_type" << QRect() << none << none << none << plain << false
                                << Qt::ArrowCursor;
    QTest::newRow("format value") << "label_format" << QRect() << none << none << none << plain << false
                                  << Qt::ArrowCursor;
    QTest::newRow("device picture") << "label_iphone" << QRect(340, 60, 151, 171) << none << none << none << plain
                                    << false << Qt::ArrowCursor;
    QTest::newRow("bar") << "label_bar" << QRect(150, 370, 601, 20) << none << none << none << plain << false
                         << Qt::ArrowCursor;
    // The width is 0 but the height is 20, so QRect::isNull() is false and the geometry is
    // compared like that of a visible label. Testing with isEmpty() instead would drop this check.
    QTest::newRow("zero-width leftover") << "label_video" << QRect(200, 340, 0, 20) << "ideo" << none << none << plain
                                         << false << Qt::ArrowCursor;
    // Connect hint: set in its font at run time, placed and sized as connect_hint_test checks.
    QTest::newRow("hint line 1") << "label" << QRect()
                                 << "Please click              to convert unlimited files to ePub(s) or merge files "
                                    "to an ePub."
                                 << none << "Arial" << 0 << true << Qt::ArrowCursor;
    QTest::newRow("hint line 2") << "label_7" << QRect()
                                 << "Please click               to transfer ePubs/PDFs between PC and "
                                    "iPhone/iPad/iPod."
                                 << none << "Arial" << 0 << true << Qt::ArrowCursor;
    QTest::newRow("hint device") << "label_9" << QRect() << "connect your iPad/iPhone/iPod Touch"
                                 << none << "Arial" << 0 << true << Qt::ArrowCursor;
    QTest::newRow("hint end") << "label_12" << QRect() << "to PC." << none << "Arial" << 0 << true
                              << Qt::ArrowCursor;
    QTest::newRow("conversion icon") << "label_to" << QRect() << none << none << "Arial" << 12 << true
                                     << Qt::ArrowCursor;
    // Legend: texts before the first answer, without the form editor's placeholders.
    QTest::newRow("books caption") << "label_Book" << QRect() << "Books" << none << "Arial" << 9 << false
                                   << Qt::ArrowCursor;
    QTest::newRow("books size") << "label_Book_size" << QRect() << none << none << "Arial" << 9 << false
                                << Qt::ArrowCursor;
    // The underscore belongs to the caption as it stands before an answer arrives.
    QTest::newRow("free caption") << "label_Available_space" << QRect() << "Available_space" << none << "Arial" << 9
                                  << false << Qt::ArrowCursor;
    QTest::newRow("capacity size") << "label_Capsacity_size" << QRect() << none << none << "Arial" << 9 << false
                                   << Qt::ArrowCursor;
    QTest::newRow("free colour key") << "label_Available_space_color" << QRect() << none << none << "Arial" << 10
                                     << false << Qt::ArrowCursor;
}

// Compares one label with its row. A failed QCOMPARE leaves the function at once, so only the
// first difference of a row is reported.
void HomeFormTest::objects()
{
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QFETCH(QString, text);
    QFETCH(QString, toolTip);
    QFETCH(QString, family);
    QFETCH(int, pointSize);
    QFETCH(bool, bold);
    QFETCH(Qt::CursorShape, cursor);
    // Read before any answer of the first device query is shown.
    HomeFixture fixture;
    const QLabel* label = fixture.label(name.toLatin1().constData());
    // isNull() needs both width and height to be 0, which holds for the QRect() of rows whose
    // place is settled at run time.
    if (!geometry.isNull())
        QCOMPARE(label->geometry(), geometry);
    QCOMPARE(label->text(), text);
    QCOMPARE(label->toolTip(), toolTip);
    // QFont::family() returns the family that was asked for, not the one the desktop substitutes,
    // so "Arial" matches even where that font is not installed.
    if (!family.isEmpty())
        QCOMPARE(label->font().family(), family);
    if (pointSize > 0)
        QCOMPARE(label->font().pointSize(), pointSize);
    QCOMPARE(label->font().bold(), bold);
    // A label without a cursor of its own reports its parent's, so the ArrowCursor rows also fail
    // if the window itself is given another cursor.
    QCOMPARE(label->cursor().shape(), cursor);
}

// Equal minimum and maximum sizes are what fix the window: Qt clamps the resize to 900 x 700 back
// to 813 x 571. The frameless flag is checked too, since the form brings its own title area and
// buttons.
void HomeFormTest::windowCannotBeResized()
{
    HomeFixture fixture;
    HOME& home = fixture.home();
    QCOMPARE(home.size(), QSize(813, 571));
    QCOMPARE(home.minimumSize(), QSize(813, 571));
    QCOMPARE(home.maximumSize(), QSize(813, 571));
    home.resize(900, 700);
    QCOMPARE(home.size(), QSize(813, 571));
    QVERIFY(home.windowFlags().testFlag(Qt::FramelessWindowHint));
}

// The window's pixels run from x 0 to 812 and y 0 to 570. The shape is 571 - 5 = 566 rows high, so
// its last row is 565 and rows 566 to 570 are cut.
void HomeFormTest::maskCutsCornersAndBottomRows_data()
{
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<bool>("inside");
    QTest::newRow("top-left corner") << QPoint(0, 0) << false;
    QTest::newRow("top-right corner") << QPoint(812, 0) << false;
    // Uses the last row of the shape, not of the window. At y 570 the point would be outside
    // because of the cut rows, even with a square corner.
    QTest::newRow("bottom-left corner of the shape") << QPoint(0, 565) << false;
    QTest::newRow("top edge middle") << QPoint(406, 0) << true;
    QTest::newRow("left edge middle") << QPoint(0, 300) << true;
    // This row and the next pin the lower edge from both sides: 565 must be in and 566 out, so a
    // shape one row too high or too low fails one of them.
    QTest::newRow("last row of the shape") << QPoint(406, 565) << true;
    QTest::newRow("first of the 5 cut rows") << QPoint(406, 566) << false;
    QTest::newRow("last row of the window") << QPoint(406, 570) << false;
    // Limits the rounding from the other side: the corner pixel is cut, but the curve must not
    // reach as far as (8, 8).
    QTest::newRow("inside the corner radius") << QPoint(8, 8) << true;
}

void HomeFormTest::maskCutsCornersAndBottomRows()
{
    QFETCH(QPoint, point);
    QFETCH(bool, inside);
    HomeFixture fixture;
    // A widget without a mask returns an empty region that contains no point, so the rows
    // expecting true also prove that a mask was set.
    QCOMPARE(fixture.home().mask().contains(point), inside);
}

QTEST_MAIN(HomeFormTest)
#include "home_form_test.moc"
