#include "conversion/toepub.h"

#include <QProcess>

#include "ui_toepub.h"

ToePub::ToePub(QWidget* parent) : QWidget(parent), converterProcess(new QProcess), ui(new Ui::ToePubForm)
{
    ui->setupUi(this);
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowMaximizeButtonHint);
}

ToePub::~ToePub()
{
    delete ui;
    converterProcess->kill();
    converterProcess->waitForFinished(30000);
    delete converterProcess;
}
