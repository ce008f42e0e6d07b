// The picture-button hit test and the press, move and release protocol on real labels.
#include <QImage>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

#include "common/image_button.h"

// Covers the parts of a picture button in turn: the hit test, the press, the release, the choice
// of look and its display on a label. The labels are never shown and no mouse events are sent;
// points and flags go straight to the functions.
class ImageButtonTest : public QObject {
    Q_OBJECT

private slots:
    void enterLabel_data();
    void enterLabel();
    void pressMarksOnlyOnTheLabel();
    void releaseRunsOnlyAfterPressOnTheLabel_data();
    void releaseRunsOnlyAfterPressOnTheLabel();
    void buttonLookFollowsPointerAndPress_data();
    void buttonLookFollowsPointerAndPress();
    void showButtonLookSetsPictureAndMargin();
};

// A label at (10, 20), 30×40 in its parent.
void ImageButtonTest::enterLabel_data()
{
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<bool>("on");
    QTest::newRow("top-left corner") << QPoint(10, 20) << true;
    QTest::newRow("inside") << QPoint(25, 40) << true;
    QTest::newRow("last column") << QPoint(39, 40) << true;
    // The label covers x 10 to 39 and y 20 to 59, yet the hit test also takes the sums 10 + 30 =
    // 40 and 20 + 40 = 60. The rows at 41 and 61 fix where this extra pixel ends.
    QTest::newRow("one past the right edge") << QPoint(40, 40) << true;
    QTest::newRow("two past the right edge") << QPoint(41, 40) << false;
    QTest::newRow("one past the bottom edge") << QPoint(25, 60) << true;
    QTest::newRow("two past the bottom edge") << QPoint(25, 61) << false;
    QTest::newRow("bottom-right plus one") << QPoint(40, 60) << true;
    QTest::newRow("left of the left edge") << QPoint(9, 40) << false;
    QTest::newRow("above the top edge") << QPoint(25, 19) << false;
    // Points are in the parent's coordinates, so (0, 0) lies outside a label placed at (10, 20).
    QTest::newRow("label-local origin is not the label") << QPoint(0, 0) << false;
}

void ImageButtonTest::enterLabel()
{
    QFETCH(QPoint, point);
    QFETCH(bool, on);
    QWidget parent;
    QLabel label(&parent);
    label.setGeometry(10, 20, 30, 40);
    // The leading :: is needed, as the test slot of the same name hides the free function.
    QCOMPARE(::enterLabel(point, &label), on);
}

void ImageButtonTest::pressMarksOnlyOnTheLabel()
{
    QWidget parent;
    QLabel label(&parent);
    label.setGeometry(10, 20, 30, 40);
    bool pressed = false;

    // A miss must leave both the flag and the margin untouched, so it is tried before the hit that
    // changes them.
    QVERIFY(!pressImageButton(QPoint(5, 5), &label, pressed, 10));
    QVERIFY(!pressed);
    QCOMPARE(label.margin(), 0);

    // The outermost corner that still counts as on the label, so the press shares the edge rule of
    // the hit test.
    QVERIFY(pressImageButton(QPoint(40, 60), &label, pressed, 10));
    QVERIFY(pressed);
    QCOMPARE(label.margin(), 10);
}

void ImageButtonTest::releaseRunsOnlyAfterPressOnTheLabel_data()
{
    QTest::addColumn<bool>("pressed");
    QTest::addColumn<QPoint>("release");
    QTest::addColumn<bool>("runs");
    QTest::newRow("pressed, released on it") << true << QPoint(20, 30) << true;
    QTest::newRow("pressed, released one past the right edge") << true << QPoint(40, 30) << true;
    QTest::newRow("pressed, released off it") << true << QPoint(60, 30) << false;
    // The pointer alone is not enough: a press begun elsewhere and released here must not run the
    // button.
    QTest::newRow("not pressed, released on it") << false << QPoint(20, 30) << false;
}

void ImageButtonTest::releaseRunsOnlyAfterPressOnTheLabel()
{
    QFETCH(bool, pressed);
    QFETCH(QPoint, release);
    QFETCH(bool, runs);
    QWidget parent;
    QLabel label(&parent);
    label.setGeometry(10, 20, 30, 40);
    QCOMPARE(releasedOnImageButton(release, &label, pressed), runs);
}

void ImageButtonTest::buttonLookFollowsPointerAndPress_data()
{
    QTest::addColumn<bool>("pointerOn");
    QTest::addColumn<bool>("pressed");
    QTest::addColumn<ButtonLook>("look");
    // The pointer decides first and the press matters only on the label, so a held button looks
    // normal once the pointer is dragged off.
    QTest::newRow("on, not pressed") << true << false << ButtonLook::Hover;
    QTest::newRow("on, pressed") << true << true << ButtonLook::Pressed;
    QTest::newRow("off, not pressed") << false << false << ButtonLook::Normal;
    QTest::newRow("off, pressed") << false << true << ButtonLook::Normal;
}

void ImageButtonTest::buttonLookFollowsPointerAndPress()
{
    QFETCH(bool, pointerOn);
    QFETCH(bool, pressed);
    QFETCH(ButtonLook, look);
    QCOMPARE(buttonLook(pointerOn, pressed), look);
}

void ImageButtonTest::showButtonLookSetsPictureAndMargin()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // The two pictures differ in size, 4×4 and 6×6, so the size of the label's pixmap tells which
    // one is shown.
    QImage normal(4, 4, QImage::Format_RGB32);
    normal.fill(Qt::red);
    QVERIFY(normal.save(folder.filePath("b.png")));
    QImage hover(6, 6, QImage::Format_RGB32);
    hover.fill(Qt::blue);
    QVERIFY(hover.save(folder.filePath("b_move.png")));
    // The last three numbers are the margins for the normal, hover and pressed looks, as the
    // checks below confirm.
    const ImageButtonStyle style{folder.filePath("b.png"), folder.filePath("b_move.png"), 0, -1, 1};
    QLabel label;

    showButtonLook(&label, ButtonLook::Hover, style);
    QCOMPARE(label.pixmap().size(), QSize(6, 6));
    QCOMPARE(label.margin(), -1);

    // Pressed keeps the hover picture and changes only the margin, from -1 to 1.
    showButtonLook(&label, ButtonLook::Pressed, style);
    QCOMPARE(label.pixmap().size(), QSize(6, 6));
    QCOMPARE(label.margin(), 1);

    // Going back to normal has to undo both the picture and the margin left by the earlier looks.
    showButtonLook(&label, ButtonLook::Normal, style);
    QCOMPARE(label.pixmap().size(), QSize(4, 4));
    QCOMPARE(label.margin(), 0);

    // A missing hover picture leaves the label empty while hovered.
    const ImageButtonStyle missing{style.normalPicture, folder.filePath("none_move.png"), 0, -1, 1};
    // The label still holds the 4×4 picture here, so a null pixmap proves it was cleared and not
    // merely left alone.
    showButtonLook(&label, ButtonLook::Hover, missing);
    QVERIFY(label.pixmap().isNull());
}

// Labels and pixmaps need an application object, which the main function made by this macro
// creates before the tests run.
QTEST_MAIN(ImageButtonTest)
#include "image_button_test.moc"
