// The settings panel's construction, look and teardown.
#include "conversion/setting.h"

#include <QLocale>
#include <QPainter>

#include "common/image_button.h"
#include "common/program_files.h"
#include "common/working_folder.h"
#include "ui_setting.h"

Setting::Setting(QWidget* parent) : QWidget(parent), ui(new Ui::SettingForm)
{
    ui->setupUi(this);
    ui->label_font->setEnabled(false);
    ui->comboBox_font->setEnabled(false);
    useOriginalColor = true;
    useOriginalFont = true;

    imageDir = pictureFolder();
    tempDir = workingFolder();
    if (!tempDir.endsWith('/'))
        tempDir += '/';
    backgroundPixmap.load(imageDir + "setting.png");
    showPicture(ui->label_OK, imageDir + "OK.png");
    showPicture(ui->label_cancel, imageDir + "cancel.png");
    setMouseTracking(true);
    init_style();
    backgroundColor = Qt::yellow;
    textColor = Qt::black;
    // What Cancel brings back until the page first opens the panel.
    openedWith = fields();

    // No text codec to set: the 8-bit texts of the tables and of za are UTF-8.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::AnyTerritory));
}

Setting::~Setting()
{
    delete ui;
}

// The fields are transparent so that the panel picture shows through them. Through the palette, not a
// style sheet: in this style a style-sheet background turns the spin boxes' arrows and the date's
// drop-down button into black boxes.
void Setting::init_style()
{
    for (QWidget* field : std::initializer_list<QWidget*>{
             ui->lineEdit_author, ui->lineEdit_title, ui->lineEdit_subject, ui->lineEdit_identifier,
             ui->lineEdit_publisher, ui->lineEdit_customize_back, ui->lineEdit_background_back, ui->dateEdit_date,
             ui->textEdit_description, ui->spinBox_left, ui->spinBox_right, ui->spinBox_top, ui->spinBox_bottom,
             ui->spinBox_line_spacing, ui->spinBox_paragraph}) {
        QPalette palette = field->palette();
        palette.setColor(QPalette::Base, Qt::transparent);
        field->setPalette(palette);
    }

    show_color(ui->lineEdit_customize_color, Qt::black);
    show_color(ui->lineEdit_background_color, Qt::yellow);
    show_color_mode(true);
}

void Setting::show_color(QLineEdit* preview, const QColor& color)
{
    QPalette palette = preview->palette();
    palette.setBrush(QPalette::Base, QBrush(color, Qt::SolidPattern));
    preview->setPalette(palette);
}

// Fitted when first shown: measuring polishes the widgets, and polished before the page stands in
// the home window, they draw their boxes, arrows and frames black or not at all on X11.
void Setting::showEvent(QShowEvent*)
{
    if (textsFitted)
        return;
    textsFitted = true;
    fit_texts();
}

void Setting::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawPixmap(QRect(0, 0, 833, 540), backgroundPixmap, QRect(0, 0, 620, 470));
}
