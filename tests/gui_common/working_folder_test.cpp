// The private working folder: which folder is chosen and how it is made.
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include "common/working_folder.h"

// Points HOME, SHELFDESK_TEMP and XDG_CACHE_HOME at places under a fresh temporary folder, calls
// workingFolder() and checks the path it returns and the permissions of the folder there. The
// table gives the two optional variables and the expected path for each order of preference. The
// variables belong to the whole process, so what one test sets would reach the next unless it is
// put back.
class WorkingFolderTest : public QObject {
    Q_OBJECT

private slots:
    void choosesTheFolder_data();
    void choosesTheFolder();
    void existingFolderKeepsItsPermissions();
};

namespace {

// The mode bits of a folder, without Qt's bits for what the current user may do.
QFileDevice::Permissions modeBits(const QString& path)
{
    return QFile::permissions(path) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
}

// Sets or, for an empty value, removes an environment variable.
void setVariable(const char* name, const QString& value)
{
    // An empty table value tests a variable that is missing, not one that is set to nothing.
    if (value.isEmpty())
        qunsetenv(name);
    else
        qputenv(name, value.toLocal8Bit());
}

}  // namespace

// Values are relative to a fresh temporary folder; "@" stands for that folder.
void WorkingFolderTest::choosesTheFolder_data()
{
    QTest::addColumn<QString>("shelfdeskTemp");
    QTest::addColumn<QString>("cacheHome");
    QTest::addColumn<QString>("expected");
    // A folder named by SHELFDESK_TEMP comes back exactly as given, with or without its slash;
    // below a cache folder "shelfdesk/" is added.
    QTest::newRow("SHELFDESK_TEMP wins") << "@/own"
                                         << "@/cache"
                                         << "@/own";
    QTest::newRow("SHELFDESK_TEMP with slash, made with its parents") << "@/a/b/own/"
                                                                      << ""
                                                                      << "@/a/b/own/";
    QTest::newRow("XDG_CACHE_HOME") << ""
                                    << "@/cache"
                                    << "@/cache/shelfdesk/";
    // Without an "@" the value stays relative, and the choice falls through to .cache under HOME.
    QTest::newRow("relative XDG_CACHE_HOME is ignored") << ""
                                                        << "relative"
                                                        << "@/home/.cache/shelfdesk/";
    QTest::newRow("neither: the home cache") << ""
                                             << ""
                                             << "@/home/.cache/shelfdesk/";
}

void WorkingFolderTest::choosesTheFolder()
{
    QFETCH(QString, shelfdeskTemp);
    QFETCH(QString, cacheHome);
    QFETCH(QString, expected);
    QTemporaryDir base;
    QVERIFY(base.isValid());
    const auto inBase = [&base](QString text) { return text.replace("@", base.path()); };
    const QByteArray oldHome = qgetenv("HOME");
    qputenv("HOME", inBase("@/home").toLocal8Bit());
    setVariable("SHELFDESK_TEMP", inBase(shelfdeskTemp));
    setVariable("XDG_CACHE_HOME", inBase(cacheHome));

    const QString folder = workingFolder();

    // Put back before the comparisons, because a failing QCOMPARE leaves the function at once.
    qputenv("HOME", oldHome);
    qunsetenv("SHELFDESK_TEMP");
    qunsetenv("XDG_CACHE_HOME");
    QCOMPARE(folder, inBase(expected));
    QVERIFY(QFileInfo(folder).isDir());
    // A folder that workingFolder() makes is open to its owner alone, mode 0700.
    QCOMPARE(modeBits(folder), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

void WorkingFolderTest::existingFolderKeepsItsPermissions()
{
    QTemporaryDir base;
    QVERIFY(base.isValid());
    const QString own = base.filePath("shared");
    QVERIFY(QDir().mkdir(own));
    // Taken before the call; both sides come from the same query, so the bits for the current user
    // need no masking here.
    const QFileDevice::Permissions before = QFile::permissions(own);
    qputenv("SHELFDESK_TEMP", own.toLocal8Bit());
    QCOMPARE(workingFolder(), own);
    qunsetenv("SHELFDESK_TEMP");
    QCOMPARE(QFile::permissions(own), before);
}

QTEST_MAIN(WorkingFolderTest)
#include "working_folder_test.moc"
