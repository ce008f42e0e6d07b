// The connect hint set in whatever font its "Arial" becomes on this desktop: the form's labels
// are a few pixels short even for Arial's widths and lines, and far short for wider fonts.
#include "shell/home.h"

#include <QFontMetricsF>
#include <QRegularExpression>
#include <QtMath>

#include "common/font_fit.h"
#include "ui_home.h"

namespace {

// The hint may reach as far right as the title buttons do, in the window's coordinates.
constexpr int kHintRightEdge = 800;
// Between the pieces of the last line, as the form spaces them.
const QString kPieceGap = "  ";

int advance(const QFontMetricsF& metrics, const QString& text)
{
    return qCeil(metrics.horizontalAdvance(text));
}

// The run of blanks left in a line for a page icon, as its left and right end in the line.
QPair<int, int> iconGap(const QFontMetricsF& metrics, const QString& line)
{
    static const QRegularExpression blanks(" {2,}");
    const QRegularExpressionMatch gap = blanks.match(line);
    return {advance(metrics, line.left(gap.capturedStart())), advance(metrics, line.left(gap.capturedEnd()))};
}

// The pieces' texts as they stand in one line.
QString joined(const QList<QLabel*>& pieces)
{
    QStringList texts;
    for (const QLabel* piece : pieces)
        texts << piece->text();
    return texts.join(kPieceGap);
}

// Gives a text label the font, the width and at least the height of a line, about the same middle.
void setLine(QLabel* label, const QFont& font, int x, int width)
{
    const int height = qMax(label->height(), qCeil(QFontMetricsF(font).height()));
    const int middle = label->y() + label->height() / 2;
    label->setFont(font);
    label->setGeometry(x, middle - height / 2, width, height);
}

void centreOverGap(QLabel* icon, const QLabel* line)
{
    const QPair<int, int> gap = iconGap(QFontMetricsF(line->font()), line->text());
    icon->move(line->x() + (gap.first + gap.second) / 2 - icon->width() / 2, icon->y());
}

}  // namespace

void HOME::fit_connect_hint()
{
    QWidget* hint = ui->widget_info;
    hint->resize(kHintRightEdge - hint->x(), hint->height());
    const QList<QLabel*> iconLines{ui->label, ui->label_7};
    const QList<QLabel*> lastLine{ui->label_10, ui->label_9, ui->label_12};

    // The largest size, down from the form's, at which every line ends inside the hint.
    const auto fits = [&](const QFont& font) {
        const QFontMetricsF metrics(font);
        for (const QLabel* line : iconLines) {
            if (line->x() + advance(metrics, line->text()) > hint->width())
                return false;
        }
        return lastLine.first()->x() + advance(metrics, joined(lastLine)) <= hint->width();
    };
    const QFont font = largestFittingFont(ui->label->font(), fits);

    const QFontMetricsF metrics(font);
    for (QLabel* line : iconLines)
        setLine(line, font, line->x(), hint->width() - line->x());
    int x = lastLine.first()->x();
    for (QLabel* piece : lastLine) {
        setLine(piece, font, x, advance(metrics, piece->text()));
        x += advance(metrics, piece->text() + kPieceGap);
    }
    centreOverGap(ui->label_to, ui->label);
    centreOverGap(ui->label_11, ui->label_7);
}
