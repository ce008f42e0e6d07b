#include "transfer_fixture.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include "common/program_files.h"
#include "transfer/transfer.h"
#include "transfer/transfer_thread.h"

WorkingFolder::WorkingFolder()
{
    qputenv("SHELFDESK_TEMP", folder.path().toLocal8Bit());
}

WorkingFolder::~WorkingFolder()
{
    qunsetenv("SHELFDESK_TEMP");
}

DeviceRoot::DeviceRoot()
{
    QDir(root.path()).mkpath("Books");
    attach(true);
}

DeviceRoot::~DeviceRoot()
{
    qunsetenv("QUAYLINK_ROOT");
}

void DeviceRoot::attach(bool present) const
{
    qputenv("QUAYLINK_ROOT", (present ? root.path() : root.filePath("missing")).toLocal8Bit());
}

bool DeviceRoot::putBook(const QString& computerFile) const
{
    QProcess run;
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.start(programFolder() + kBookferryProgram, {"-putfile", "-pcfile", computerFile});
    if (!run.waitForFinished(60000))
        return false;
    const QByteArray output = run.readAll();
    return run.exitCode() == 0 && !output.contains("[ERROR]");
}

UrlCatcher::UrlCatcher()
{
    QDesktopServices::setUrlHandler("http", this, "open");
    QDesktopServices::setUrlHandler("https", this, "open");
    QDesktopServices::setUrlHandler("file", this, "open");
}

UrlCatcher::~UrlCatcher()
{
    QDesktopServices::unsetUrlHandler("http");
    QDesktopServices::unsetUrlHandler("https");
    QDesktopServices::unsetUrlHandler("file");
}

void UrlCatcher::open(const QUrl& url)
{
    opened << url;
}

std::unique_ptr<Transfer> makePage()
{
    auto page = std::make_unique<Transfer>();
    page->pingTimer->stop();
    return page;
}

bool waitForLists(const Transfer& page)
{
    const QLabel* load = page.findChild<QLabel*>("label_load");
    return QTest::qWaitFor([&] { return load->isHidden() && !page.listThread->isRunning(); }, 30000);
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

QStringList columnTexts(const QTableWidget* table, int column)
{
    QStringList texts;
    for (int row = 0; row < table->rowCount(); ++row) {
        const QTableWidgetItem* item = table->item(row, column);
        texts << (item != nullptr ? item->text() : QString());
    }
    return texts;
}

bool showsPicture(const QLabel* label, const QString& fileName)
{
    const QPixmap expected(pictureFolder() + fileName);
    return !expected.isNull() && label->pixmap().toImage() == expected.toImage();
}
