// Prints progress lines ended by CR LF, each flushed at once so that the page sees it live.
#include "progress.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace foliomake {
namespace {

constexpr int kLongestDelayMs = 60000;

int DelayMs()
{
    const char* text = std::getenv("FOLIOMAKE_DELAY_MS");
    if (!text)
        return 0;
    const long delay = std::strtol(text, nullptr, 10);
    return delay < 0 ? 0 : delay > kLongestDelayMs ? kLongestDelayMs : static_cast<int>(delay);
}

}  // namespace

Progress::Progress(int totalPages) : total_(totalPages), delayMs_(DelayMs())
{
    std::printf("pagenum:%d\r\n", total_);
    std::fflush(stdout);
}

void Progress::PageDone()
{
    if (done_ >= total_)
        return;
    if (delayMs_ > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs_));
    std::printf("curpage:%d\r\n", ++done_);
    std::fflush(stdout);
}

void Progress::ReachPage(int page)
{
    while (done_ < page && done_ < total_)
        PageDone();
}

}  // namespace foliomake
