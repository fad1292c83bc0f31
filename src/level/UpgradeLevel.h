#pragma once

#include <string>
#include <vector>

namespace dg {

// One step of an upgrade track: the value the track takes at `level` and what it costs.
struct UpgradeLevel {
    int upgradeId = 0;  // carried for the designers only
    int upgradeType = 0;
    std::string upgradeName;  // carried for the designers only
    int level = 0;
    int value = 0;
    int cost = 0;
    int minLevel = 0;  // carried for the designers only
};

struct UpgradeDataList {
    std::vector<UpgradeLevel> upgradeLevels;

    const UpgradeLevel* FindStep(int upgradeType, int level) const;
};

}  // namespace dg
