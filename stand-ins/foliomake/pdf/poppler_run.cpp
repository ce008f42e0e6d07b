// Reads the tool's output as it comes, so that both bounds hold while it runs, and kills it at
// either. The tool is also told to die with foliomake, which the conversion page may kill.
#include "pdf/poppler_run.h"

#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <QDeadlineTimer>
#include <QProcess>
#include <algorithm>

#include "errors.h"

namespace foliomake {
namespace {

// How long one wait for output lasts at most, so that the time bound is looked at between.
constexpr qint64 kLongestWaitMs = 1000;

}  // namespace

PopplerRun RunPoppler(const char* tool, const QStringList& arguments, std::chrono::seconds timeLimit,
                      size_t outputLimit)
{
    QProcess process;
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    const pid_t parent = getpid();
    process.setChildProcessModifier([parent] {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        // foliomake may have died before the line above took effect.
        if (getppid() != parent)
            _exit(1);
    });
    process.start(tool, arguments);
    if (!process.waitForStarted(-1))
        throw ConversionError(std::string("cannot run ") + tool +
                              " (Debian package poppler-utils): " + process.errorString().toStdString());

    const QDeadlineTimer deadline(timeLimit);
    PopplerRun run;
    for (;;) {
        const bool running = process.state() != QProcess::NotRunning;
        if (running && deadline.hasExpired()) {
            run.ending = PopplerRun::OutOfTime;
            break;
        }
        if (running)
            process.waitForReadyRead(static_cast<int>(std::min(deadline.remainingTime(), kLongestWaitMs)));
        const QByteArray output = process.readAllStandardOutput();
        if (run.output.size() + static_cast<size_t>(output.size()) > outputLimit) {
            run.ending = PopplerRun::OutOfRoom;
            break;
        }
        run.output.append(output.constData(), static_cast<size_t>(output.size()));
        if (!running)
            break;
    }
    if (run.ending != PopplerRun::Finished) {
        process.kill();
        process.waitForFinished(-1);
    } else if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        run.ending = PopplerRun::Failed;
    }
    return run;
}

}  // namespace foliomake
