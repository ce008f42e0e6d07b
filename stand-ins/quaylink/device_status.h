// The device status that FsGetValue("getstatus") answers.
#pragma once

namespace quaylink {

enum DeviceStatusCode {
    IPOD_ERR_OK = 0,
    IPOD_ERR_DLL_NOT_FOUND = 1,
    IPOD_IPOD_NOT_FOUND = 2,
    IPOD_COULD_NOT_CONNECT = 3,
};

// 2 without a root folder; else the number in the root's .device-status; else 1 when the root
// holds .no-device-support; else 3 when the root cannot be read and written; else 0. Whenever
// the answer is 1, a line naming iTunesMobileDevice.dll is printed on standard output.
int DeviceStatus();

}  // namespace quaylink
