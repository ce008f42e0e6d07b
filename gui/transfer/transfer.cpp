#include "transfer/transfer.h"

#include <QProcess>

#include "ui_transfer.h"

Transfer::Transfer(QWidget* parent) : QWidget(parent), pingProcess(new QProcess), ui(new Ui::TransferForm)
{
    ui->setupUi(this);
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowMaximizeButtonHint);
}

Transfer::~Transfer()
{
    delete ui;
    pingProcess->kill();
    pingProcess->waitForFinished(30000);
    delete pingProcess;
}

void Transfer::refresh_books()
{
}

void Transfer::ping_slot()
{
}
