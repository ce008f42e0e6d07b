// Files offered to a list, by a drop or the file dialog, that it does not add: each named with
// why, and the one message that names them when the adding ends.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QUrl;

// A file not added as the message names it: its file name and why, "w.txt (a folder)".
QString notAddedName(const QString& path, const QString& reason);

// Hands each file of a drop to `offer`, in drop order. A URL that names no file on this computer,
// or a file that `takes` refuses, for which `kindRefusal` says why, is named in `notAdded` instead.
void offerDroppedFiles(const QList<QUrl>& urls, bool (*takes)(const QString& path), const QString& kindRefusal,
                       const std::function<void(const QString& path)>& offer, QStringList& notAdded);

// Why a file that cannot be opened for reading is not added: "a folder", "not found" or "cannot be
// read".
QString unreadableReason(const QString& path);

// "2 of 5 files could not be added:" and the names of those not added. `noun` is singular.
QString notAddedMessage(const QStringList& notAdded, qsizetype offered, const QString& noun);
