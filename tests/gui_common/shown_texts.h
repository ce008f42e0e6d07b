// The texts a window shows, measured with QFontMetrics in the font each is drawn in: whether each
// lies whole in the room its widget gives it and in every group around it, and whether another
// widget covers it. Label texts, button captions, the items of closed lists and the widest value of
// spin boxes and date fields are measured; table cells are measured by the height their rows need.
#pragma once

#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>

class QLabel;
class QTableView;
class QWidget;

// One text as it is drawn: where, in the coordinates of the measured widget, and the room it has.
struct ShownText {
    const QWidget* widget;
    QString text;
    QRect drawn;  // the text itself
    QRect room;   // what the widget leaves for it
};

// A rectangle of `widget` in the coordinates of `root`, one of its ancestors.
QRect inRoot(const QWidget& root, const QWidget* widget, const QRect& rect);

// A label's text, aligned as the label aligns it.
ShownText labelText(const QWidget& root, const QLabel* label);

// Every text shown inside `root`. A text that its widget or a group cuts off wholly is not shown:
// the forms leave one caption outside its group, and captions beside boxes too small to show them.
QList<ShownText> shownTexts(const QWidget& root);

// The shown texts that do not lie whole in their room or in each group around them, described.
QStringList cutTexts(const QWidget& root);

// The shown texts that another widget covers, described. A picture covers what it draws; a label
// without text and an empty field stacked under a text are its background.
QStringList coveredTexts(const QWidget& root);

// The widget's name, the text, and where it is drawn.
QString describe(const ShownText& text);

// The height a table row needs to show each of its cells whole, as the table's delegate sizes them.
int neededRowHeight(const QTableView& table, int row);
