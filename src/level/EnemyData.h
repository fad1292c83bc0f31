#pragma once

#include <string>
#include <vector>

namespace dg {

// One kind of dinosaur. Its id also decides how it reacts to hits and how it dies.
struct EnemyDataNewer {
    int enemyId = 0;
    std::string enemyName;    // carried for the designers only
    std::string enemyPrefab;  // dinosaur model recipe name
    int health = 0;           // also the score of the kill
    float size = 0.0f;
    float speed = 0.0f;
    float runSpeedMultiplier = 0.0f;  // walk animation playback speed only
    int minLevel = 0;                 // carried for the designers only
    float spawnProbability = 0.0f;    // carried for the designers only
    int difficultyValue = 0;          // carried for the designers only
    float moneyMultiplier = 0.0f;
};

struct EnemiesDataList {
    std::vector<EnemyDataNewer> enemies;

    const EnemyDataNewer* FindEnemy(int enemyId) const;
};

}  // namespace dg
