/*
 * Calls getrandom until the buffer is full, as one call may return fewer bytes than asked.
 */
#include "platform/random_bytes.h"

#include <sys/random.h>

#include <cerrno>

bool RandomBytes(unsigned char* buffer, size_t size)
{
    size_t filled = 0;
    while (filled < size) {
        const ssize_t got = getrandom(buffer + filled, size - filled, 0);
        if (got < 0) {
            // A signal interrupted the call before any byte came.
            if (errno == EINTR)
                continue;
            return false;
        }
        filled += static_cast<size_t>(got);
    }
    return true;
}
