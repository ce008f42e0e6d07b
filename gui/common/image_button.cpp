/*
 * Lets picture labels act as buttons: the caller passes in pointer positions, keeps the pressed
 * flag itself, and gets back hits and the look to show. A press sets that flag and a release tests
 * it. Nothing here clears it, so the caller must.
 */
#include "common/image_button.h"

#include <QLabel>
#include <QPixmap>

bool enterLabel(QPoint pp, const QLabel* lab)
{
    const QRect area = lab->geometry();
    // A label at x 10 and 20 wide takes x from 10 to 30, one column more than QRect::contains()
    // would.
    return pp.x() >= area.x() && pp.x() <= area.x() + area.width() && pp.y() >= area.y() &&
           pp.y() <= area.y() + area.height();
}

bool pressImageButton(QPoint pp, QLabel* label, bool& pressed, int pressedMargin)
{
    if (!enterLabel(pp, label))
        return false;
    pressed = true;
    label->setMargin(pressedMargin);
    return true;
}

bool releasedOnImageButton(QPoint pp, const QLabel* label, bool pressed)
{
    return pressed && enterLabel(pp, label);
}

ButtonLook buttonLook(bool pointerOn, bool pressed)
{
    if (!pointerOn)
        return ButtonLook::Normal;
    return pressed ? ButtonLook::Pressed : ButtonLook::Hover;
}

void showButtonLook(QLabel* label, ButtonLook look, const ImageButtonStyle& style)
{
    switch (look) {
    case ButtonLook::Hover:
        showPicture(label, style.hoverPicture);
        label->setMargin(style.hoverMargin);
        break;
    case ButtonLook::Pressed:
        // The picture is left alone, so whichever one the label had stays on.
        label->setMargin(style.pressedMargin);
        break;
    case ButtonLook::Normal:
        showPicture(label, style.normalPicture);
        label->setMargin(style.normalMargin);
        break;
    }
}

void showPicture(QLabel* label, const QString& file)
{
    label->setPixmap(QPixmap(file));
}
