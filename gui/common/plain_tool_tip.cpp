/*
 * Escapes a tool tip's text only when Qt would take it for markup.
 */
#include "plain_tool_tip.h"

#include <QTextDocument>

QString plainToolTip(const QString& text)
{
    if (!Qt::mightBeRichText(text))
        return text;
    return "<p style=\"white-space:pre\">" + text.toHtmlEscaped() + "</p>";
}
