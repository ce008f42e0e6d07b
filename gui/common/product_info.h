// Who makes shelfdesk and where users find it: what the About box shows and Help opens.
#pragma once

#include <QString>

inline const QString kProductName = QStringLiteral("Tarnwik Bookwharf");
inline const QString kMakerName = QStringLiteral("Tarnwik Harbour Works");
inline const QString kWebSite = QStringLiteral("https://tarnwik.example/");
inline const QString kSupportAddress = QStringLiteral("support@tarnwik.example");
inline const QString kProductPage = QStringLiteral("https://tarnwik.example/bookwharf/");
// Where the transfer page sends users whose computer lacks Apple's device support.
inline const QString kItunesDownloadPage = QStringLiteral("https://www.apple.com/itunes/download/");
// Where the conversion page sends users whose Office lacks its save-as-PDF add-in.
inline const QString kOfficeAddinDownloadPage =
    QStringLiteral("https://www.microsoft.com/en-us/download/details.aspx?id=7");
