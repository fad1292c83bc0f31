/*
 * Describes the machine through uname; if that call fails, operatingSystem stays empty.
 */
#include "platform/services/DeviceInfo.h"

#include <sys/utsname.h>

namespace dg {

DeviceInfo DeviceInfo::Current() {
    DeviceInfo info;
    utsname name{};
    if (uname(&name) == 0) {
        info.operatingSystem = std::string(name.sysname) + " " + name.release;
    }
    info.isAndroid = false;
    return info;
}

}  // namespace dg
