// The panel's texts whole and apart in whatever fonts this desktop gives: the form's sizes are
// Arial's, a pixel or more short of them in places, and wider fonts cut its captions off. So the
// captions take the width their texts need and what stands right of them moves along.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLayout>

#include "conversion/setting.h"
#include "ui_setting.h"

namespace {

// Between a caption and the field right of it.
constexpr int kGap = 4;

// At least as wide as the widget's own size hint, keeping its place.
void widenToHint(QWidget* widget)
{
    widget->resize(qMax(widget->width(), widget->sizeHint().width()), widget->height());
}

// At least as high as its text, about the same middle, but never above the top of its group.
void heightenToHint(QWidget* widget)
{
    const int height = widget->sizeHint().height();
    if (height > widget->height())
        widget->setGeometry(widget->x(), qMax(0, widget->y() - (height - widget->height()) / 2), widget->width(),
                            height);
}

// The x in `widget`'s parent that lies `gap` pixels right of `left`.
int rightOf(const QWidget* left, const QWidget* widget, int gap)
{
    const QPoint edge = left->mapTo(widget->window(), QPoint(left->width(), 0));
    return widget->parentWidget()->mapFrom(widget->window(), edge).x() + gap;
}

// Moves the widgets right, together, until the first lies `kGap` right of `caption`.
void keepRightOf(const QWidget* caption, const QList<QWidget*>& widgets)
{
    const int shift = rightOf(caption, widgets.first(), kGap) - widgets.first()->x();
    if (shift <= 0)
        return;
    for (QWidget* widget : widgets)
        widget->move(widget->x() + shift, widget->y());
}

// The unit right of its spin box, on the same middle.
void placeUnit(QLabel* unit, const QWidget* spinBox)
{
    const QSize size = unit->sizeHint();
    const QPoint middle = unit->parentWidget()->mapFrom(
        spinBox->window(), spinBox->mapTo(spinBox->window(), QPoint(0, spinBox->height() / 2)));
    unit->setGeometry(rightOf(spinBox, unit, kGap), middle.y() - size.height() / 2, size.width(), size.height());
}

// A group as large as the widgets it holds, so that it cuts none of them off.
void holdChildren(QWidget* group)
{
    const QRect held = group->childrenRect();
    group->resize(qMax(group->width(), held.right() + 1), qMax(group->height(), held.bottom() + 1));
}

}  // namespace

void Setting::fit_texts()
{
    // Captions placed on their own; those in layouts get their width from the layout.
    for (QWidget* caption : findChildren<QWidget*>()) {
        const auto* label = qobject_cast<QLabel*>(caption);
        const bool captioned =
            (label != nullptr && !label->text().isEmpty()) || qobject_cast<QCheckBox*>(caption) != nullptr;
        if (captioned && caption->parentWidget()->layout() == nullptr) {
            widenToHint(caption);
            heightenToHint(caption);
        }
    }
    for (QWidget* holder : {ui->layoutWidget, ui->layoutWidget1, ui->layoutWidget2, ui->layoutWidget3,
                            ui->layoutWidget4, ui->layoutWidget5}) {
        const QSize needed = holder->layout()->sizeHint();
        holder->resize(qMax(holder->width(), needed.width()), qMax(holder->height(), needed.height()));
        // At once, not at the next turn of the event loop: the units go where the spin boxes are.
        holder->layout()->activate();
    }

    keepRightOf(ui->layoutWidget5,
                {ui->lineEdit_customize_back, ui->lineEdit_customize_color, ui->pushButton_customize,
                 ui->lineEdit_background_back, ui->lineEdit_background_color, ui->pushButton_background});
    keepRightOf(ui->label_font, {ui->comboBox_font});
    widenToHint(ui->comboBox_font);
    heightenToHint(ui->comboBox_font);

    // One "pt" beside each spin box; the form draws two over each spacing box.
    placeUnit(ui->label_11, ui->spinBox_top);
    placeUnit(ui->label_8, ui->spinBox_bottom);
    placeUnit(ui->label_13, ui->spinBox_left);
    placeUnit(ui->label_12, ui->spinBox_right);
    placeUnit(ui->label_6, ui->spinBox_line_spacing);
    placeUnit(ui->label_7, ui->spinBox_paragraph);
    ui->label_10->hide();
    ui->label_9->hide();

    for (QWidget* group :
         {ui->widget_color, ui->widget_font, ui->widget_spacing, ui->widget_margin, ui->widget_image, ui->widget})
        holdChildren(group);
}
