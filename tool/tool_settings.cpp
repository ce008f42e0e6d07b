/*
 * Holds the run's one settings object, all zero at start.
 */
#include "tool_settings.h"

ToolSettings gSettings;
