// Which device a run works on, as far as the plug-in tells.
#pragma once

#include <string>

// The device's serial number from the device information the plug-in writes ("SerialNumber="),
// so that runs on one device take turns at its catalogues while runs on two devices do not wait
// for each other; "" when the plug-in gives none or its information cannot be had (as without a
// usable temporary folder): the run then cannot tell its device.
std::string DeviceSerialNumber();
