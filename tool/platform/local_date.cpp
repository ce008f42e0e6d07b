/*
 * Splits the current time into local calendar fields with the reentrant localtime_r.
 */
#include "platform/local_date.h"

std::tm LocalDateToday()
{
    const std::time_t now = std::time(nullptr);
    std::tm today{};
    localtime_r(&now, &today);
    return today;
}
