#pragma once

#include <string>

// The folder of the running program's own file, with a trailing "/"; "" when it cannot be found.
std::string ProgramDir();
