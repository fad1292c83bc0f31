/*
 * Finds the step of an upgrade track whose type and level both match the request exactly.
 */
#include "level/UpgradeLevel.h"

#include "level/CatalogueLookup.h"

namespace dg {

const UpgradeLevel* UpgradeDataList::FindStep(int upgradeType, int level) const {
    return FirstMatch(upgradeLevels, [upgradeType, level](const UpgradeLevel& u) {
        return u.upgradeType == upgradeType && u.level == level;
    });
}

}  // namespace dg
