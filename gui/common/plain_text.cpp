/*
 * Shows names and messages literally where Qt would otherwise guess rich text.
 */
#include "common/plain_text.h"

#include <QLabel>
#include <QTextDocument>

void showPlainMessage(QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text)
{
    QMessageBox box(icon, title, text, QMessageBox::Ok, parent);
    // The default AutoText would render tags in a name as markup.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

QString plainToolTip(const QString& text)
{
    if (!Qt::mightBeRichText(text))
        return text;
    // Kept on one line with its blanks, as a plain tool tip shows it.
    return QString("<p style='white-space:pre'>%1</p>").arg(text.toHtmlEscaped());
}

void showElidedText(QLabel* label, const QString& text)
{
    // Measured at the label's present width, so a later resize needs another call.
    const QString shown = label->fontMetrics().elidedText(text, Qt::ElideRight, label->contentsRect().width());
    label->setText(shown);
    // Text that fits clears the tool tip an earlier, longer text left.
    label->setToolTip(shown == text ? QString() : plainToolTip(text));
}
