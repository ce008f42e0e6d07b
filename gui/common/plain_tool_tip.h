// Tool tips that show a name as it stands.
#pragma once

#include <QString>

// The tool tip for the text. Qt reads a tool tip that looks like markup as markup, so such a
// text is given escaped: "<b>x</b>.pdf" shows its tags, not a bold x.
QString plainToolTip(const QString& text);
