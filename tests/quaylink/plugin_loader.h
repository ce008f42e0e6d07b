// The built quaylink.so, loaded once with dlopen and bound by name, as bookferry binds it.
#pragma once

#include "plugin_api.h"

// Aborts the test program with a message when the module or an entry point is missing.
const PluginApi& Quaylink();
