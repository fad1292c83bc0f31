#pragma once

#include <string>
#include <vector>

#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace dg {

// One level of the campaign (or the test level), as the designers authored it.
struct LevelData {
    int levelId = 0;
    Vector3 playerPosition;
    // Identity rather than an all-zero quaternion: a zero rotation is no rotation at all and
    // would collapse the player's rig.
    Quaternion playerRotation;
    int baseIncome = 0;
    int enemyCount = 0;       // carried for the designers only
    int levelDifficulty = 0;  // carried for the designers only
    Vector3 spawnPoint;
    Vector3 barrelSpawnPoint;
    int spawnRange = 0;
    float waveInterval = 0.0f;
    float enemySpawnInterval = 0.0f;
    float barrelSpawnInterval = 0.0f;
    float speedMultiplier = 0.0f;
    bool isFoggy = true;
    float fogStartDistance = 15.0f;
    float fogEndDistance = 100.0f;
    std::vector<Vector3> waypoints;  // the last one is the final point
    int maxFugitives = 0;
    int maxTotalDamage = 0;
    int FOV = 30;
    std::string levelPrefab;     // scenery recipe name
    std::string skyboxMaterial;  // sky recipe name; empty keeps the current sky
};

struct LevelDataList {
    std::vector<LevelData> levels;

    const LevelData* FindLevel(int levelId) const;
};

}  // namespace dg
