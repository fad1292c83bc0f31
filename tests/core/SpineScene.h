#pragma once

#include <memory>

#include "core/GameEventManager.h"
#include "core/GameManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/services/FakeAdvertisingSdk.h"
#include "services/AdManager.h"
#include "ui/UIManager.h"

namespace dg::testing {

// The game's spine as the scene holds it: game manager first (its handlers must precede the
// HUD's), then the interface, then the shop object carrying the advertising component.
struct SpineScene {
    explicit SpineScene(WorldConfig config = {}) : world(std::move(config)) {
        gm = &world.CreateObject("Game Manager").AddComponent<GameManager>();
        ui = &world.CreateObject("Canvas").AddComponent<UIManager>();
        GameObject& shop = world.CreateObject(GameManager::AdManagerObjectName);
        shop.SetActive(false);
        adManager = &shop.AddComponent<AdManager>();
        adManager->sdk = sdk;
        shop.SetActive(true);
        world.Step(0.0f);
    }

    GameEventManager& hub() { return GameEventManager::Of(world); }
    // Lets queued SDK answers arrive.
    void Frame() { world.Step(1.0f / 60.0f); }

    World world;
    std::shared_ptr<CaptureSink> log = world.log.Capture();
    std::shared_ptr<FakeAdvertisingSdk> sdk =
        std::make_shared<FakeAdvertisingSdk>(world.mainThread);
    GameManager* gm = nullptr;
    UIManager* ui = nullptr;
    AdManager* adManager = nullptr;
};

}  // namespace dg::testing
