// Names shown as they are: a file named "<b>x</b>.pdf" is a name, not markup.
#pragma once

#include <QMessageBox>
#include <QString>

class QLabel;
class QWidget;

// A modal message box with an OK button whose text is never read as rich text.
void showPlainMessage(QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text);

// A tool tip that shows the text as it is: tool tips guess rich text, so one that would be taken
// for it comes back escaped.
QString plainToolTip(const QString& text);

// The text whole in the label where it fits, else cut with "…" and whole in a plain tool tip.
void showElidedText(QLabel* label, const QString& text);
