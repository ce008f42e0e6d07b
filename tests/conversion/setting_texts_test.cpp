// Every text of the settings panel shows whole and alone: measured with QFontMetrics in the font it
// is drawn in, against the room the style gives it, and clear of every other widget. ctest runs it
// twice: with the fonts of scripts/setup, and on a desktop without Liberation, whose "Arial" is
// DejaVu Sans (PANEL_FONT_FAMILY names it).
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOption>
#include <QTest>
#include <QTextEdit>

#include "conversion/setting.h"
#include "panel_fixture.h"

class SettingTextsTest : public QObject {
    Q_OBJECT

private slots:
    void captionsAreInTheExpectedFont();
    void everyTextShowsWhole();
    void everyTextStandsAlone();
    void oneUnitBesideEachSpinBox();
};

namespace {

// One text as the panel draws it: where, in panel coordinates, and the room it has there.
struct ShownText {
    const QWidget* widget;
    QString text;
    QRect drawn;  // the text itself
    QRect room;   // what the widget leaves for it
};

QRect inPanel(const QWidget& panel, const QWidget* widget, const QRect& rect)
{
    return QRect(widget->mapTo(&panel, rect.topLeft()), rect.size());
}

// The text at the left of the room, or aligned as a label aligns it.
ShownText placed(const QWidget& panel, const QWidget* widget, const QString& text, const QRect& room,
                 Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter)
{
    const QSize size = QFontMetrics(widget->font()).size(Qt::TextShowMnemonic, text);
    const QRect drawn = QStyle::alignedRect(widget->layoutDirection(), alignment, size, room);
    return {widget, text, inPanel(panel, widget, drawn), inPanel(panel, widget, room)};
}

ShownText labelText(const QWidget& panel, const QLabel* label)
{
    const int margin = label->margin();
    const QRect room = label->contentsRect().adjusted(margin, margin, -margin, -margin);
    return placed(panel, label, label->text(), room, label->alignment());
}

ShownText buttonText(const QWidget& panel, const QAbstractButton* button)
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
    return placed(panel, button, button->text(), room, alignment);
}

// Each item of a list in the field the closed list shows it in; the style keeps a pixel either side.
QList<ShownText> comboTexts(const QWidget& panel, const QComboBox* combo)
{
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.editable = combo->isEditable();
    const QRect field =
        combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
    QList<ShownText> texts;
    for (int i = 0; i < combo->count(); ++i)
        texts << placed(panel, combo, combo->itemText(i), field.adjusted(1, 0, -1, 0));
    return texts;
}

// The widest value a spin box or date field shows, in its line edit less the edit's own margins.
ShownText spinText(const QWidget& panel, const QAbstractSpinBox* spin)
{
    QString widest;
    if (const auto* numbers = qobject_cast<const QSpinBox*>(spin))
        widest = spin->locale().toString(numbers->maximum());
    else if (const auto* dates = qobject_cast<const QDateEdit*>(spin))
        widest = spin->locale().toString(QDate(2008, 12, 28), dates->displayFormat());
    const QLineEdit* edit = spin->findChild<QLineEdit*>();
    const QMargins margins = edit->textMargins();
    const QRect room = edit->geometry().marginsRemoved(margins).adjusted(2, 0, -2, 0);
    return placed(panel, spin, widest, room);
}

bool seen(const QWidget& panel, const QWidget* widget)
{
    return widget->isVisible() && (widget->parentWidget() == &panel || seen(panel, widget->parentWidget()));
}

// Whether a group cuts the text off wholly: the form leaves one caption outside its group.
bool hidden(const QWidget& panel, const ShownText& text)
{
    for (const QWidget* group = text.widget->parentWidget(); group != &panel; group = group->parentWidget()) {
        if (!inPanel(panel, group, group->rect()).intersects(text.drawn))
            return true;
    }
    return false;
}

QList<ShownText> shownTexts(const QWidget& panel)
{
    QList<ShownText> texts;
    const auto shown = [&panel, &texts](const ShownText& text) {
        if (!hidden(panel, text))
            texts << text;
    };
    for (const QWidget* widget : panel.findChildren<QWidget*>()) {
        if (!seen(panel, widget))
            continue;
        if (const auto* label = qobject_cast<const QLabel*>(widget); label && !label->text().isEmpty())
            shown(labelText(panel, label));
        else if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
            shown(buttonText(panel, button));
        else if (const auto* combo = qobject_cast<const QComboBox*>(widget))
            for (const ShownText& item : comboTexts(panel, combo))
                shown(item);
        else if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(widget))
            shown(spinText(panel, spin));
    }
    return texts;
}

