/*
 * Starts and stops a movie as its label is shown and hidden, through an event filter on the label.
 */
#include "transfer/label_movie.h"

#include <QEvent>
#include <QLabel>
#include <QMovie>

LabelMovie::LabelMovie(QLabel* label, QMovie* shown) : QObject(label), movie(shown)
{
    label->setMovie(shown);
    label->installEventFilter(this);
    // A label already visible sends no Show event now.
    if (label->isVisible())
        movie->start();
}

bool LabelMovie::eventFilter(QObject*, QEvent* event)
{
    if (movie.isNull())
        return false;
    if (event->type() == QEvent::Show)
        movie->start();
    else if (event->type() == QEvent::Hide)
        movie->stop();
    return false;
}
