// The settings file za: value slots 0-22 one after another, each ended by a backtick, nothing else.
// A backtick inside a value is written as the byte 0xFF, which UTF-8 text never holds, so that it
// neither ends its value early nor shifts every later one; files without it read as before.
#pragma once

#include <QString>
#include <QStringList>

#include <array>

#include "conversion/setting_tables.h"

// The most a file written from value slots 0-22 can hold; a longer file is read no further.
inline constexpr qint64 kSettingsFileLimit = qint64(kSavedSlotCount) * (kSlotSize - 1);

// Writes value slots 0-22, a backtick for a slot never written. The file is written whole under a
// temporary name beside it and renamed into place, so a failure leaves the file saved before.
// False when it could not be written.
bool writeSettingsFile(const QString& path, const std::array<TextSlot, kSlotCount>& values);

// The first kSettingsFileLimit bytes of the file up to its first zero byte, split at every backtick
// into at most kSavedValueCount sections, each as UTF-8; a missing or unreadable file reads as one
// empty section.
QStringList readSettingsFile(const QString& path);
