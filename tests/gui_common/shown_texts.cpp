#include "shown_texts.h"

#include <QAbstractItemDelegate>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOption>
#include <QTableView>
#include <QTextEdit>

namespace {

// What a widget covers of the root: a label its text or picture, a field or button all of it.
struct Area {
    const QWidget* widget;
    QRect rect;
    bool background;  // a label without text or a field without it: a text above it stands on it
};

QRect marginsRemoved(const QLabel* label)
{
    const int margin = label->margin();
    return label->contentsRect().adjusted(margin, margin, -margin, -margin);
}

// The text at the left of the room, or aligned as a label aligns it.
ShownText placed(const QWidget& root, const QWidget* widget, const QString& text, const QRect& room,
                 Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter)
{
    const QSize size = QFontMetrics(widget->font()).size(Qt::TextShowMnemonic, text);
    const QRect drawn = QStyle::alignedRect(widget->layoutDirection(), alignment, size, room);
    return {widget, text, inRoot(root, widget, drawn), inRoot(root, widget, room)};
}

ShownText buttonText(const QWidget& root, const QAbstractButton* button)
{
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    QStyle::SubElement contents = QStyle::SE_PushButtonContents;
    if (qobject_cast<const QCheckBox*>(button))
        contents = QStyle::SE_CheckBoxContents;
    else if (qobject_cast<const QRadioButton*>(button))
        contents = QStyle::SE_RadioButtonContents;
    const QRect room = button->style()->subElementRect(contents, &option, button);
    const Qt::Alignment alignment =
        qobject_cast<const QPushButton*>(button) ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter;
    return placed(root, button, button->text(), room, alignment);
}

// Each item of a list in the field the closed list shows it in; the style keeps a pixel either side.
QList<ShownText> comboTexts(const QWidget& root, const QComboBox* combo)
{
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.editable = combo->isEditable();
    const QRect field =
        combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
    QList<ShownText> texts;
    for (int i = 0; i < combo->count(); ++i)
        texts << placed(root, combo, combo->itemText(i), field.adjusted(1, 0, -1, 0));
    return texts;
}

// The widest value a spin box or date field shows, in its line edit less the edit's own margins.
ShownText spinText(const QWidget& root, const QAbstractSpinBox* spin)
{
    QString widest;
    if (const auto* numbers = qobject_cast<const QSpinBox*>(spin))
        widest = spin->locale().toString(numbers->maximum());
    else if (const auto* dates = qobject_cast<const QDateEdit*>(spin))
        widest = spin->locale().toString(QDate(2008, 12, 28), dates->displayFormat());
    const QLineEdit* edit = spin->findChild<QLineEdit*>();
    const QMargins margins = edit->textMargins();
    const QRect room = edit->geometry().marginsRemoved(margins).adjusted(2, 0, -2, 0);
    return placed(root, spin, widest, room);
}

// Shown in the root when the root is: a widget without width or height shows nothing.
bool seen(const QWidget& root, const QWidget* widget)
{
    return widget->isVisibleTo(&root) && !widget->rect().isEmpty();
}

// Whether its own widget or a group cuts the text off wholly.
bool hidden(const QWidget& root, const ShownText& text)
{
    for (const QWidget* group = text.widget; group != &root; group = group->parentWidget()) {
        if (!inRoot(root, group, group->rect()).intersects(text.drawn))
            return true;
    }
    return false;
}

// What a label's picture covers: all of the label when it is scaled, else the picture where the
// label aligns it.
QRect pictureArea(const QWidget& root, const QLabel* label)
{
    const QRect contents = marginsRemoved(label);
    if (label->hasScaledContents() || label->pixmap().isNull())
        return inRoot(root, label, contents);
    const QSize size = label->pixmap().deviceIndependentSize().toSize();
    return inRoot(root, label, QStyle::alignedRect(label->layoutDirection(), label->alignment(), size, contents));
}

// A read-only field without text is only the frame behind a colour preview and its button.
QList<Area> coveredAreas(const QWidget& root)
{
    QList<Area> areas;
    for (const QWidget* widget : root.findChildren<QWidget*>()) {
        const auto* edit = qobject_cast<const QLineEdit*>(widget);
        if (!seen(root, widget) || (edit && edit->isReadOnly() && edit->text().isEmpty()))
            continue;
        const auto* label = qobject_cast<const QLabel*>(widget);
        if (label && !label->text().isEmpty()) {
            if (const ShownText text = labelText(root, label); !hidden(root, text))
                areas << Area{widget, text.drawn, false};
        } else if (label) {
            areas << Area{widget, pictureArea(root, label), true};
        } else if (edit) {
            areas << Area{widget, inRoot(root, widget, widget->rect()), edit->text().isEmpty()};
        } else if (qobject_cast<const QAbstractButton*>(widget) || qobject_cast<const QComboBox*>(widget) ||
                   qobject_cast<const QAbstractSpinBox*>(widget) || qobject_cast<const QTextEdit*>(widget)) {
            areas << Area{widget, inRoot(root, widget, widget->rect()), false};
        }
    }
    return areas;
}

// Whether `inner` is `outer` or lies inside it, as a spin box's own line edit does.
bool within(const QWidget* inner, const QWidget* outer)
{
    for (const QWidget* widget = inner; widget != nullptr; widget = widget->parentWidget()) {
        if (widget == outer)
            return true;
    }
    return false;
}

// Whether `lower` is drawn under `upper`: of the two children of their nearest common ancestor that
// hold them, the earlier is drawn first.
bool stackedUnder(const QWidget* lower, const QWidget* upper)
{
    for (const QWidget* holder = lower; holder->parentWidget() != nullptr; holder = holder->parentWidget()) {
        const QWidget* parent = holder->parentWidget();
        for (const QWidget* other = upper; other != nullptr; other = other->parentWidget()) {
            if (other->parentWidget() == parent)
                return parent->children().indexOf(holder) < parent->children().indexOf(other);
        }
    }
    return false;
}

}  // namespace

