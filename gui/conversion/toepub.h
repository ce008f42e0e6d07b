// The conversion page: for now the page state and signal the home window uses, and the settings
// panel it owns.
#pragma once

#include <QWidget>

class QProcess;
class Setting;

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
    Setting* setting;              // the settings panel; owned, a hidden child until opened

signals:
    void transfer_show();

private:
    Ui::ToePubForm* ui;
};
