// What the settings panel's tests share: a working folder of their own, panels built on it, the
// panel's fields by name and the settings file za.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QWidget>

#include <sys/resource.h>

#include <memory>

class QLabel;
class Setting;

// A working folder of the test's own, handed to shelfdesk through SHELFDESK_TEMP.
class PanelFixture {
public:
    PanelFixture();
    ~PanelFixture();
    bool isValid() const { return folder.isValid(); }
    // A new panel on the working folder, shown as a window of its own.
    std::unique_ptr<Setting> makePanel() const;
    // The path of za.
    QString zaPath() const { return folder.filePath("za"); }
    // The bytes of za; null when there is none.
    QByteArray za() const;
    // Writes za; false when that fails.
    bool writeZa(const QByteArray& bytes) const;

private:
    QTemporaryDir folder;
};

// Lets writes beyond `bytes` fail for this process and the programs it starts, instead of ending
// them, while it lives, as a full disk would.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    bool applied = false;

private:
    rlimit previous{};
    void (*previousHandler)(int);
};

// A widget of the panel by its object name; the test ends when there is none.
template <typename T> T* field(const QWidget& panel, const char* name)
{
    T* found = panel.findChild<T*>(name);
    if (found == nullptr)
        qFatal("no widget %s", name);
    return found;
}

// A settings file holding these values, each ended by a backtick.
QByteArray zaOf(const QStringList& values);

// The value slots of a settings file with 23 values, all blank but those given as {slot, value}.
QStringList blankValues(const QList<QPair<int, QString>>& given = {});

// Whether the label shows the picture file of the picture folder.
bool showsPicture(const QLabel* label, const QString& fileName);

// The Base colour a preview shows in every colour group; invalid when the groups differ.
QColor previewColor(const QWidget& panel, const char* name);
