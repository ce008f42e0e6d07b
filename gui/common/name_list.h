// Names listed in a message: as many as a box can show, the rest counted.
#pragma once

#include <QString>
#include <QStringList>

// The first ten names, one per line, then "and N more." for the rest.
QString nameLines(const QStringList& names);
