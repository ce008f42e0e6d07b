// Picture labels that behave as buttons: the hit test and the press, move and release protocol.
#pragma once

#include <QPoint>
#include <QString>

class QLabel;

// Whether `pp`, in the coordinates of the label's parent, lies on `lab`; the column right of the
// label and the row below it count as on it.
bool enterLabel(QPoint pp, const QLabel* lab);

// Marks a press on `label` at `pp`: sets `pressed` and the pressed margin; false when not on it.
bool pressImageButton(QPoint pp, QLabel* label, bool& pressed, int pressedMargin);

// Whether a release at `pp` runs the action of `label`: only after a press begun on it.
bool releasedOnImageButton(QPoint pp, const QLabel* label, bool pressed);

// How a picture button looks for the pointer at one place.
enum class ButtonLook { Normal, Hover, Pressed };

// The look for a pointer on the button or not, with or without a press begun on it.
ButtonLook buttonLook(bool pointerOn, bool pressed);

// One button's pictures and the margins of its looks; a larger margin shows it pushed in.
struct ImageButtonStyle {
    QString normalPicture;
    QString hoverPicture;
    int normalMargin = 0;
    int hoverMargin = 0;
    int pressedMargin = 0;
};

// Shows the look: the hover or normal picture with its margin, or only the pressed margin.
void showButtonLook(QLabel* label, ButtonLook look, const ImageButtonStyle& style);

// Shows a picture file on a label; a missing file leaves the label empty.
void showPicture(QLabel* label, const QString& file);
