#include "conversion/toepub.h"

#include <QProcess>

#include "conversion/setting.h"
#include "ui_toepub.h"

ToePub::ToePub(QWidget* parent) : QWidget(parent), converterProcess(new QProcess), ui(new Ui::ToePubForm)
{
    ui->setupUi(this);
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowMaximizeButtonHint);
    setting = new Setting(this);
    setting->move(-3, -9);
    setting->hide();
    setting->get_set();
}

ToePub::~ToePub()
{
    delete ui;
    delete setting;
    converterProcess->kill();
    converterProcess->waitForFinished(30000);
    delete converterProcess;
}
