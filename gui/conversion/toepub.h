// The conversion page: for now the page state and signal the home window uses.
#pragma once

#include <QWidget>

class QProcess;

namespace Ui {
class ToePubForm;
}

class ToePub : public QWidget {
    Q_OBJECT

public:
    explicit ToePub(QWidget* parent = nullptr);
    ~ToePub() override;

    QProcess* converterProcess;    // runs the converter; owned, no parent
    bool cancelRequested = false;  // the running conversion was cancelled

signals:
    void transfer_show();

private:
    Ui::ToePubForm* ui;
};
