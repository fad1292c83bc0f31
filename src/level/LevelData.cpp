/*
 * Finds a level by id; StartLevel in SpawnManagerNew treats null as unknown.
 */
#include "level/LevelData.h"

#include "level/CatalogueLookup.h"

namespace dg {

const LevelData* LevelDataList::FindLevel(int levelId) const {
    return FirstMatch(levels, [levelId](const LevelData& l) { return l.levelId == levelId; });
}

}  // namespace dg
