// The transfer page's construction and teardown.
#include "transfer/transfer.h"

#include <QCheckBox>
#include <QDebug>
#include <QMessageBox>
#include <QMovie>
#include <QProcess>
#include <QTimer>

#include "common/image_button.h"
#include "common/program_files.h"
#include "common/working_folder.h"
#include "transfer/label_movie.h"
#include "transfer/transfer_thread.h"
#include "ui_transfer.h"

namespace {

// How long a run asked to end has to remove what it half copied before it is killed.
constexpr int kStopWaitMs = 5000;

}  // namespace

// The picture folder comes first: it sets the prefix "myimage:" through which the form names its pictures.
Transfer::Transfer(QWidget* parent) : QWidget(parent), imageDir(pictureFolder()), ui(new Ui::TransferForm)
{
    ui->setupUi(this);
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowMaximizeButtonHint);
    connect(ui->tableWidget_epub, &QTableWidget::cellChanged, this, &Transfer::changecombox_epub);
    connect(ui->tableWidget_pdf, &QTableWidget::cellChanged, this, &Transfer::changecombox_pdf);
    connect(ui->tableWidget_pc, &QTableWidget::cellChanged, this, &Transfer::changecombox_pc);

    pingTimer = new QTimer;
    connect(pingTimer, &QTimer::timeout, this, &Transfer::ping_slot);
    connect(ui->tableWidget_pc, &QTableWidget::cellDoubleClicked, this, &Transfer::show_file);
    pingTimer->start(5000);
    ui->tableWidget_pdf->hide();
    init_tables();

    appDir = programFolder();
    tempDir = workingFolder();
    if (!tempDir.endsWith('/'))
        tempDir += '/';
    limadFile.setFileName(tempDir + ".limad");
    path = readRememberedFolders(limadFile);
    qDebug() << "path.getPcFile" << path.getPcFile;
    qDebug() << "path.iosToPcSave" << path.iosToPcSave;

    showPicture(ui->label_epub, imageDir + "epub_enable.png");
    showPicture(ui->label_pdf, imageDir + "pdf_disable.png");
    showPicture(ui->label_pc, imageDir + "pc.png");
    showPicture(ui->label_ipad, imageDir + "ipad.png");
    showPicture(ui->label_ratBg, imageDir + "ratBg.png");
    ui->label_epub->hide();
    ui->label_pdf->hide();
    init_button_images();
    setAcceptDrops(true);

    pingProcess = new QProcess;
    connect(pingProcess, &QProcess::readyReadStandardOutput, this, &Transfer::read_ping);
    // A check that cannot start prints nothing and so changes nothing; only the reason is kept.
    connect(pingProcess, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            qDebug() << "ping" << pingProcess->errorString();
    });
    pageShown = false;

    deviceProcess = new QProcess;
    deviceProcess->setReadChannel(QProcess::StandardOutput);
    deviceProcess->setProcessChannelMode(QProcess::MergedChannels);
    connect(deviceProcess, &QProcess::finished, this, &Transfer::process_finished);
    connect(deviceProcess, &QProcess::readyReadStandardOutput, this, &Transfer::readRat);

    listThread = new TransferThread;
    connect(listThread, &TransferThread::all_ok, this, &Transfer::read_file);

    showPicture(ui->label_ios_to_pc, imageDir + "transfer_ios_to_pc_false.png");
    showPicture(ui->label_pc_to_ios, imageDir + "transfer_pc_ios_false.png");

    // Each animation plays only while its label is on screen: hiding the label stops it.
    waitMovie = new QMovie(imageDir + "wait.gif");
    loadMovie = new QMovie(imageDir + "load.gif");
    new LabelMovie(ui->label_load, loadMovie);
    new LabelMovie(ui->label_wait, waitMovie);
    ui->label_wait->hide();
    ui->label_cancel->resize(0, 0);
    ui->label_load->hide();
    ui->widget_rat->hide();
    // The progress text holds names, which must show as they stand, never as markup.
    ui->label_rat->setTextFormat(Qt::PlainText);
    ratBarFullWidth = ui->label_ratBar->width();
    progressTimer = new QTimer(this);
    progressTimer->setSingleShot(true);
    connect(progressTimer, &QTimer::timeout, this, &Transfer::show_progress);
    stopTimer = new QTimer(this);
    stopTimer->setSingleShot(true);
    stopTimer->setInterval(kStopWaitMs);
    connect(stopTimer, &QTimer::timeout, deviceProcess, &QProcess::kill);
    for (QLabel* button : picture_buttons())
        button->installEventFilter(this);

    notFoundBox =
        new QMessageBox(QMessageBox::Warning, "warn", "Device is not found. Please connect it to PC.", QMessageBox::Ok);
    notFoundBox->setTextFormat(Qt::PlainText);
    notFoundBox->setModal(true);
    dontRemindBox = new QCheckBox("Don't remind me", notFoundBox);
    notFoundBox->addButton(dontRemindBox, QMessageBox::ActionRole);
    dontRemindBox->move(200, 60);
    // A box button closes the box when clicked; ticking this one must not.
    dontRemindBox->blockSignals(true);
}

Transfer::~Transfer()
{
    delete notFoundBox;
    // The last output of a check must not reach a page that is going away, and a batch cut off
    // here starts no further run. A copy or deletion is asked to end first, so that bookferry can
    // remove what it has half copied.
    pingProcess->disconnect(this);
    pingProcess->kill();
    deviceProcess->disconnect(this);
    deviceProcess->terminate();
    // A running list command runs to its end; its bookferry must not outlive the thread.
    listThread->cancel = true;
    listThread->wait();
    pingProcess->waitForFinished(30000);
    if (!deviceProcess->waitForFinished(kStopWaitMs))
        deviceProcess->kill();
    deviceProcess->waitForFinished(30000);
    delete pingProcess;
    delete deviceProcess;
    delete pingTimer;
    delete listThread;
    delete waitMovie;
    delete loadMovie;
    delete ui;
}

void Transfer::showEvent(QShowEvent* event)
{
    // The home window adopts the page after building it: its window is known once it shows.
    window()->installEventFilter(this);
    QWidget::showEvent(event);
}

bool Transfer::eventFilter(QObject* watched, QEvent* event)
{
    // The window is going: the run under way is asked to end, and no further one starts; the
    // destructor gives it a while.
    if (watched == window() && event->type() == QEvent::Close) {
        deviceProcess->disconnect(this);
        deviceProcess->terminate();
    }
    // A label that swallows moves, or a dialog that takes them all, leaves the page no move off
    // a button: the button's leave is all there is.
    if (event->type() == QEvent::Leave && picture_buttons().contains(watched))
        show_buttons_at_rest();
    return QWidget::eventFilter(watched, event);
}

void Transfer::open_warning(const QString& objectName, const QString& text)
{
    auto* box = new QMessageBox(QMessageBox::Warning, "warn", text, QMessageBox::Ok, this);
    box->setObjectName(objectName);
    // Names in it show as they stand, never as markup.
    box->setTextFormat(Qt::PlainText);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}
