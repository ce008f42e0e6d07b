// The conversion page's construction and teardown, and its saved input list.
#include "conversion/toepub.h"

#include <QDebug>
#include <QDir>
#include <QMovie>
#include <QTableWidget>

#include "common/failure_summary.h"
#include "common/image_button.h"
#include "common/program_files.h"
#include "common/working_folder.h"
#include "conversion/input_folder_file.h"
#include "conversion/input_list_file.h"
#include "conversion/setting.h"
#include "ui_toepub.h"

// The picture folder comes first: it sets the prefix "myimage:" through which the form names its pictures.
ToePub::ToePub(QWidget* parent) : QWidget(parent), imageDir(pictureFolder())
{
    ui = new Ui::ToePubForm;
    ui->setupUi(this);
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowMaximizeButtonHint);

    setting = new Setting(this);
    setting->move(-3, -9);
    // Hidden explicitly, since a child widget would otherwise appear together with the page.
    setting->hide();

    // Where the dialogs start until the user has chosen: the home folder.
    const QString home = QDir::homePath() + "/";
    lastInputFolder = lastOutputFolder = lastCoverFolder = home;
    tempDir = workingFolder();
    // File names are appended to tempDir directly, so it has to end with a slash.
    if (!tempDir.endsWith('/'))
        tempDir += '/';
    inputFolderFile.setFileName(tempDir + ".imput");
    const QString rememberedFolder = readInputFolderFile(inputFolderFile.fileName());
    if (!rememberedFolder.isEmpty()) {
        lastInputFolder = rememberedFolder;
        qDebug() << "path" << lastInputFolder;
    }

    converterProcess = new QProcess;
    converterProcess->setReadChannel(QProcess::StandardOutput);
    // The converter's error output arrives in the same channel as its standard output, so
    // read_rat_slot() gets both.
    converterProcess->setProcessChannelMode(QProcess::MergedChannels);
    connect(converterProcess, &QProcess::readyRead, this, &ToePub::read_rat_slot);
    connect(converterProcess, &QProcess::finished, this, &ToePub::process_finished);
    // A converter that does not start brings no end of its run.
    connect(converterProcess, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        // Other errors are left alone here: a crash, for one, is also followed by finished(),
        // which process_finished() handles.
        if (error == QProcess::FailedToStart)
            converter_not_started(converterProcess->errorString());
    });

    backgroundPixmap = QPixmap(imageDir + "toepub_background.png");
    // Only the top 813 by 600 pixels are the page; the strip below them holds the input-file
    // button's looks.
    ui->label_background->setPixmap(backgroundPixmap.copy(0, 0, 813, 600));
    // Creates the table, so it comes before the connections to fileTable and before
    // load_file_list() fills the rows.
    init_file_table();
    show_add_button(AddLook::Normal);
    // Without tracking, a widget gets move events only while a mouse button is held, and the hover
    // looks would not follow a free pointer.
    for (QWidget* widget : std::initializer_list<QWidget*>{this, ui->label_background, ui->label_build, ui->label_add})
        widget->setMouseTracking(true);
    ui->lineEdit_output->setStyleSheet("QLineEdit{background-color:rgba(0,0,0,0)}");
    // It names documents and books: a name is never markup.
    ui->label_process->setTextFormat(Qt::PlainText);

    connect(setting, &Setting::table_show, this, &ToePub::table_slot);
    connect(fileTable, &QTableWidget::cellDoubleClicked, this, &ToePub::show_file);
    connect(fileTable, &QTableWidget::itemSelectionChanged, this, &ToePub::ctrl_selcet);

    appDir = programFolder();
    coverPath = appDir + "myimage/cover.png";
    showPicture(ui->label_cover, coverPath);
    setting->set.ep.fill(TextSlot{});
    setting->set.dat.fill(TextSlot{});
    setAcceptDrops(true);
    dropsEnabled = true;

    // Fills the panel's values, from which the saved cover and output folder are taken next.
    setting->get_set();
    // A blank saved cover leaves the program's own picture in place, so coverPath is not empty
    // either way.
    if (!setting->values[kCoverSlot].isEmpty()) {
        coverPath = setting->values[kCoverSlot];
        showPicture(ui->label_cover, coverPath);
    }
    ui->lineEdit_output->setText(setting->values[kOutputFolderSlot].isEmpty() ? home
                                                                              : setting->values[kOutputFolderSlot]);
    load_file_list();

    // Measured while the bar still has the width the form gave it; after show_bar(0) that full
    // width would be lost.
    progressFullWidth = ui->label_process_bar->width();
    show_bar(0);
    showPicture(ui->label_process_back, imageDir + "progress_bar_back1.png");
    showPicture(ui->label_process_bar, imageDir + "progress_bar.png");
    showPicture(ui->label_progress, imageDir + "proc.jpg");
    // Comes after load_file_list(), because the looks of convert and merge depend on whether the
    // list has entries.
    show_list_buttons();

    buttonPixmap = QPixmap(imageDir + "button.png");
    ui->label_back->setPixmap(buttonPixmap.copy(135, 10, 120, 100));
    buildButtonImage = imageDir + "build";
    waitMovie = new QMovie(imageDir + "waitting.gif");
    ui->label_wait->setMovie(waitMovie);
    show_wait(false);
}

ToePub::~ToePub()
{
    // The end of a killed run must not reach a page that is going away.
    converterProcess->disconnect(this);
    // Frees only the struct of pointers that setupUi() filled; the widgets themselves are children
    // and go with the page.
    delete ui;
    // Deleting a child takes it out of its parent's list, so the page's own teardown does not
    // delete the table or the panel a second time.
    delete fileTable;
    delete setting;
    converterProcess->kill();
    // Returns true when the killed run ends, and the next call returns false because nothing runs
    // any more. A run that does not end within 30 seconds gives false too and ends the loop.
    while (converterProcess->waitForFinished(30000)) { }
    delete converterProcess;
    delete waitMovie;
}

QString ToePub::outputFolder() const
{
    return ui->lineEdit_output->text();
}

void ToePub::save_file_list()
{
    QStringList paths;
    // Only entries below file_num belong to the list; the arrays have a fixed size, and the rest
    // of them is not saved.
    for (int i = 0; i < file_num; ++i)
        paths << inputPaths[static_cast<size_t>(i)];
    if (!writeInputListFile(tempDir + "file", paths))
        qDebug() << "save_file_list"
                 << "cannot write" << tempDir + "file";
}

void ToePub::load_file_list()
{
    const QStringList paths = readInputListFile(tempDir + "file");
    QStringList unreadable;
    // k walks the saved paths while file_num counts the accepted ones, so an unreadable document
    // leaves no gap: of A, B and C with B unreadable, C becomes entry 1. Loading stops once the
    // list is full.
    for (qsizetype k = 0; k < paths.size() && file_num < kInputCapacity; ++k) {
        if (!append_input(paths[k])) {
            unreadable << paths[k];
            continue;
        }
        // The document just appended is the last entry, at file_num - 1.
        qDebug() << "pc_file[i].size()" << inputFiles[static_cast<size_t>(file_num - 1)].size();
    }
    // One rebuild after the loop shows all the rows, and it runs for an empty list as well.
    setFileTable();
    // Named once: the next save keeps only what was listed.
    if (!unreadable.isEmpty())
        warn_later(
            failureSummary(unreadable, static_cast<int>(paths.size()), "saved document", "could not be read") +
            (unreadable.size() == 1 ? "\n\nThe list goes on without it." : "\n\nThe list goes on without them."));
}
