/*
 * Runs the queued commands one by one, then reports.
 */
#include "transfer/transfer_thread.h"

#include "common/program_runner.h"

TransferThread::~TransferThread()
{
    wait();
}

void TransferThread::run()
{
    for (const ProgramRun& command : std::as_const(commands)) {
        if (cancel.exchange(false))
            break;
        runToEnd(command.program, command.arguments);
    }
    // Set before the signal, so its receivers already see it.
    reported = true;
    emit all_ok();
}
