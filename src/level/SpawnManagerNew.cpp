/*
 * Runs one level at a time from its catalogue entry to a verdict. The level start event leads to
 * StartLevel, which fills the counters and the scene and then launches two routines: one releases
 * the wave rows, each in a spawner routine of its own, the other drops bonus barrels. Kill and
 * escape events come back through the hub, move the shared counters and lead to LevelCheck, which
 * declares defeat or victory. EndLevel stops the routines and removes scenery, enemies and
 * bonuses; it has to run before the next StartLevel, which does not stop earlier routines itself.
 */
#include "level/SpawnManagerNew.h"

#include "core/GameEventManager.h"
#include "core/GameManager.h"
#include "level/Enemy.h"
#include "level/ObjectPooler.h"
#include "platform/engine/World.h"
#include "platform/render/Animator.h"
#include "platform/render/RenderEnvironment.h"

namespace dg {

void SpawnManagerNew::Start() {
    // Subscribed before the first frame, after the pools (which subscribe when created), so
    // the pools are rebuilt before a level is set up.
    auto& hub = GameEventManager::Of(world());
    hub.OnLevelStart.Subscribe(*this, [this](int levelId) { StartLevel(levelId); });
    hub.OnLevelEnd.Subscribe(*this, [this] { EndLevel(); });
    // A defeat found by LevelCheck has already torn the level down before this event is raised, so
    // EndLevel runs a second time and must cope with finding nothing left.
    hub.OnLevelFail.Subscribe(*this, [this] { EndLevel(); });
    hub.OnKillsUpdated.Subscribe(*this, [this] { EnemyDestroyed(); });
    hub.OnFugitiveUpdated.Subscribe(*this, [this](int sth) { EnemyRun(sth); });
    hub.OnBonusCollect.Subscribe(
        *this, [this](int bonus, Vector3 position) { SpawnBonusEffect(bonus, position); });
    hub.OnTurretActivated.Subscribe(*this, [this] { ActivateTurret(); });
}

GameManager* SpawnManagerNew::gameManager() const {
    return world().Instance<GameManager>();
}

// A missing catalogue gives an empty list, which StartWaves then reports as a level without waves.
std::vector<EnemyWavesData> SpawnManagerNew::GetWavesForLevel(int level) const {
    return enemyWavesList ? enemyWavesList->WavesForLevel(level) : std::vector<EnemyWavesData>{};
}

const EnemyDataNewer* SpawnManagerNew::GetEnemyDataById(int enemyId) const {
    return enemiesDataList ? enemiesDataList->FindEnemy(enemyId) : nullptr;
}

// With an interval of 15 the draw lies between 13 and 17 seconds. It reads barrelSpawnInterval, so
// ResetCounters must have copied the level's value first.
float SpawnManagerNew::DrawBarrelInterval() {
    return world().random.Range(barrelSpawnInterval - BarrelIntervalSpread,
                                barrelSpawnInterval + BarrelIntervalSpread);
}

void SpawnManagerNew::StartLevel(int levelId) {
    // An unknown id returns before any state is touched, so the counters and scene stay as they
    // were.
    const LevelData* level = levelDataList ? levelDataList->FindLevel(levelId) : nullptr;
    if (!level) {
        world().log.Error("Level data not found for level ID: " + std::to_string(levelId));
        return;
    }
    // This comes first because later steps read what it stores: SetPlayerRotation uses
    // currentLevelData, StartWaves uses currentLevel and the barrel timer uses
    // barrelSpawnInterval.
    ResetCounters(*level);
    ApplyIncomeAndZoom(*level);
    PlaceScenery(*level);
    PlacePlayerAndRoute(*level);
    ApplyFogAndSky(*level);
    StartWaves();
    StartBarrelTimer();
}

void SpawnManagerNew::ResetCounters(const LevelData& level) {
    enemiesFugitive = 0;
    activeEnemies = 0;
    enemiesDestroyed = 0;
    // Rearms LevelCheck; left true from the level before, it would keep this one from ever being
    // won or lost.
    decided_ = false;
    currentLevelData = level;
    currentLevel = level.levelId;
    currentWaveIndex = 0;
    isLastWave = false;
    waveInterval = level.waveInterval;
    spawnInterval = level.enemySpawnInterval;
    barrelSpawnInterval = level.barrelSpawnInterval;
}

void SpawnManagerNew::ApplyIncomeAndZoom(const LevelData& level) {
    if (GameManager* gm = gameManager()) {
        // Income is only ever raised here: a player at 50 entering a level with 30 keeps 50, while
        // a level with 80 lifts it to 80. The field of view, in contrast, is taken from each level
        // as it is.
        if (gm->gameData.baseIncome < level.baseIncome) {
            gm->gameData.baseIncome = level.baseIncome;
        }
        gm->FOV = level.FOV;
    }
}

// The level's scenery and its turret, which stands down once the map is this far.
void SpawnManagerNew::PlaceScenery(const LevelData& level) {
    // Cleared before the early returns, so a level without scenery does not keep references to the
    // scenery and turret of the one before.
    newLevel = nullptr;
    currentTurret = nullptr;
    if (level.levelPrefab.empty()) {
        return;
    }
    const auto it = levelPrefabs.find(level.levelPrefab);
    if (it == levelPrefabs.end() || !it->second) {
        world().log.Error("Level prefab not found: " + level.levelPrefab);
        return;
    }
    const GameObject& prefab = *it->second;
    GameObject& scenery =
        world().Instantiate(prefab, prefab.transform.position(), prefab.transform.rotation());
    newLevel = &scenery;
    currentTurret = scenery.FindDescendant("TURRET");
    const GameManager* gm = gameManager();
    // The turret is only deactivated, not removed, so that ActivateTurret can bring it back when
    // its event arrives.
    if (currentTurret && gm && gm->gameData.maxMapLevel >= 4) {
        currentTurret->SetActive(false);
    }
}

// Spawn areas, the player's rig, the route and its end marker.
void SpawnManagerNew::PlacePlayerAndRoute(const LevelData& level) {
    spawnRange = level.spawnRange;
    spawnPoint = level.spawnPoint;
    barrelSpawnPoint = level.barrelSpawnPoint;
    if (GameObject* rig = player.get()) {
        rig->transform.SetPosition(level.playerPosition);
    }
    SetPlayerRotation();
    // A new list is made for each level and never altered afterwards. Enemies are handed this
    // shared pointer, so replacing it here does not change a route that somebody still holds.
    levelWaypoints = std::make_shared<const std::vector<Vector3>>(level.waypoints);
    if (GameObject* marker = targetPointMarker.get(); marker && !levelWaypoints->empty()) {
        marker->transform.SetPosition(levelWaypoints->back());
    }
}

void SpawnManagerNew::ApplyFogAndSky(const LevelData& level) {
    auto& environment = world().Subsystem<RenderEnvironment>();
    environment.fog = level.isFoggy;
    // The distances are written only for a foggy level; otherwise they keep their former values,
    // which do not matter while fog is off.
    if (level.isFoggy) {
        environment.fogStartDistance = level.fogStartDistance;
        environment.fogEndDistance = level.fogEndDistance;
    }
    // An empty name means the level keeps the current sky, and the environment is refreshed only
    // when the sky was set.
    if (!level.skyboxMaterial.empty()) {
        environment.skybox = level.skyboxMaterial;
        environment.UpdateEnvironment();
    }
}

void SpawnManagerNew::StartWaves() {
    currentLevelWaves = GetWavesForLevel(currentLevel);
    enemiesSpawned = 0;
    // The total is summed from the plan before anything spawns, because LevelCheck compares kills
    // and escapes with it: rows of 10, 12 and 8 give 30.
    for (const EnemyWavesData& row : currentLevelWaves) {
        enemiesSpawned += row.enemyCount;
    }
    if (currentLevelWaves.empty()) {
        world().log.Error("No waves found for level: " + std::to_string(currentLevel));
    } else {
        waveRoutine_ = StartRoutine(WaveRelease());
    }
}

// The first delay and the repeat period are separate draws.
void SpawnManagerNew::StartBarrelTimer() {
    const float firstDelay = DrawBarrelInterval();
    const float period = DrawBarrelInterval();
    barrelTimer_ = StartRoutine(BarrelTimer(firstDelay, period));
}

void SpawnManagerNew::SetPlayerRotation() {
    if (GameObject* rig = player.get()) {
        rig->transform.SetRotation(currentLevelData.playerRotation);
    }
}

Routine SpawnManagerNew::WaveRelease() {
    const int rowCount = static_cast<int>(currentLevelWaves.size());
    // The wait runs from one row's start to the next, not from its end. At 1.5 seconds, three rows
    // start at about 0, 1.5 and 3, and a row of 20 enemies spaced 0.2 apart is still spawning when
    // the next begins.
    while (currentWaveIndex < rowCount) {
        GameEventManager::Of(world()).OnWaveUpdate.Raise(currentWaveIndex, rowCount);
        // Set before the last row is spawned, so that from here on each kill and each escape is
        // followed by a LevelCheck.
        if (currentWaveIndex == rowCount - 1) {
            isLastWave = true;
            world().log.Info("last wave");
        }
        // Handles of finished spawners are dropped here, so the list holds little more than what
        // EndLevel still has to stop.
        std::erase_if(waveSpawners_,
                      [this](const RoutineHandle& h) { return !world().routines.IsRunning(h); });
        waveSpawners_.push_back(StartRoutine(SpawnWave(currentLevelWaves[currentWaveIndex])));
        co_await Wait(waveInterval);
        currentWaveIndex += 1;
    }
    world().log.Info("All waves spawned for level: " + std::to_string(currentLevel));
    waveRoutine_ = {};
}

// The row is taken by value because the routine outlives the call that starts it, and
// currentLevelWaves may be replaced while it waits.
Routine SpawnManagerNew::SpawnWave(EnemyWavesData row) {
    const EnemyDataNewer* kind = GetEnemyDataById(row.enemyId);
    if (!kind) {
        world().log.Error("Enemy data not found for enemy ID: " + std::to_string(row.enemyId));
        co_return;
    }
    // A copy: the catalogue entry must not be needed across waits.
    const EnemyDataNewer data = *kind;
    const auto prefab = enemyPrefabs.find(data.enemyPrefab);
    if (prefab == enemyPrefabs.end() || !prefab->second) {
        world().log.Error("Enemy prefab not found: " + data.enemyPrefab);
        co_return;
    }
    const Ref<GameObject> enemyPrefab = prefab->second;
    for (int i = 0; i < row.enemyCount; ++i) {
        const GameManager* gm = gameManager();
        // Tested again after every wait, since the level can stop or the template can vanish
        // between two enemies.
        if (!gm || !gm->isLevelStarted || !enemyPrefab) {
            break;
        }
        const Vector3 firstWaypoint =
            levelWaypoints && !levelWaypoints->empty() ? levelWaypoints->front() : spawnPoint;
        const Quaternion rotation = Quaternion::LookRotation(firstWaypoint - spawnPoint);
        const Vector3 position = GetSpawnPosition();
        GameObject& body = world().Instantiate(*enemyPrefab, position, rotation);
        if (Enemy* enemy = body.GetComponent<Enemy>()) {
            enemy->Initialize(data, currentLevelData.speedMultiplier);
            enemy->InitializeRoute(levelWaypoints);
        }
        lastSpawnPosition = position;
        // The id of the enemy just placed serves as the spacing for the next one: after an enemy
        // with id 3, a z closer than 3 units to it is shifted. Overlapping rows share this value
        // and lastSpawnPosition.
        minDistance = static_cast<float>(row.enemyId);
        activeEnemies += 1;
        co_await Wait(spawnInterval);
    }
}

Vector3 SpawnManagerNew::GetSpawnPosition() {
    const float range = static_cast<float>(spawnRange);
    float x = world().random.Range(spawnPoint.x - range, spawnPoint.x + range);
    float z = world().random.Range(spawnPoint.z - range, spawnPoint.z + range);
    // One test on z alone and no retry: a close pair is pushed out diagonally.
    if (std::fabs(z - lastSpawnPosition.z) < minDistance) {
        x += minDistance;
        z += minDistance;
    }
    return {x, spawnPoint.y, z};
}

Routine SpawnManagerNew::BarrelTimer(float firstDelay, float period) {
    co_await Wait(firstDelay);
    // The period is drawn once per level: a first delay of 14 and a period of 16 drop barrels at
    // about 14, 30 and 46 seconds. The loop has no exit of its own and ends when EndLevel stops
    // the routine.
    while (true) {
        SpawnBonusBarrel();
        co_await Wait(period);
    }
}

void SpawnManagerNew::SpawnBonusBarrel() {
    const float range = static_cast<float>(spawnRange);
    const float x = world().random.Range(barrelSpawnPoint.x - range, barrelSpawnPoint.x + range);
    const float z = world().random.Range(barrelSpawnPoint.z - range, barrelSpawnPoint.z + range);
    const Vector3 position{x, barrelSpawnPoint.y + BarrelDropHeight, z};
    ObjectPooler* pooler = world().Instance<ObjectPooler>();
    if (!pooler) {
        return;
    }
    const GameObject* prefab = barrelPrefab.get();
    GameObject* barrel = pooler->SpawnFromPool(
        "BonusBarrel", position, prefab ? prefab->transform.rotation() : Quaternion::identity());
    if (barrel) {
        StartRoutine(ObjectPooler::DisableWithShrink(barrel, BarrelLifetime));
    }
}

// The bonus number picks both the pool tag and the animation trigger; a number outside 1 to 3 is
// ignored. The pickup is switched off again after PickupLifetime.
void SpawnManagerNew::SpawnBonusEffect(int bonusNumber, Vector3 barrelPosition) {
    const char* tag = nullptr;
    const char* trigger = nullptr;
    switch (bonusNumber) {
        case 1:
            tag = "Gold_Bonus";
            trigger = "GoldCollect";
            break;
        case 2:
            tag = "Ammo_Bonus";
            trigger = "BulletCollect";
            break;
        case 3:
            tag = "Rocket_Bonus";
            trigger = "GoldCollect";
            break;
        default:
            return;
    }
    ObjectPooler* pooler = world().Instance<ObjectPooler>();
    if (!pooler) {
        return;
    }
    GameObject* pickup = pooler->SpawnFromPool(tag, barrelPosition, Quaternion::identity());
    if (!pickup) {
        return;
    }
    if (auto* animator = pickup->GetComponent<Animator>()) {
        animator->SetTrigger(trigger);
    }
    StartRoutine(ObjectPooler::DisableAfterDuration(pickup, PickupLifetime));
}

void SpawnManagerNew::ActivateTurret() {
    if (GameObject* turret = currentTurret.get()) {
        turret->SetActive(true);
    }
}

void SpawnManagerNew::EnemyDestroyed() {
    enemiesDestroyed += 1;
    // Kept from going below zero, because LevelCheck needs exactly zero active enemies for a
    // victory.
    if (activeEnemies > 0) {
        activeEnemies -= 1;
    }
    if (isLastWave) {
        LevelCheck();
    }
}

void SpawnManagerNew::EnemyRun(int /*sth*/) {
    enemiesFugitive += 1;
    activeEnemies -= 1;
    // Before the last wave, only the escape that reaches exactly twice the limit leads to a check:
    // with maxFugitives at 5 that is the tenth, and 10 > 5 is a defeat. From the last wave on
    // every escape is checked, so the sixth already loses.
    if (enemiesFugitive == 2 * currentLevelData.maxFugitives || isLastWave) {
        LevelCheck();
    }
}

void SpawnManagerNew::LevelCheck() {
    if (decided_) {
        return;
    }
    const GameManager* gm = gameManager();
    const int levelDamage = gm ? gm->levelDamage : 0;
    auto& hub = GameEventManager::Of(world());
    // Defeat is tested before victory, so a final escape that breaks the limit loses the level
    // even though every enemy is then accounted for.
    if (enemiesFugitive > currentLevelData.maxFugitives ||
        levelDamage > currentLevelData.maxTotalDamage) {
        // Set before EndLevel and the events, so a handler that leads back here cannot decide the
        // level twice.
        decided_ = true;
        EndLevel();
        hub.OnPlaySound.Raise("LevelLose");
        hub.OnLevelFail.Raise();
        world().log.Info("ACTUALLY YOU LOSE!");
        return;
    }
    // With 30 planned, 27 kills and 3 allowed escapes win once nobody is active. The scenery stays
    // up after a victory until a level end event calls EndLevel.
    if (enemiesFugitive + enemiesDestroyed >= enemiesSpawned && activeEnemies == 0) {
        decided_ = true;
        world().log.Info("YOU WIN!");
        hub.OnPlaySound.Raise("LevelWin");
        hub.OnLevelComplete.Raise();
    }
}

void SpawnManagerNew::EndLevel() {
    if (GameObject* scenery = newLevel.get()) {
        world().Destroy(*scenery);
    }
    newLevel = nullptr;
    currentTurret = nullptr;
    if (waveRoutine_) {
        StopRoutine(waveRoutine_);
    }
    // Waves still spawning must not carry on into whatever level comes next.
    for (RoutineHandle& spawner : waveSpawners_) {
        StopRoutine(spawner);
    }
    waveSpawners_.clear();
    if (barrelTimer_) {
        StopRoutine(barrelTimer_);
    }
    for (const char* tag : {"Bonus", "Enemy"}) {
        for (GameObject* obj : world().FindGameObjectsWithTag(tag)) {
            world().Destroy(*obj);
        }
    }
}

bool SpawnManagerNew::isWaveRoutineRunning() const {
    // A handle that is set does not prove that its routine still runs, so the world is asked as
    // well.
    return waveRoutine_ && world().routines.IsRunning(waveRoutine_);
}

bool SpawnManagerNew::isBarrelTimerRunning() const {
    return barrelTimer_ && world().routines.IsRunning(barrelTimer_);
}

}  // namespace dg
