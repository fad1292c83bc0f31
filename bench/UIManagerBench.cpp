#include <benchmark/benchmark.h>

#include "content/assembly/UIManagerScene.h"
#include "core/GameEventManager.h"
#include "core/GameManager.h"
#include "level/LevelStoryData.h"
#include "level/ShopItem.h"
#include "platform/engine/World.h"
#include "ui/UIManager.h"

namespace dg {
namespace {

struct Interface {
    Interface() {
        for (int id = 1; id <= 92; ++id) {
            stories.stories.push_back({id, "picture", "story"});
        }
        shop.items = {{6, "Ammo", 500, 300, 0.0f},
                      {7, "Ammo", 1000, 550, 0.0f},
                      {8, "Ammo", 2000, 1000, 0.0f},
                      {10, "Rocket", 5, 400, 0.0f},
                      {11, "Rocket", 10, 700, 0.0f}};
        gm = &world.CreateObject("Game Manager").AddComponent<GameManager>();
        UIManagerLayout layout;
        layout.levelStoryList = &stories;
        layout.shopList = &shop;
        ui = &BuildUIManager(world, layout);
        world.Step(0.0f);
    }
    LevelStoryDataList stories;
    ShopList shop;
    World world;
    GameManager* gm = nullptr;
    UIManager* ui = nullptr;
};

// A level start as the interface sees it (the story screen, the HUD labels, the map buttons),
// and the frame after it, which retires the replaced fade.
void BM_UIManager_LevelStart(benchmark::State& state) {
    Interface s;
    for (auto _ : state) {
        GameEventManager::Of(s.world).OnLevelStart.Raise(3);
        s.world.Step(0.0f);
    }
}
BENCHMARK(BM_UIManager_LevelStart);

// Opening the shop when short of ammunition: button states, then a layout and a scroll.
void BM_UIManager_ShopRefreshWithScroll(benchmark::State& state) {
    Interface s;
    s.ui->isOutOfAmmo = true;
    for (auto _ : state) {
        GameEventManager::Of(s.world).OnShopScreenActivate.Raise();
    }
}
BENCHMARK(BM_UIManager_ShopRefreshWithScroll);

}  // namespace
}  // namespace dg
