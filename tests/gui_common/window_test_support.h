// What the window's tests share: the desktop's openings caught, and files dropped as a file manager
// drops them.
#pragma once

#include <QList>
#include <QObject>
#include <QPoint>
#include <QStringList>
#include <QUrl>

class QWidget;

// Catches the web pages and files the window asks the desktop to open, while it lives.
class UrlCatcher : public QObject {
    Q_OBJECT

public:
    UrlCatcher();
    ~UrlCatcher() override;
    QList<QUrl> opened;

public slots:
    void open(const QUrl& url);
};

// Drops the files on the widget at the point, as a file manager does: the drag enters, then drops.
void dropFiles(QWidget& target, const QStringList& paths, QPoint at = QPoint(200, 200));
// The same with the URLs, of files or not.
void dropUrls(QWidget& target, const QList<QUrl>& urls, QPoint at = QPoint(200, 200));
