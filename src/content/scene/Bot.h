#pragma once

#include <string>
#include <vector>

#include "platform/engine/Event.h"
#include "platform/math/Vector2.h"

namespace dg {

struct GameScene;
class GameObject;
class World;

// One level as the bot played it.
struct BotLevelResult {
    int level = 0;
    std::string result;  // "won", "lost" or "timeout"
    float gameSeconds = 0.0f;
    int kills = 0;
    int fugitives = 0;
    int escapedDamage = 0;
    int goldEarned = 0;
    int ammoSpent = 0;
    int attempt = 1;
};

struct BotOptions {
    int firstLevel = 1;
    int lastLevel = 3;
    // A lost level is replayed, the gold of each try going into upgrades.
    int attemptsPerLevel = 6;
    float maxSecondsPerLevel = 600.0f;
    // Between levels: claim the daily gifts and spend gold on upgrades.
    bool shopBetweenLevels = true;
};

// Plays the scene as a player would, only through its controls: clicks buttons, swipes to
// aim, holds the fire control, launches rockets at groups, buys ammunition when it runs out
// and upgrades between levels. Call BeforeFrame before every World::Step.
class Bot {
  public:
    Bot(World& world, GameScene& scene, BotOptions options);

    void BeforeFrame();
    bool finished() const { return finished_; }
    const std::vector<BotLevelResult>& results() const { return results_; }
    int clicks() const { return clicks_; }

  private:
    void InMenu();
    void InPlay();
    void OnOverlay();
    void Aim();
    void EndTouch();
    bool Click(GameObject* object);
    void Record(const std::string& result);

    World& world_;
    GameScene& scene_;
    BotOptions options_;
    std::vector<BotLevelResult> results_;
    int currentLevel_ = 0;
    int attempt_ = 1;
    bool finished_ = false;
    bool shoppedForAmmo_ = false;
    bool outOfAmmo_ = false;
    bool levelOver_ = false;
    bool shoppedThisBreak_ = false;
    int clicks_ = 0;
    int menuFrames_ = 0;
    // The swipe finger.
    bool touching_ = false;
    Vector2 touchAt_;
    Vector2 home_{300.0f, 500.0f};
};

}  // namespace dg
