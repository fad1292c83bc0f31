#pragma once

#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/InOrderMatch.h"
#include "platform/engine/Object.h"
#include "platform/math/Color.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"

namespace dg {

class Camera;
class Enemy;
class GameManager;
class GameObject;
class Image;
class SpawnManagerNew;
class Text;
class UIManager;
class World;

// How close the level is to being lost, 0 (nothing escaped) to 1 (at the limit); a limit of
// 0 or less reads as nothing at stake.
struct Stakes {
    float fugitives = 0.0f;
    float damage = 0.0f;
};
Stakes StakesOf(int fugitives, int maxFugitives, int damage, int maxTotalDamage);

// The wave banner's lines: "Wave 2 / 5", and a second line for the last wave.
std::string WaveBannerText(int waveIndex, int waveCount);
std::string WaveBannerSubText(int waveIndex, int waveCount);

// What the level-start screen adds under its story: the level and what it forgives.
std::string LevelLimitsText(int levelId, int maxFugitives, int maxTotalDamage);

// Where a world point lands on the screen, in screen units from the bottom-left corner, and
// how many screen units one world unit at that distance spans; nothing behind the camera.
struct ScreenPoint {
    bool visible = false;
    Vector2 position;
    float unitsPerMetre = 0.0f;
};
ScreenPoint ProjectToScreen(const Camera& camera, Vector3 world, Vector2 screenSize);

// What play tells the player at a glance, laid over the HUD: a crosshair at the aim point,
// a hit marker on every hit and a brighter one with a ring on a kill, "+gold" rising where a
// dinosaur falls or a barrel pays, markers over dinosaurs too far away to see, two stakes bars
// under the fugitive and damage lines, a banner for each wave, the rounds in a warning colour
// long before the out-of-ammunition stop, the rocket's reload, and the level's limits on its
// start screen. It only watches: it reads the hub's events and the dinosaurs' health, and
// changes nothing of the game.
class PlayFeedback : public Behaviour<PlayFeedback> {
  public:
    static constexpr int AmmoWarning = 150;  // rounds: about twenty seconds of fire
    static constexpr int AmmoCritical = 50;
    static constexpr float HitMarkerSeconds = 0.18f;
    static constexpr float KillFlashSeconds = 0.45f;
    static constexpr float FloatSeconds = 1.3f;
    static constexpr float BannerSeconds = 2.6f;
    // A dinosaur whose body spans fewer screen units than this gets a marker over it.
    static constexpr float FarMarkerBelowUnits = 18.0f;
    static constexpr int MaxMarkers = 16;
    static constexpr int MaxFloats = 8;

    void Awake() override;
    void Update() override;

    // Configuration: the interface it sits beside and the director whose level it reads.
    Ref<UIManager> ui;
    Ref<SpawnManagerNew> director;
    // Widgets, made by BuildPlayFeedback.
    Ref<GameObject> layer;  // full screen over the HUD, under the overlay
    Ref<Image> crosshair;
    Ref<Image> hitMarker;
    Ref<Image> killFlash;
    Ref<Image> fugitiveBar;
    Ref<Image> damageBar;
    Ref<Text> waveBanner;
    Ref<Text> waveBannerSub;
    Ref<Text> levelLimits;
    Ref<Image> rocketReload;      // beside the rocket count
    Ref<Image> rocketButtonFill;  // on the touch rocket button, when there is one
    std::vector<Ref<Image>> markers;
    std::vector<Ref<Text>> floats;

    // Working state, readable by tests.
    Stakes stakes;
    float hitTimer = 0.0f;
    float killTimer = 0.0f;
    float bannerTimer = 0.0f;
    int hits = 0;
    int kills = 0;
    std::vector<int> goldShown;  // every "+gold" amount raised, in order
    float rocketReady = 1.0f;    // 0 just launched, 1 ready

    // A "+amount" rising from a world point.
    void ShowGold(int amount, Vector3 worldPoint);

  private:
    struct Tracked {
        Ref<Enemy> enemy;
        // Matched by address and creation order, without asking the reference whether the
        // body lives: that is one more place in memory per dinosaur per frame.
        const Enemy* address = nullptr;
        uint64_t order = 0;
        int health = 0;
        Vector3 position;
        bool dead = false;
        bool seen = false;  // this frame; only marked on entries no longer where they lay
    };
    struct TrackedEnemy {
        const Enemy* operator()(const Tracked& t) const { return t.address; }
    };
    struct Floating {
        int amount = 0;
        Vector3 worldPoint;
        float age = 0.0f;
        bool active = false;
    };

    void OnGold();
    void OnBarrel(int kind, Vector3 position);
    void OnWave(int waveIndex, int waveCount);
    void OnLevelStart(int levelId);
    void TrackEnemies();
    // Last frame's entry of a dinosaur seen again: its place, and a hit or its fall.
    void Follow(Tracked& t, const Enemy& enemy, Vector3 top);
    void PlaceGold(Vector3 worldPoint);
    void UpdateStakes();
    void UpdateAmmoColour();
    void UpdateRocket();
    void UpdateTimers(float dt);
    void UpdateFloats(float dt, const Camera* camera, Vector2 screen);
    void UpdateMarkers(const Camera* camera, Vector2 screen);
    bool InPlay() const;
    GameManager* gameManager() const;

    int lastGold_ = 0;
    std::vector<int> pendingGold_;  // gold earned in play this frame, waiting for a place
    // The dinosaurs of the last frame in the order the scene lists them, which stays from one
    // frame to the next: each is matched with its entry in one walk, without a look-up.
    std::vector<Tracked> tracked_;
    std::vector<Tracked> tracking_;  // this frame's, being built
    InOrderMatch<Tracked, Enemy, TrackedEnemy> trackedBefore_{TrackedEnemy{}};
    std::vector<Floating> floating_;
    bool showLimits_ = false;
    float rocketLaunchedAt_ = -100.0f;
};

// The feedback layer's widgets on the game canvas, beside what BuildUIManager made, and the
// component that drives them. Call after BuildUIManager and the director.
PlayFeedback& BuildPlayFeedback(World& world, UIManager& ui, SpawnManagerNew* director);

}  // namespace dg
