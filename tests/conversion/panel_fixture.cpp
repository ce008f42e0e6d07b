/*
 * Gives a test its own temporary working folder through SHELFDESK_TEMP, builds shown settings
 * panels on it, and reads and writes za there as raw bytes. The variable belongs to the whole
 * process, so a fixture has to exist before its panel does, and two at once would overwrite each
 * other's folder. The free helpers compose za contents and read pictures and colours back from
 * widgets.
 */
#include "panel_fixture.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>

#include <csignal>

#include "common/program_files.h"
#include "conversion/setting.h"

PanelFixture::PanelFixture()
{
    qputenv("SHELFDESK_TEMP", folder.path().toLocal8Bit());
}

PanelFixture::~PanelFixture()
{
    qunsetenv("SHELFDESK_TEMP");
}

std::unique_ptr<Setting> PanelFixture::makePanel() const
{
    auto panel = std::make_unique<Setting>();
    panel->show();
    return panel;
}

QByteArray PanelFixture::za() const
{
    QFile file(zaPath());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

bool PanelFixture::writeZa(const QByteArray& bytes) const
{
    QFile file(zaPath());
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

FileSizeLimit::FileSizeLimit(rlim_t bytes)
{
    // Past the limit the signal's default action ends the process; ignored, the write fails
    // instead. Programs started later inherit both the ignored signal and the limit.
    previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &previous);
    rlimit limited = previous;
    // Lowering just the soft limit lets the destructor raise it again without privileges.
    limited.rlim_cur = bytes;
    applied = setrlimit(RLIMIT_FSIZE, &limited) == 0;
}

FileSizeLimit::~FileSizeLimit()
{
    setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previousHandler);
}

QByteArray zaOf(const QStringList& values)
{
    QByteArray bytes;
    for (const QString& value : values)
        bytes += value.toUtf8() + '`';
    return bytes;
}

QStringList blankValues(const QList<QPair<int, QString>>& given)
{
    // Slots run from 0 to 22; a slot given twice keeps its later value.
    QStringList values(23);
    for (const auto& [slot, value] : given)
        values[slot] = value;
    return values;
}

bool showsPicture(const QLabel* label, const QString& fileName)
{
    const QPixmap expected(pictureFolder() + fileName);
    // A picture file that does not load would otherwise equal a label without a picture.
    return !expected.isNull() && label->pixmap().toImage() == expected.toImage();
}

QColor previewColor(const QWidget& panel, const char* name)
{
    const QPalette palette = field<QLineEdit>(panel, name)->palette();
    const QColor active = palette.color(QPalette::Active, QPalette::Base);
    const bool same = palette.color(QPalette::Inactive, QPalette::Base) == active &&
                      palette.color(QPalette::Disabled, QPalette::Base) == active;
    return same ? active : QColor();
}
