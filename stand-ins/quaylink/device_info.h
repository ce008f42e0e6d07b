// The device-information file that FsSetValue("ShowInfo", path) writes.
#pragma once

namespace quaylink {

// Writes the nine lines (LF ends) to the local path, replacing the file: UniqueDeviceID=,
// ProductType=, ProductVersion=, DeviceClass=, DeviceName=, SerialNumber=, CPUArchitecture=,
// "Available space: " and "Total capacity: " in GB with two decimals. Values come from the root's
// .device-info (key=value lines), else defaults for a demo iPhone and the root's file system.
// Writes nothing for an empty path or without a root; true when written.
bool WriteDeviceInfo(const char* path);

}  // namespace quaylink
