#include "platform/watched_stdout.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace {

OutputObserver observer;

ssize_t WriteObserved(void*, const char* bytes, size_t size)
{
    observer(bytes, size);
    size_t done = 0;
    while (done < size) {
        const ssize_t count = write(STDOUT_FILENO, bytes + done, size - done);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return done > 0 ? static_cast<ssize_t>(done) : -1;
        done += static_cast<size_t>(count);
    }
    return static_cast<ssize_t>(size);
}

}  // namespace

bool WatchStandardOutput(OutputObserver onBytes)
{
    observer = onBytes;
    cookie_io_functions_t functions{};
    functions.write = WriteObserved;
    FILE* watched = fopencookie(nullptr, "w", functions);
    if (!watched)
        return false;
    // A terminal sees each line at once, a pipe gets full blocks: as the C library's own stdout does.
    setvbuf(watched, nullptr, isatty(STDOUT_FILENO) ? _IOLBF : _IOFBF, BUFSIZ);
    stdout = watched;
    return true;
}
