/*
 * Runs a real home window over two temporary folders, one as the device's root and one for working
 * files. The constructor writes the device's answers and sets the environment variables before it
 * creates the window, so the first query finds them. Tests may then change the device's files, ask
 * again and call settle() before they read the labels.
 */
#include "home_fixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTest>

#include "conversion/toepub.h"
#include "shell/getfile_thread.h"
#include "shell/home.h"
#include "transfer/transfer.h"

namespace {

// Returns void because a failed QVERIFY or QCOMPARE leaves the function without a value.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

}  // namespace

HomeFixture::HomeFixture(const QString& deviceInfo, bool device)
{
    QVERIFY(device_.isValid() && work_.isValid());
    QVERIFY(QDir(device_.path()).mkpath("Books/Purchases"));
    setDeviceInfo(deviceInfo);
    if (device)
        qputenv("QUAYLINK_ROOT", device_.path().toLocal8Bit());
    else
        qunsetenv("QUAYLINK_ROOT");
    qputenv("SHELFDESK_TEMP", work_.path().toLocal8Bit());
    home_ = std::make_unique<HOME>();
    home_->show();
}

HomeFixture::~HomeFixture()
{
    // The window goes first, while its folders and variables are still there.
    home_.reset();
    qunsetenv("QUAYLINK_ROOT");
    qunsetenv("SHELFDESK_TEMP");
}

QLabel* HomeFixture::label(const char* name) const
{
    QLabel* found = home_->findChild<QLabel*>(name);
    // Ends the run, so callers needn't check for null.
    if (!found)
        qFatal("no label %s", name);
    return found;
}

Transfer* HomeFixture::transferPage() const
{
    return home_->findChild<Transfer*>();
}

ToePub* HomeFixture::conversionPage() const
{
    return home_->findChild<ToePub*>();
}

getfileThread* HomeFixture::infoThread() const
{
    return home_->findChild<getfileThread*>();
}

void HomeFixture::settle() const
{
    // wait() blocks this thread, so the answer reaches the window only with the event processing
    // after it.
    infoThread()->wait();
    QCoreApplication::processEvents();
}

void HomeFixture::setDeviceInfo(const QString& deviceInfo) const
{
    writeFile(device_.filePath(".device-info"), deviceInfo.toUtf8());
}

void HomeFixture::addBook(const QString& name, qint64 bytes) const
{
    QFile book(device_.filePath("Books/" + name));
    QVERIFY(book.open(QIODevice::WriteOnly));
    QVERIFY(book.resize(bytes));
}

void HomeFixture::writeInfoFile(const QByteArray& bytes) const
{
    writeFile(work_.filePath("info.txt"), bytes);
}
