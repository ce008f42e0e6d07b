// Working files replaced whole, never left half written.
#pragma once

#include <QByteArray>
#include <QString>

// Writes the bytes under a temporary name beside `path` and renames it into place, so that a
// killed program or a full disk leaves the file saved before. False when it could not be written.
bool writeWholeFile(const QString& path, const QByteArray& bytes);

// The file's bytes up to its first zero byte, and no more than `limit` of them; empty when it is
// missing or unreadable.
QByteArray readTextBytes(const QString& path, qint64 limit);
