// The one message a batch ends with when some of its files failed.
#pragma once

#include <QString>
#include <QStringList>

// "2 of 5 books could not be copied to the device:" followed by the first ten failed names, one
// per line, and "and N more." for the rest. `noun` is singular ("book"); `outcome` ends the
// sentence ("could not be copied to the device").
QString failureSummary(const QStringList& failedNames, int total, const QString& noun, const QString& outcome);
