// Runs gumbo with a counting allocator and a watchdog. Both end the run when the parse goes past
// its bounds, since gumbo offers no way to stop it half-way; nothing has been written by then.
#include "html/html_tree.h"

#include <pthread.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "input_file.h"

namespace foliomake {
namespace {

// The tree of ordinary pages and its copy take ten to twenty times their size; tens of times for
// pages of nothing but tags, which is where the bound lies.
constexpr size_t kFixedMemory = 64 * kMegabyte;
constexpr size_t kMemoryPerByte = 32;
// gumbo reads over ten megabytes a second; the bound leaves it many times that.
constexpr int kFixedSeconds = 2;
constexpr int kSecondsPerMegabyte = 2;

[[noreturn]] void GiveUp(const std::string& path, const char* why)
{
    std::fprintf(stderr, "foliomake: cannot read the HTML document %s: %s\n", path.c_str(), why);
    std::fflush(stderr);
    _exit(1);
}

// Ends the run unless the parse is over within its time. The time is the parsing thread's own
// processor time: a machine busy with other work slows the parse but must not cut it short.
class Watchdog {
public:
    Watchdog(const std::string& path, std::chrono::seconds limit)
    {
        clockid_t parseClock;
        if (pthread_getcpuclockid(pthread_self(), &parseClock) != 0)
            parseClock = CLOCK_PROCESS_CPUTIME_ID;
        thread_ = std::thread([this, path, limit, parseClock] {
            std::unique_lock<std::mutex> lock(mutex_);
            while (!done_changed_.wait_for(lock, kCheckEvery, [this] { return done_; }))
                if (ProcessorTime(parseClock) > limit)
                    GiveUp(path, "its markup is nested too deeply to parse in time");
        });
    }

    ~Watchdog()
    {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            done_ = true;
        }
        done_changed_.notify_one();
        thread_.join();
    }

    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

private:
    static constexpr std::chrono::milliseconds kCheckEvery{100};

    static std::chrono::nanoseconds ProcessorTime(clockid_t clock)
    {
        timespec spent{};
        clock_gettime(clock, &spent);
        return std::chrono::seconds(spent.tv_sec) + std::chrono::nanoseconds(spent.tv_nsec);
    }

    std::mutex mutex_;
    std::condition_variable done_changed_;
    bool done_ = false;
    std::thread thread_;
};

// What a block takes from the heap: with its size in front and malloc's own header, rounded up
// as glibc's chunks are. Counting only the bytes asked for would miss half of a tree of small
// nodes.
size_t HeapCost(size_t size)
{
    return std::max<size_t>(32, (sizeof(max_align_t) + size + sizeof(size_t) + 15) & ~size_t{15});
}

}  // namespace

// Each block carries its size in front, so that the bytes in use are known at every free.
struct HtmlTree::Allocations {
    std::string path;
    size_t limit;
    size_t used = 0;

    void Use(size_t size)
    {
        used += size;
        if (used > limit)
            GiveUp(path, "its markup needs more memory than it may take");
    }

    static void* Allocate(void* self, size_t size)
    {
        static_cast<Allocations*>(self)->Use(HeapCost(size));
        auto* block = static_cast<max_align_t*>(std::malloc(sizeof(max_align_t) + size));
        if (!block)
            GiveUp(static_cast<Allocations*>(self)->path, "out of memory");
        *reinterpret_cast<size_t*>(block) = size;
        return block + 1;
    }

    static void Free(void* self, void* pointer)
    {
        if (!pointer)
            return;
        auto* block = static_cast<max_align_t*>(pointer) - 1;
        static_cast<Allocations*>(self)->used -= HeapCost(*reinterpret_cast<size_t*>(block));
        std::free(block);
    }
};

HtmlTree::HtmlTree(const std::string& utf8, const std::string& path)
    : allocations_(new Allocations{path, kFixedMemory + kMemoryPerByte * utf8.size()}), options_(kGumboDefaultOptions)
{
    options_.allocator = &Allocations::Allocate;
    options_.deallocator = &Allocations::Free;
    options_.userdata = allocations_.get();
    options_.max_errors = 0;
    const auto limit = std::chrono::seconds(kFixedSeconds + kSecondsPerMegabyte * (utf8.size() / kMegabyte));
    const Watchdog watchdog(path, limit);
    output_ = gumbo_parse_with_options(&options_, utf8.data(), utf8.size());
}

HtmlTree::~HtmlTree()
{
    gumbo_destroy_output(&options_, output_);
}

void HtmlTree::Charge(size_t bytes) const
{
    allocations_->Use(bytes);
}

const GumboNode* HtmlTree::Body() const
{
    const GumboVector& children = output_->root->v.element.children;
    for (unsigned i = 0; i < children.length; ++i) {
        const auto* child = static_cast<const GumboNode*>(children.data[i]);
        if (child->type == GUMBO_NODE_ELEMENT && child->v.element.tag == GUMBO_TAG_BODY)
            return child;
    }
    return output_->root;
}

}  // namespace foliomake
