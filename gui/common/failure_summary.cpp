// The one message a batch ends with when some of its files failed.
#include "failure_summary.h"

namespace {

// More names than this make a box taller than the screen of a small laptop.
constexpr int kNamesShown = 10;

}  // namespace

QString failureSummary(const QStringList& failedNames, int total, const QString& noun, const QString& outcome)
{
    const QString nouns = total == 1 ? noun : noun + "s";
    QString text = QString("%1 of %2 %3 %4:\n").arg(failedNames.size()).arg(total).arg(nouns, outcome);
    for (const QString& name : failedNames.mid(0, kNamesShown))
        text += "\n" + name;
    if (failedNames.size() > kNamesShown)
        text += QString("\nand %1 more.").arg(failedNames.size() - kNamesShown);
    return text;
}