QRect inRoot(const QWidget& root, const QWidget* widget, const QRect& rect)
{
    return QRect(widget->mapTo(&root, rect.topLeft()), rect.size());
}

ShownText labelText(const QWidget& root, const QLabel* label)
{
    return placed(root, label, label->text(), marginsRemoved(label), label->alignment());
}

QList<ShownText> shownTexts(const QWidget& root)
{
    QList<ShownText> texts;
    const auto shown = [&root, &texts](const ShownText& text) {
        if (!hidden(root, text))
            texts << text;
    };
    for (const QWidget* widget : root.findChildren<QWidget*>()) {
        if (!seen(root, widget))
            continue;
        if (const auto* label = qobject_cast<const QLabel*>(widget); label && !label->text().isEmpty())
            shown(labelText(root, label));
        else if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
            shown(buttonText(root, button));
        else if (const auto* combo = qobject_cast<const QComboBox*>(widget))
            for (const ShownText& item : comboTexts(root, combo))
                shown(item);
        else if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(widget))
            shown(spinText(root, spin));
    }
    return texts;
}

QStringList cutTexts(const QWidget& root)
{
    QStringList cut;
    for (const ShownText& text : shownTexts(root)) {
        if (!text.room.contains(text.drawn))
            cut << describe(text) + QString(" in room %1x%2").arg(text.room.width()).arg(text.room.height());
        for (const QWidget* group = text.widget->parentWidget(); group != &root; group = group->parentWidget()) {
            if (!inRoot(root, group, group->rect()).contains(text.drawn))
                cut << describe(text) + " beyond " + group->objectName();
        }
    }
    return cut;
}

QStringList coveredTexts(const QWidget& root)
{
    const QList<Area> areas = coveredAreas(root);
    QStringList covered;
    for (const ShownText& text : shownTexts(root)) {
        for (const Area& area : areas) {
            if (within(area.widget, text.widget) || within(text.widget, area.widget) ||
                !area.rect.intersects(text.drawn))
                continue;
            if (!(area.background && stackedUnder(area.widget, text.widget)))
                covered << describe(text) + " under " + area.widget->objectName();
        }
    }
    return covered;
}

QString describe(const ShownText& text)
{
    return QString("%1 \"%2\" at %3,%4 %5x%6")
        .arg(text.widget->objectName(), text.text)
        .arg(text.drawn.x())
        .arg(text.drawn.y())
        .arg(text.drawn.width())
        .arg(text.drawn.height());
}

int neededRowHeight(const QTableView& table, int row)
{
    QStyleOptionViewItem option;
    option.initFrom(&table);
    option.widget = &table;
    int needed = 0;
    for (int column = 0; column < table.model()->columnCount(); ++column)
        needed = qMax(needed, table.itemDelegate()->sizeHint(option, table.model()->index(row, column)).height());
    return needed;
}
