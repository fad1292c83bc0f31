#pragma once

#include <vector>

namespace dg {

// One wave: a single kind released a number of times. A level mixing kinds has several rows.
struct EnemyWavesData {
    int level = 0;
    int waveNumber = 0;  // carried for the designers only: table order decides
    int enemyId = 0;
    int enemyCount = 0;
};

struct EnemyWavesList {
    std::vector<EnemyWavesData> enemyWaves;

    // Every row of the level, in table order, whatever their wave numbers say.
    std::vector<EnemyWavesData> WavesForLevel(int level) const;
};

}  // namespace dg
