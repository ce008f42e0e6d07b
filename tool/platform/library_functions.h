// The functions of a library loaded while the program runs.
#pragma once

#include <dlfcn.h>

// Sets slot to the library's function of that name; false when it has none.
template <typename Function> bool BindFunction(void* library, const char* name, Function& slot)
{
    slot = reinterpret_cast<Function>(dlsym(library, name));
    return slot != nullptr;
}
