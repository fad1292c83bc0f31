#pragma once

#include <memory>
#include <string>
#include <vector>

#include "content/assembly/UIManagerScene.h"
#include "core/GameEventManager.h"
#include "core/GameManager.h"
#include "level/LevelStoryData.h"
#include "level/ShopItem.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/services/FakeAdvertisingSdk.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "services/AdManager.h"
#include "ui/UIManager.h"

namespace dg::testing {

// Stories under every id a screen can draw, each telling its own id: "Story 72".
inline LevelStoryDataList TestStories() {
    LevelStoryDataList list;
    const auto add = [&list](int from, int to) {
        for (int id = from; id <= to; ++id) {
            list.stories.push_back(
                {id, "picture-" + std::to_string(id), "Story " + std::to_string(id)});
        }
    };
    add(1, 5);
    add(50, 51);
    add(60, 62);
    add(70, 77);
    add(80, 81);
    add(90, 92);
    return list;
}

inline ShopList TestShop() {
    return {{{1, "Gold", 1000, 0, 0.99f},
             {6, "Ammo", 500, 300, 0.0f},
             {7, "Ammo", 1000, 550, 0.0f},
             {8, "Ammo", 2000, 1000, 0.0f},
             {10, "Rocket", 5, 400, 0.0f},
             {11, "Rocket", 10, 700, 0.0f}}};
}

// The game manager, the advertising component with a scripted SDK, and the whole interface
// built by BuildUIManager, in the scene's creation order; the first frame has run and the
// first ads have loaded.
struct HudScene {
    explicit HudScene(std::vector<int> shopButtonIds = {}) {
        gm = &world.CreateObject("Game Manager").AddComponent<GameManager>();
        GameObject& shop = world.CreateObject(GameManager::AdManagerObjectName);
        shop.SetActive(false);
        ads = &shop.AddComponent<AdManager>();
        ads->sdk = sdk;
        shop.SetActive(true);
        UIManagerLayout layout;
        layout.levelStoryList = &stories;
        layout.shopList = &shopList;
        layout.shopButtonIds = std::move(shopButtonIds);
        ui = &BuildUIManager(world, layout);
        world.Step(0.0f);
        Frame();
    }

    GameEventManager& hub() { return GameEventManager::Of(world); }
    GameData& data() { return gm->gameData; }
    void Frame() { world.Step(1.0f / 60.0f); }
    // Real seconds, in frames no longer than the clamp.
    void Run(float seconds) {
        for (; seconds > 0.0f; seconds -= 0.05f) {
            world.Step(seconds < 0.05f ? seconds : 0.05f);
        }
    }

    static bool Shown(const Ref<Button>& b) { return b->gameObject().activeSelf(); }
    static bool Shown(const Ref<Image>& i) { return i->gameObject().activeSelf(); }
    bool OverlayShown() const { return ui->pauseScreen->gameObject().activeSelf(); }
    std::string ShopCaption() const {
        return ui->shopButton->gameObject().FindChild("Label")->GetComponent<Text>()->text;
    }
    // The id of the story the overlay shows, read back from its text.
    int StoryShown() const {
        const std::string& text = ui->storyText->text;
        return text.rfind("Story ", 0) == 0 ? std::stoi(text.substr(6)) : -1;
    }

    // The catalogues outlive the world that points at them.
    LevelStoryDataList stories = TestStories();
    ShopList shopList = TestShop();
    World world;
    std::shared_ptr<CaptureSink> log = world.log.Capture();
    std::shared_ptr<FakeAdvertisingSdk> sdk =
        std::make_shared<FakeAdvertisingSdk>(world.mainThread);
    GameManager* gm = nullptr;
    AdManager* ads = nullptr;
    UIManager* ui = nullptr;
};

}  // namespace dg::testing
