/*
 * Times saving and loading a fully populated game record, at two depths. The round-trip benchmarks
 * drive a real SaveManager in a small world and differ in the folder they write to, while the
 * encode and decode benchmark works on strings in memory and touches no file. FullRecord supplies
 * the data to all three, so their figures describe the same content.
 */
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "core/GameManager.h"
#include "persistence/GameDataJson.h"
#include "persistence/SaveManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"

namespace dg {
namespace {

// Every member away from its start value, claim times set, every track bought.
GameData FullRecord() {
    GameData d;
    d.gold = 1234567;
    d.maxMapLevel = 20;
    d.totalKills = 54321;
    d.totalScore = 987654;
    d.totalGoldEarned = 765432;
    d.totalGoldSpent = -543210;
    d.totalAmmoSpent = -123450;
    d.ammoCount = 19990;
    // The arguments come from the track's own current figures, so tracks with different start
    // values also end up different from one another.
    for (UpgradeData& t : d.upgrades) {
        t.IncreaseLevel(t.nextUpgradeValue + 7, t.nextUpgradeCost * 2);
    }
    // Runs after the tracks have been raised, so it works from the new levels and not the starting
    // ones.
    d.UpdateSkills();
    const DateTime when = DateTime::FromParts(2025, 6, 1, 12, 30, 45, 1234567, 120);
    d.SetLastAmmoClaimTime(when);
    d.SetLastRocketClaimTime(when);
    d.SetLastGoldClaimTime(when);
    d.SetLastRewardedGoldClaimTime(when);
    return d;
}

struct SaveScene {
    explicit SaveScene(const std::filesystem::path& folder) {
        gm = &world.CreateObject("Game Manager").AddComponent<GameManager>();
        GameObject& saves = world.CreateObject("Save Manager");
        // The object stays inactive until dataFolder is set, so the SaveManager is first active
        // with the benchmark's folder already in place.
        saves.SetActive(false);
        save = &saves.AddComponent<SaveManager>();
        save->dataFolder = folder;
        saves.SetActive(true);
        world.Step(0.0f);
        // The record goes in after the first step, so nothing that step does to gameData can
        // replace it.
        gm->gameData = FullRecord();
    }
    // Owns the objects that gm and save point into, so both pointers are good for as long as the
    // scene lives.
    World world;
    GameManager* gm = nullptr;
    SaveManager* save = nullptr;
};

// The process id in the name keeps two runs at the same time apart: process 4711 gets
// "dinoguard-savebench-4711" under the base. A folder that cannot be created raises an exception.
std::filesystem::path BenchFolder(const char* base, const char* name) {
    auto folder = std::filesystem::path(base) /
                  ("dinoguard-" + std::string(name) + "-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    return folder;
}

// The whole save and load: serialise, scramble, atomic write with flush, read, unscramble,
// parse, re-bind. The flush dominates on a real disk.
void BM_SaveLoadRoundTrip(benchmark::State& state) {
    const auto folder = BenchFolder(std::filesystem::temp_directory_path().c_str(), "savebench");
    {
        // The inner block destroys the scene before remove_all deletes the folder it was using.
        SaveScene scene(folder);
        for (auto _ : state) {
            scene.save->SaveGame();
            scene.save->LoadGame();
        }
        benchmark::DoNotOptimize(scene.gm->gameData.gold);
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_SaveLoadRoundTrip)->Unit(benchmark::kMicrosecond);

// The same in a memory file system, where the flush costs nothing: the game's own share.
void BM_SaveLoadRoundTrip_MemoryFs(benchmark::State& state) {
    if (!std::filesystem::is_directory("/dev/shm")) {
        state.SkipWithError("no /dev/shm");
        return;
    }
    const auto folder = BenchFolder("/dev/shm", "savebench");
    {
        SaveScene scene(folder);
        for (auto _ : state) {
            scene.save->SaveGame();
            scene.save->LoadGame();
        }
        benchmark::DoNotOptimize(scene.gm->gameData.gold);
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_SaveLoadRoundTrip_MemoryFs)->Unit(benchmark::kMicrosecond);

void BM_SaveFileEncodeDecode(benchmark::State& state) {
    const GameData record = FullRecord();
    for (auto _ : state) {
        // The same function with the same key both scrambles and restores, which is why the
        // decoding below calls it again on the bytes.
        const std::string bytes =
            SaveManager::EncryptDecrypt(gamedata_json::Write(record), SaveManager::SaveKey());
        auto back = gamedata_json::Read(SaveManager::EncryptDecrypt(bytes, SaveManager::SaveKey()),
                                        nullptr);
        benchmark::DoNotOptimize(back);
    }
}
BENCHMARK(BM_SaveFileEncodeDecode)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace dg
