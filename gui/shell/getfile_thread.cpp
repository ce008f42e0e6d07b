/*
 * Runs one external program on a worker thread and signals its end.
 */
#include "shell/getfile_thread.h"

#include "common/program_runner.h"

getfileThread::~getfileThread()
{
    wait();
}

void getfileThread::run()
{
    runToEnd(program, arguments);
    // Set before the signal, so pad_info waits out this run instead of skipping a new query.
    reported = true;
    emit exe_ok();
}
