// Debian's EPUBCheck on books the tests wrote.
#pragma once

#include <string>
#include <vector>

// Checks the books in one Java run; "" when none has an error or a warning, else EPUBCheck's
// messages.
std::string EpubCheckErrors(const std::vector<std::string>& books);
