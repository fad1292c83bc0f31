#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "level/EnemyData.h"
#include "level/EnemyWavesData.h"
#include "level/LevelData.h"
#include "level/RouteWalking.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"

namespace dg {

class GameManager;

// Templates by the recipe names the catalogues use (scenery and dinosaur bodies).
using TemplateTable = std::unordered_map<std::string, Ref<GameObject>>;

// The level director: turns a level's catalogue entry into a running level, releases its
// waves, drops bonus barrels, counts kills and escapes and decides victory and defeat.
class SpawnManagerNew : public Behaviour<SpawnManagerNew> {
  public:
    static constexpr float BarrelDropHeight = 15.0f;
    static constexpr float BarrelLifetime = 10.0f;
    static constexpr float BarrelIntervalSpread = 2.0f;
    static constexpr float PickupLifetime = 4.0f;

    // Configuration.
    std::shared_ptr<const LevelDataList> levelDataList;
    std::shared_ptr<const EnemiesDataList> enemiesDataList;
    std::shared_ptr<const EnemyWavesList> enemyWavesList;
    // What the catalogues' levelPrefab and enemyPrefab names stand for.
    TemplateTable levelPrefabs;
    TemplateTable enemyPrefabs;
    Ref<GameObject> barrelPrefab;  // only its rotation is used
    Ref<GameObject> player;
    Ref<GameObject> targetPointMarker;
    float waveInterval = 1.5f;
    float spawnInterval = 0.2f;

    void Start() override;

    void StartLevel(int levelId);
    void EndLevel();
    void EnemyDestroyed();
    void EnemyRun(int sth);
    void SpawnBonusEffect(int bonusNumber, Vector3 barrelPosition);
    void ActivateTurret();
    void LevelCheck();

    std::vector<EnemyWavesData> GetWavesForLevel(int level) const;
    const EnemyDataNewer* GetEnemyDataById(int enemyId) const;
    Vector3 GetSpawnPosition();
    void SetPlayerRotation();
    void SpawnBonusBarrel();

    // Working state.
    int currentLevel = 1;
    LevelData currentLevelData;
    Ref<GameObject> newLevel;
    Ref<GameObject> currentTurret;
    Waypoints levelWaypoints;
    Vector3 spawnPoint;
    Vector3 barrelSpawnPoint;
    int spawnRange = 0;
    float barrelSpawnInterval = 15.0f;
    std::vector<EnemyWavesData> currentLevelWaves;
    int currentWaveIndex = 0;
    bool isLastWave = false;
    int enemiesSpawned = 0;  // planned total of the level, fixed at its start
    int enemiesDestroyed = 0;
    int enemiesFugitive = 0;
    int activeEnemies = 0;
    Vector3 lastSpawnPosition;
    float minDistance = 2.0f;

    bool isWaveRoutineRunning() const;
    bool isBarrelTimerRunning() const;

  private:
    // The steps of StartLevel, in the order it takes them.
    void ResetCounters(const LevelData& level);
    void ApplyIncomeAndZoom(const LevelData& level);
    void PlaceScenery(const LevelData& level);
    void PlacePlayerAndRoute(const LevelData& level);
    void ApplyFogAndSky(const LevelData& level);
    void StartWaves();
    void StartBarrelTimer();

    Routine WaveRelease();
    Routine SpawnWave(EnemyWavesData row);
    Routine BarrelTimer(float firstDelay, float period);
    GameManager* gameManager() const;
    float DrawBarrelInterval();

    RoutineHandle waveRoutine_;
    RoutineHandle barrelTimer_;
    std::vector<RoutineHandle> waveSpawners_;
    // Once a level is won or lost, later kills and escapes decide nothing more.
    bool decided_ = false;
};

}  // namespace dg
