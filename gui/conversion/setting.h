// The conversion settings panel: book information and layout, and the converter's option texts and
// values built from them.
#pragma once

#include <QByteArray>
#include <QColor>
#include <QDate>
#include <QPixmap>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <array>

#include "conversion/setting_tables.h"

class QLineEdit;
class QSpinBox;

namespace Ui {
class SettingForm;
}

class Setting : public QWidget {
    Q_OBJECT

public:
    explicit Setting(QWidget* parent = nullptr);
    ~Setting() override;

    // Rewrites option and value slots 0-18 from the fields, whatever they held.
    void fill_set();
    // fill_set, then writes value slots 0-22 to the settings file za.
    void save_set();
    // Reads za into `values` and applies them to the fields, the colours and the mode slots.
    void get_set();
    // get_set, then shows the panel; Cancel brings back what it holds now.
    void open_panel();

    QColor backgroundColor;                        // sent with -bcolor
    QColor textColor;                              // sent with -tcolor
    std::array<QString, kSavedValueCount> values;  // za's values as last read by get_set
    SettingTables set;
    // Options 0-18 as the converter's arguments, filled with `set.ep` by fill_set: the option and its
    // value as typed, the option alone for a switch, nothing for a switch that is off.
    std::array<QStringList, kOptionCount> optionArguments;
    bool useOriginalColor = true;  // the page then leaves out -tcolor and -bcolor
    bool useOriginalFont = true;   // the page then leaves out -fontsize

signals:
    // The panel was closed with OK or Cancel.
    void table_show();

private slots:
    // Connected by name when the form is built.
    void on_pushButton_background_clicked();
    void on_pushButton_customize_clicked();
    void on_radioButton_customize_clicked(bool checked);
    void on_radioButton_original_clicked(bool checked);
    void on_radioButton_customizeFont_clicked(bool checked);
    void on_radioButton_originalFont_clicked(bool checked);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // What the panel's fields, colours and modes hold.
    struct Fields {
        QStringList texts;  // title, author, subject, identifier, publisher
        QString description;
        QDate date;
        int language = 0;
        QList<int> numbers;  // the spin boxes, in the order of spin_boxes()
        bool ignoreImages = false;
        bool ignoreLinks = false;
        int fontSize = 0;
        bool originalColor = true;
        bool originalFont = true;
        QColor background;
        QColor text;
        QByteArray colorModeSlot;
        QByteArray fontModeSlot;
    };
    Fields fields() const;
    void show_fields(const Fields& shown);
    // The fields of texts and the spin boxes, in the order of the values they show.
    std::array<QLineEdit*, 5> text_fields() const;
    std::array<QSpinBox*, 6> spin_boxes() const;

    // Transparent fields, the colour previews and the colour widgets off.
    void init_style();
    // Every text whole and apart from the others in the fonts of this desktop.
    void fit_texts();
    // The hover pictures of OK and Cancel for a pointer at (x, y) in the panel.
    void update_hover_images(int x, int y);
    // The colour widgets and the flag of the original or custom colours.
    void show_color_mode(bool original);
    // The font-size widgets and the flag of the original or custom font size.
    void show_font_mode(bool original);
    // Shows the colour as the Base brush of the preview, in every colour group.
    static void show_color(QLineEdit* preview, const QColor& color);
    // Applies the values read by get_set, in the order the fields take them.
    void apply_values();
    // Chooses the language item with this text, added to the list when it lacks one.
    void choose_language(const QString& language);
    // What OK saves beside the fields: the cover and the output folder last read, unless newer
    // ones were stored.
    void keep_saved_paths();

    Ui::SettingForm* ui;  // owned
    QPixmap backgroundPixmap;
    bool okPressed = false;      // a press began on label_OK
    bool cancelPressed = false;  // a press began on label_cancel
    bool textsFitted = false;    // fit_texts has run
    QString tempDir;             // the working folder, with "/": za lies here
    QString imageDir;            // the picture folder, with "/"
    Fields openedWith;           // what the panel held when it was last opened, for Cancel
};
