// What the window's tests share: the desktop's openings caught, and files dropped.
#include "window_test_support.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDropEvent>
#include <QMimeData>
#include <QWidget>

UrlCatcher::UrlCatcher()
{
    for (const char* scheme : {"http", "https", "file"})
        QDesktopServices::setUrlHandler(scheme, this, "open");
}

UrlCatcher::~UrlCatcher()
{
    for (const char* scheme : {"http", "https", "file"})
        QDesktopServices::unsetUrlHandler(scheme);
}

void UrlCatcher::open(const QUrl& url)
{
    opened << url;
}

void dropFiles(QWidget& target, const QStringList& paths, QPoint at)
{
    QList<QUrl> urls;
    for (const QString& path : paths)
        urls << QUrl::fromLocalFile(path);
    dropUrls(target, urls, at);
}

void dropUrls(QWidget& target, const QList<QUrl>& urls, QPoint at)
{
    QMimeData data;
    data.setUrls(urls);
    // A drop reaches the widget that accepted the drag's entry.
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&target, &enter);
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&target, &drop);
}
