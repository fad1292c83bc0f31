#pragma once

#include <string>
#include <vector>

#include "content/bot/BurstField.h"
#include "platform/engine/Event.h"
#include "platform/engine/InOrderMatch.h"
#include "platform/engine/Object.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"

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
    // What the bot has seen of one dinosaur: where it was last frame and how it moves.
    struct Sighting {
        Ref<GameObject> body;
        Vector3 position;
        Vector3 velocity;
        int health = 0;
        float size = 1.0f;
    };
    // A point to hit: where the muzzle must point and how long the shot takes to get there.
    struct Shot {
        Vector3 point;
        float seconds = 0.0f;
    };

    void Aim();
    void Watch();
    // Where a shot from `muzzle` at `speed` meets the dinosaur, led by its walk; false when it
    // never does.
    static bool Lead(const Sighting& s, Vector3 muzzle, float speed, float height, Shot& shot);
    // The rocket shot worth most, by the health it would take from everything near its burst.
    bool BestRocketShot(Shot& shot, int& value) const;
    void FileSightings(float radius, int damage) const;
    // Turns the view onto `point`; true when it is already there.
    bool TurnTo(Vector3 point, float tolerance);
    void SetShooting(bool on);
    void EndTouch();
    // One purchase of the break between levels per call; false when there is nothing to buy.
    bool BuyBetweenLevels();
    // Opens a menu panel; false when it is already open.
    bool OpenPanel(const std::string& name);
    // The shop item to buy next, by catalogue index; past the end when none.
    size_t ShopPick() const;
    bool Click(GameObject* object);
    void Record(const std::string& result);

    World& world_;
    GameScene& scene_;
    BotOptions options_;
    std::vector<BotLevelResult> results_;
    int currentLevel_ = 0;
    int attempt_ = 1;
    bool finished_ = false;
    bool outOfAmmo_ = false;
    bool levelOver_ = false;
    bool shoppedThisBreak_ = false;
    int clicks_ = 0;
    int menuFrames_ = 0;
    // The swipe finger.
    bool touching_ = false;
    Vector2 touchAt_;
    Vector2 home_{300.0f, 500.0f};
    std::vector<Sighting> sightings_;   // in the order the scene lists the dinosaurs
    std::vector<Sighting> watching_;    // this frame's, being gathered
    std::vector<GameObject*> enemies_;  // this frame's dinosaurs, as the scene lists them
    std::vector<int> healths_;          // and their health
    struct SightedBody {
        const GameObject* operator()(const Sighting& s) const { return s.body.get(); }
    };
    InOrderMatch<Sighting, GameObject, SightedBody> seenBefore_{SightedBody{}};
    mutable BurstField bursts_;  // the sightings, filed for the rocket search
    float sightedAt_ = 0.0f;
    // A rocket is being lined up: the view turns first, the launch follows a frame later.
    int rocketFrames_ = 0;
    int rocketsBeforeLaunch_ = 0;
    bool rocketAimed_ = false;
    // The shopping of a break: the gold it began with and what went on rockets.
    int breakGold_ = -1;
    int rocketSpend_ = 0;
    bool shopDone_ = false;
    int mostAmmoSpent_ = 0;
};

}  // namespace dg
