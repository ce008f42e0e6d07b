// An animation that plays only while its label is on screen: a running movie wakes the program
// for every frame, seen or not.
#pragma once

#include <QObject>
#include <QPointer>

class QLabel;
class QMovie;

class LabelMovie : public QObject {
    Q_OBJECT

public:
    // Shows the movie in the label and plays it whenever the label is shown. The watcher belongs
    // to the label; the movie stays its owner's.
    LabelMovie(QLabel* label, QMovie* shown);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QMovie> movie;  // may go before the label
};
