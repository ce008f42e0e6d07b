// libFuzzer target: loading any bytes either succeeds or throws one of the codec's exceptions.
#include <cstddef>
#include <cstdint>
#include <stdexcept>

#include "plist/plist_load.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    PlistDict dict;
    try {
        LoadPlistBytes(reinterpret_cast<const char*>(data), static_cast<int64_t>(size), dict);
    } catch (const std::runtime_error&) {
    } catch (const boost::bad_any_cast&) {
    }
    return 0;
}
