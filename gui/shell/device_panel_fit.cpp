// The device panel set in whatever fonts this desktop gives: the form's captions are a few pixels
// short of their lines, and its name, value and legend fields are narrower than a large device's
// values. The fields grow into the free room around them.
#include "shell/home.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QLayout>
#include <QtMath>

#include "common/font_fit.h"
#include "ui_home.h"

namespace {

// Between a caption and its value, and between a legend column and the next colour key.
constexpr int kGap = 6;

int lineHeight(const QFont& font)
{
    return qCeil(QFontMetricsF(font).height());
}

// A column of labels with a line each, in a layout: the lines and the spacing between them.
int linesHeight(const QLayout* column)
{
    int height = column->spacing() * (column->count() - 1);
    for (int i = 0; i < column->count(); ++i)
        height += lineHeight(column->itemAt(i)->widget()->font());
    return height;
}

// At least as high as a line of its font, about the same middle.
void heightenToLine(QLabel* label)
{
    const int height = lineHeight(label->font());
    if (height > label->height())
        label->setGeometry(label->x(), label->y() - (height - label->height()) / 2, label->width(), height);
}

// At least as wide as its text, keeping its place.
void widenToText(QLabel* label)
{
    label->resize(qMax(label->width(), label->fontMetrics().horizontalAdvance(label->text())), label->height());
}

}  // namespace

void HOME::fit_device_panel()
{
    const QRect picture = ui->label_iphone->geometry();
    const QRect bar = ui->label_bar->geometry();

    // The name centred under the picture, as wide as the bar lets it be on both sides.
    QLabel* name = ui->label_Brix;
    const int centre = picture.center().x();
    const int half = qMin(centre - bar.left(), bar.right() - centre);
    name->setGeometry(centre - half, qMax(name->y(), picture.bottom() + 1), 2 * half + 1,
                      qMax(name->height(), lineHeight(name->font())));
    name->setAlignment(Qt::AlignCenter);

    // The captions keep the form's size unless their lines are higher than the rows are apart, as
    // URW's fonts make them; the values start right of the widest caption and reach the bar's end.
    const QList<QLabel*> captions{ui->label_2, ui->label_3, ui->label_4, ui->label_5, ui->label_6};
    int rowsApart = captions[1]->y() - captions[0]->y();
    for (int row = 1; row + 1 < captions.size(); ++row)
        rowsApart = qMin(rowsApart, captions[row + 1]->y() - captions[row]->y());
    const QFont captionFont = largestFittingFont(
        captions.first()->font(), [rowsApart](const QFont& font) { return lineHeight(font) <= rowsApart; });
    int valuesX = ui->label_type->x();
    for (QLabel* caption : captions) {
        caption->setFont(captionFont);
        widenToText(caption);
        heightenToLine(caption);
        valuesX = qMax(valuesX, caption->x() + caption->width() + kGap);
    }
    for (QLabel* value : {ui->label_type, ui->label_capacity, ui->label_version, ui->label_serial, ui->label_format}) {
        value->setGeometry(valuesX, value->y(), bar.right() + 1 - valuesX, value->height());
        heightenToLine(value);
    }

    // Each legend column as high as its two lines, growing up towards the bar and away from the
    // tiles, and reaching as far as the colour key of the next column; the keys stand at the left of
    // their cells.
    ui->layoutWidget4->layout()->activate();
    const QPair<QWidget*, QLabel*> columns[] = {{ui->layoutWidget3, ui->label_book_color},
                                                {ui->layoutWidget, ui->label_other_color},
                                                {ui->layoutWidget1, ui->label_Available_space_color},
                                                {ui->layoutWidget2, nullptr}};
    for (const auto& [column, nextKey] : columns) {
        const int width = nextKey ? ui->layoutWidget4->x() + nextKey->x() - kGap - column->x() : 0;
        const int height = linesHeight(column->layout());
        const int bottom = column->y() + column->height();
        column->setGeometry(column->x(), qMin(column->y(), bottom - height), qMax(column->width(), width),
                            qMax(column->height(), height));
    }
}
