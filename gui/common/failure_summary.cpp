// The one message a batch ends with when some of its files failed.
#include "failure_summary.h"

#include "name_list.h"

QString failureSummary(const QStringList& failedNames, int total, const QString& noun, const QString& outcome)
{
    const QString nouns = total == 1 ? noun : noun + "s";
    return QString("%1 of %2 %3 %4:\n\n").arg(failedNames.size()).arg(total).arg(nouns, outcome) +
           nameLines(failedNames);
}
