// A home window on a temporary device root and working folder, asking the real bookferry.
#pragma once

#include <QLabel>
#include <QString>
#include <QTemporaryDir>

#include <memory>

class HOME;
class ToePub;
class Transfer;
class getfileThread;

class HomeFixture {
public:
    // `deviceInfo` holds the device's key=value answers; without a device QUAYLINK_ROOT is unset.
    // The window is shown; its first device query's answer waits for the next event processing.
    explicit HomeFixture(const QString& deviceInfo = QString(), bool device = true);
    ~HomeFixture();
    HomeFixture(const HomeFixture&) = delete;
    HomeFixture& operator=(const HomeFixture&) = delete;

    HOME& home() const { return *home_; }
    QLabel* label(const char* name) const;
    Transfer* transferPage() const;
    ToePub* conversionPage() const;
    getfileThread* infoThread() const;

    // Waits for the running device query, then lets the window show its answer.
    void settle() const;
    // Replaces the device's answers.
    void setDeviceInfo(const QString& deviceInfo) const;
    // A book file of `bytes` bytes in the device's /Books (sparse: it takes no disk space).
    void addBook(const QString& name, qint64 bytes) const;
    // Writes the working folder's info.txt as given.
    void writeInfoFile(const QByteArray& bytes) const;
    // Destroys the window now.
    void destroyHome() { home_.reset(); }
    QString workPath(const QString& name) const { return work_.filePath(name); }

private:
    QTemporaryDir device_;
    QTemporaryDir work_;
    std::unique_ptr<HOME> home_;
};
