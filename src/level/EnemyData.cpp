/*
 * Finds a kind by id; the pointer lasts only while the list is unchanged.
 */
#include "level/EnemyData.h"

#include "level/CatalogueLookup.h"

namespace dg {

const EnemyDataNewer* EnemiesDataList::FindEnemy(int enemyId) const {
    return FirstMatch(enemies, [enemyId](const EnemyDataNewer& e) { return e.enemyId == enemyId; });
}

}  // namespace dg
