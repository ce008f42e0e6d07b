// The transfer page: for now the page state and signals the home window uses.
#pragma once

#include <QWidget>

class QProcess;

namespace Ui {
class TransferForm;
}

class Transfer : public QWidget {
    Q_OBJECT

public:
    explicit Transfer(QWidget* parent = nullptr);
    ~Transfer() override;

    // Lists the device's books again.
    void refresh_books();

    bool pageShown = false;        // the page is on screen; set by the home window
    bool pageEntered = false;      // entered from the home view; set by the home window
    bool deviceConnected = false;  // the last connection check found a usable device
    QProcess* pingProcess;         // the connection check; owned, no parent

signals:
    void focus_signal();
    void conncetBreak();
    void conncetOn();

public slots:
    // Checks the device connection.
    void ping_slot();

private:
    Ui::TransferForm* ui;
};
