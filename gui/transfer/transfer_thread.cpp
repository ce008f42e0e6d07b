#include "transfer/transfer_thread.h"

#include "common/program_runner.h"

TransferThread::~TransferThread()
{
    wait();
}

void TransferThread::run()
{
    for (int i = 0; i < count; ++i) {
        if (cancel.exchange(false))
            break;
        runToEnd(commands[i].program, commands[i].arguments);
    }
    reported = true;
    emit all_ok();
}