// What a widget covers of the panel: a label its text or picture, a field or button all of it. A
// read-only field without text is only the frame behind a colour preview and its button.
QList<QPair<const QWidget*, QRect>> coveredAreas(const QWidget& panel)
{
    QList<QPair<const QWidget*, QRect>> areas;
    for (const QWidget* widget : panel.findChildren<QWidget*>()) {
        const auto* edit = qobject_cast<const QLineEdit*>(widget);
        if (!seen(panel, widget) || (edit && edit->isReadOnly() && edit->text().isEmpty()))
            continue;
        const auto* label = qobject_cast<const QLabel*>(widget);
        if (label && !label->text().isEmpty()) {
            if (const ShownText text = labelText(panel, label); !hidden(panel, text))
                areas << qMakePair(widget, text.drawn);
        } else if (label || qobject_cast<const QAbstractButton*>(widget) || qobject_cast<const QComboBox*>(widget) ||
                   qobject_cast<const QAbstractSpinBox*>(widget) || qobject_cast<const QLineEdit*>(widget) ||
                   qobject_cast<const QTextEdit*>(widget))
            areas << qMakePair(widget, inPanel(panel, widget, widget->rect()));
    }
    return areas;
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

// Whether `inner` is `outer` or lies inside it, as a spin box's own line edit does.
bool within(const QWidget* inner, const QWidget* outer)
{
    for (const QWidget* widget = inner; widget != nullptr; widget = widget->parentWidget()) {
        if (widget == outer)
            return true;
    }
    return false;
}

}  // namespace

void SettingTextsTest::captionsAreInTheExpectedFont()
{
    PanelFixture fixture;
    QVERIFY(fixture.isValid());
    const auto panel = fixture.makePanel();
    const QString expected = qEnvironmentVariable("PANEL_FONT_FAMILY");
    QVERIFY2(!expected.isEmpty(), "ctest names the family the panel's Arial becomes in PANEL_FONT_FAMILY");
    for (const char* name : {"label_title", "label_background_color", "checkBox_ignor_images", "label_5"})
        QCOMPARE(QFontInfo(field<QWidget>(*panel, name)->font()).family(), expected);
}

void SettingTextsTest::everyTextShowsWhole()
{
    PanelFixture fixture;
    QVERIFY(fixture.isValid());
    const auto panel = fixture.makePanel();
    const QList<ShownText> texts = shownTexts(*panel);
    QVERIFY(texts.size() > 40);
    QStringList cut;
    for (const ShownText& text : texts) {
        if (!text.room.contains(text.drawn))
            cut << describe(text) + QString(" in room %1x%2").arg(text.room.width()).arg(text.room.height());
        // No group the text stands in cuts it off either.
        for (const QWidget* group = text.widget->parentWidget(); group != panel.get(); group = group->parentWidget()) {
            if (!inPanel(*panel, group, group->rect()).contains(text.drawn))
                cut << describe(text) + " beyond " + group->objectName();
        }
    }
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join('\n')));
}

void SettingTextsTest::everyTextStandsAlone()
{
    PanelFixture fixture;
    QVERIFY(fixture.isValid());
    const auto panel = fixture.makePanel();
    const QList<QPair<const QWidget*, QRect>> areas = coveredAreas(*panel);
    QStringList overlaps;
    for (const ShownText& text : shownTexts(*panel)) {
        for (const auto& [widget, area] : areas) {
            if (!within(widget, text.widget) && !within(text.widget, widget) && area.intersects(text.drawn))
                overlaps << describe(text) + " under " + widget->objectName();
        }
    }
    QVERIFY2(overlaps.isEmpty(), qPrintable(overlaps.join('\n')));
}

// The form has two "pt" over each spacing box; one shows, right of its box and on its middle.
void SettingTextsTest::oneUnitBesideEachSpinBox()
{
    PanelFixture fixture;
    QVERIFY(fixture.isValid());
    const auto panel = fixture.makePanel();
    const QList<QPair<const char*, const char*>> units = {
        {"spinBox_top", "label_11"},   {"spinBox_bottom", "label_8"},       {"spinBox_left", "label_13"},
        {"spinBox_right", "label_12"}, {"spinBox_line_spacing", "label_6"}, {"spinBox_paragraph", "label_7"}};
    for (const auto& [spinName, unitName] : units) {
        const QRect spin = inPanel(*panel, field<QWidget>(*panel, spinName), field<QWidget>(*panel, spinName)->rect());
        const QLabel* unit = field<QLabel>(*panel, unitName);
        QVERIFY(unit->isVisible());
        const QRect text = labelText(*panel, unit).drawn;
        QVERIFY2(text.left() > spin.right() && text.left() - spin.right() <= 8, unitName);
        QVERIFY2(qAbs(text.center().y() - spin.center().y()) <= 1, unitName);
    }
    QVERIFY(!field<QLabel>(*panel, "label_9")->isVisible());
    QVERIFY(!field<QLabel>(*panel, "label_10")->isVisible());
}

QTEST_MAIN(SettingTextsTest)
#include "setting_texts_test.moc"
