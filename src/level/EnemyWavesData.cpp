/*
 * Copies out one level's rows in their stored order; an unlisted level gives an empty list.
 */
#include "level/EnemyWavesData.h"

namespace dg {

std::vector<EnemyWavesData> EnemyWavesList::WavesForLevel(int level) const {
    std::vector<EnemyWavesData> rows;
    for (const EnemyWavesData& row : enemyWaves) {
        if (row.level == level) {
            rows.push_back(row);
        }
    }
    return rows;
}

}  // namespace dg
