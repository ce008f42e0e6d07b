// The date on the computer's clock, in its local time zone.
#pragma once

#include <ctime>

// Today's local date in tm_year, tm_mon and tm_mday.
std::tm LocalDateToday();
