// The settings file za: value slots 0-22 one after another, each ended by a backtick, nothing else.
#pragma once

#include <QString>
#include <QStringList>

#include <array>

#include "conversion/setting_tables.h"

// Writes value slots 0-22, a backtick for a slot never written. The file is written whole under a
// temporary name beside it and renamed into place, so a failure leaves the file saved before.
// False when it could not be written.
bool writeSettingsFile(const QString& path, const std::array<TextSlot, kSlotCount>& values);

// The file's text up to its first zero byte, as UTF-8, split at every backtick; a missing or
// unreadable file reads as one empty section.
QStringList readSettingsFile(const QString& path);
