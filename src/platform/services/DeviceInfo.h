#pragma once

#include <string>

namespace dg {

// What the game may ask about the device it runs on.
struct DeviceInfo {
    // The platform's description of its operating system; on Android "Android 14 ..." and
    // further text.
    std::string operatingSystem;
    bool isAndroid = false;

    // This machine: the kernel's name and release ("Linux 6.1.0-18-amd64").
    static DeviceInfo Current();
};

}  // namespace dg
