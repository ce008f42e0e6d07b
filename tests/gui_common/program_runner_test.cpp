// Child programs run with argument lists: the debug line, blocking runs and the end of a run,
// also of a program that never starts.
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "common/program_files.h"
#include "common/program_runner.h"

// Checks how command lines are written and how the end of a child program is reported. The tests
// that start programs need a built bookferry in programFolder(); for a program that cannot start
// they name a path in a fresh temporary folder. runToEnd gives its result as a return value, while
// connectProgramEnd hands it to a callback, whose calls the test collects in a list while it
// processes events.
class ProgramRunnerTest : public QObject {
    Q_OBJECT

private slots:
    void commandLineQuotesEveryValue();
    void logLineFollowsTheLabel();
    void runToEndGivesTheExitCode();
    void runToEndOfAMissingProgram();
    void programEndArrivesOnceForARun_data();
    void programEndArrivesOnceForARun();
    void valuesAreNeverSplit();
};

void ProgramRunnerTest::commandLineQuotesEveryValue()
{
    QCOMPARE(commandLineText("/a b/bookferry", {"-logfile", "/t/info.txt"}),
             QString("\"/a b/bookferry\" \"-logfile\" \"/t/info.txt\""));
    // Without arguments nothing follows the program, not even a blank.
    QCOMPARE(commandLineText("/p", {}), QString("\"/p\""));
}

void ProgramRunnerTest::logLineFollowsTheLabel()
{
    // This has to come before the call: QTest then expects exactly this text, and the test fails
    // if it does not arrive.
    QTest::ignoreMessage(QtDebugMsg, "foliomaker \"/p/bookferry\" \"-showinfo\"");
    logCommandLine("/p/bookferry", {"-showinfo"});
}

void ProgramRunnerTest::runToEndGivesTheExitCode()
{
    // bookferry shows its usage for -h and ends with -2, which the shell sees as 254; a check
    // without a device ends with 0.
    QCOMPARE(runToEnd(programFolder() + kBookferryProgram, {"-h"}), 254);
    QCOMPARE(runToEnd(programFolder() + kBookferryProgram, {"-ping"}), 0);
}

void ProgramRunnerTest::runToEndOfAMissingProgram()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // No program's own end looks like this: an exit code keeps eight bits, so bookferry's -2
    // arrives as 256 - 2 = 254.
    QCOMPARE(runToEnd(folder.filePath("no-such-program"), {}), -2);
}

void ProgramRunnerTest::programEndArrivesOnceForARun_data()
{
    QTest::addColumn<bool>("exists");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QProcess::ExitStatus>("status");
    QTest::newRow("program that runs") << true << 0 << QProcess::NormalExit;
    // QProcess sends no finished signal when a start fails, only an error, so this pair has to
    // come from connectProgramEnd itself.
    QTest::newRow("program that never starts") << false << -1 << QProcess::CrashExit;
}

void ProgramRunnerTest::programEndArrivesOnceForARun()
{
    QFETCH(bool, exists);
    QFETCH(int, exitCode);
    QFETCH(QProcess::ExitStatus, status);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString program = exists ? programFolder() + kBookferryProgram : folder.filePath("no-such-program");

    QProcess process;
    QObject context;
    QList<QPair<int, QProcess::ExitStatus>> ends;
    // Connected before start(), so that an end reported early is not missed.
    connectProgramEnd(&process, &context, [&ends](int code, QProcess::ExitStatus exitStatus) {
        ends.append({code, exitStatus});
    });
    process.start(program, {"-ping"});
    QTRY_COMPARE_WITH_TIMEOUT(ends.size(), 1, 30000);
    // A second report of the same run could follow the first; 50 ms more of events let it arrive,
    // and the repeated size check would catch it.
    QTest::qWait(50);
    QCOMPARE(ends.size(), 1);
    QCOMPARE(ends.first().first, exitCode);
    QCOMPARE(ends.first().second, status);
}

// A blank, a quote or a dollar inside a value stays inside that one value.
void ProgramRunnerTest::valuesAreNeverSplit()
{
    QTemporaryDir device;
    QTemporaryDir folder;
    QVERIFY(device.isValid() && folder.isValid());
    QVERIFY(QDir(device.path()).mkpath("Books"));
    // The child inherits this variable, so it has to be set before the run.
    qputenv("QUAYLINK_ROOT", device.path().toLocal8Bit());
    const QString log = folder.filePath("it's a \"log\" $HOME.txt");
    QCOMPARE(runToEnd(programFolder() + kBookferryProgram, {"-showinfo", "-logfile", log}), 0);
    qunsetenv("QUAYLINK_ROOT");
    // Exactly one file with exactly this name: a value split at its blanks or an expanded $HOME
    // would leave another name or more files.
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QFileInfo(log).fileName()});
}

QTEST_MAIN(ProgramRunnerTest)
#include "program_runner_test.moc"
