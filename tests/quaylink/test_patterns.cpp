/*
 * Makes symbolic links and repeatable pseudo-random bytes: the seed is fixed, so a shorter pattern
 * is the beginning of a longer one.
 */
#include "test_patterns.h"

#include <cstdint>
#include <filesystem>

void MakeLink(const std::string& target, const std::string& link)
{
    std::filesystem::create_symlink(target, link);
}

std::string PatternBytes(size_t size)
{
    std::string bytes(size, '\0');
    uint32_t state = 2463534242u;
    for (size_t i = 0; i < size; ++i) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        bytes[i] = static_cast<char>(state);
    }
    return bytes;
}
