#include "shell/device_info.h"

#include <QFile>
#include <QTextStream>

#include <cmath>

namespace {

QString lineAt(const QStringList& lines, int index)
{
    return index < lines.size() ? lines[index] : QString();
}

QString lastWord(const QString& line)
{
    return line.section(' ', -1);
}

QString withoutLast2(const QString& text)
{
    return text.left(qMax(0, text.size() - 2));
}

// Infinities and NaN spelt out in the file count as numbers that do not parse.
double number(const QString& text)
{
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok && std::isfinite(value) ? value : 0;
}

// A share of the bar, at most the `room` left on it; computed in double and bounded so that no
// overflow reaches the int.
int segment(double part, double whole, int barWidth, int room)
{
    const double width = part * barWidth / whole;
    if (!(width > 0))
        return 0;
    return width >= room ? room : static_cast<int>(width);
}

}  // namespace

QStringList readInfoLines(const QString& path)
{
    QStringList lines;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return lines;
    QTextStream stream(&file);
    stream.setEncoding(QStringConverter::Utf8);
    while (lines.size() < kInfoLineLimit && !stream.atEnd())
        lines << stream.readLine();
    return lines;
}

DeviceInfo parseDeviceInfo(const QStringList& lines)
{
    DeviceInfo info;
    info.name = lineAt(lines, 4).mid(11);
    info.type = lineAt(lines, 3).mid(12);
    info.capacityText = lastWord(lineAt(lines, 8));
    info.version = lineAt(lines, 2).mid(15);
    info.serial = lineAt(lines, 5).section('=', 1, 1);
    info.capacityGB = number(withoutLast2(info.capacityText));
    info.booksMB = number(withoutLast2(lineAt(lines, 9).section('=', 1, 1)));
    info.availableGB = number(withoutLast2(lastWord(lineAt(lines, 7))));
    info.totalMB = info.capacityGB * 1024;
    info.otherMB = info.totalMB - info.booksMB - info.availableGB * 1024;
    return info;
}

BarWidths barWidths(const DeviceInfo& info, int barWidth)
{
    if (info.capacityGB == 0)
        return {};
    // Each segment starts where the one before it ends, so it gets only the room left after them.
    BarWidths widths;
    widths.books = segment(info.booksMB, info.totalMB, barWidth, barWidth);
    widths.other = segment(info.otherMB, info.totalMB, barWidth, barWidth - widths.books);
    widths.available = segment(info.availableGB, info.capacityGB, barWidth, barWidth - widths.books - widths.other);
    return widths;
}
