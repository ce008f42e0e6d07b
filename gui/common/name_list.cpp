#include "name_list.h"

namespace {

// More names than this make a box taller than the screen of a small laptop.
constexpr int kNamesShown = 10;

}  // namespace

QString nameLines(const QStringList& names)
{
    QString text = names.mid(0, kNamesShown).join('\n');
    if (names.size() > kNamesShown)
        text += QString("\nand %1 more.").arg(names.size() - kNamesShown);
    return text;
}
