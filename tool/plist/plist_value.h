// The in-memory property-list value and its containers.
#pragma once

#include <boost/any.hpp>
#include <map>
#include <string>
#include <vector>

#include "plist/plist_date.h"

// Empty, or one of: PlistDict, PlistArray, std::string, int64_t, uint64_t, double, bool,
// PlistDate, PlistData (what the readers build; uint64_t only for integers from 2^63 to
// 2^64 - 1, which int64_t cannot hold); the writer also takes int32_t, long, int16_t and float.
// Reading a value as a kind it does not hold throws boost::bad_any_cast.
typedef boost::any PlistValue;
// Sorted by the key's bytes compared as unsigned values, as std::string compares them.
typedef std::map<std::string, PlistValue> PlistDict;
typedef std::vector<PlistValue> PlistArray;
typedef std::vector<char> PlistData;
