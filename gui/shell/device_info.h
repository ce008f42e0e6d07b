// The device-information file info.txt: reading it by line position and the space bar's sizes.
#pragma once

#include <QString>
#include <QStringList>

// At most this many lines of the file are read.
constexpr int kInfoLineLimit = 1024;

// What the panel shows of one answer.
struct DeviceInfo {
    QString name;
    QString type;  // empty: no device data
    QString capacityText;
    QString version;
    QString serial;
    double capacityGB = 0;
    double booksMB = 0;
    double availableGB = 0;
    double totalMB = 0;
    double otherMB = 0;
};

// Widths of the three bar segments.
struct BarWidths {
    int books = 0;
    int other = 0;
    int available = 0;
};

// The file's lines without their ends, at most kInfoLineLimit; none when it cannot be opened.
QStringList readInfoLines(const QString& path);

// The values of the lines; a missing line reads as empty, a number that does not parse as 0.
DeviceInfo parseDeviceInfo(const QStringList& lines);

// Segment widths for a bar `barWidth` pixels wide, laid end to end: together never wider than the bar.
BarWidths barWidths(const DeviceInfo& info, int barWidth);
