#include "content/bot/Bot.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "content/scene/GameScene.h"
#include "core/GameManager.h"
#include "level/Enemy.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/input/Input.h"
#include "platform/math/Mathf.h"
#include "platform/math/Quaternion.h"
#include "platform/ui/Button.h"
#include "ui/UIManager.h"
#include "ui/menus/ConfirmationDialog.h"
#include "ui/menus/PanelManager.h"
#include "weapons/CombinedAimingAndFiring.h"
#include "weapons/MachineGun.h"

namespace dg {
namespace {

bool Visible(const GameObject* object) {
    return object && object->activeInHierarchy();
}

template <class T>
GameObject* ObjectOf(const Ref<T>& ref) {
    T* t = ref.get();
    return t ? &t->gameObject() : nullptr;
}

GameObject* ObjectOf(Button* button) {
    return button ? &button->gameObject() : nullptr;
}

bool Clickable(const GameObject* object) {
    const Button* b = object ? object->GetComponent<Button>() : nullptr;
    return b && b->interactable && Visible(object);
}

constexpr float kRadToDeg = 57.29578f;
// Upgrade types by what wins fights first: damage, rate of fire, accuracy, bullet speed,
// then the rockets.
constexpr int kUpgradeOrder[] = {1, 2, 3, 4, 5, 6, 7, 8};
// Rounds the bot wants on hand before a level, and the gold it keeps back from upgrades.
constexpr int kAmmoTarget = 1500;
constexpr int kGoldReserve = 300;
// How long a bullet flies before it vanishes.
constexpr float kBulletSeconds = 2.0f;
// Rockets are led no further ahead than a walker keeps its line.
constexpr float kRocketLeadSeconds = 3.0f;
constexpr int kRocketFrames = 20;
// The most walkers weighed as the mark of a rocket.
constexpr size_t kRocketMarks = 64;
// The share of the gun's rounds that find a dinosaur, to weigh a rocket against them.
constexpr float kGunHitShare = 0.4f;

}  // namespace

Bot::Bot(World& world, GameScene& scene, BotOptions options)
    : world_(world), scene_(scene), options_(options), currentLevel_(options.firstLevel) {
    world_.input.gyroSupported = true;
    world_.input.gyroEnabled = true;
    world_.input.attitude = Quaternion::identity();
}

bool Bot::Click(GameObject* object) {
    Button* b = object ? object->GetComponent<Button>() : nullptr;
    if (b && b->Click()) {
        ++clicks_;
        return true;
    }
    return false;
}

void Bot::Record(const std::string& result) {
    const GameManager& gm = *scene_.gameManager;
    BotLevelResult r;
    r.level = gm.currentLevelId;
    r.result = result;
    r.gameSeconds = gm.levelTimeSeconds();
    r.kills = gm.levelKills;
    r.fugitives = gm.levelFugitives;
    r.escapedDamage = gm.levelDamage;
    r.goldEarned = gm.levelGoldEarned;
    r.ammoSpent = std::abs(gm.levelAmmoSpent);
    r.attempt = attempt_;
    results_.push_back(r);
    mostAmmoSpent_ = std::max(mostAmmoSpent_, r.ammoSpent);
    breakGold_ = -1;
    levelOver_ = true;
    shoppedThisBreak_ = false;
    if (result == "won" || attempt_ >= options_.attemptsPerLevel) {
        attempt_ = 1;
        ++currentLevel_;
    } else {
        ++attempt_;
    }
    if (currentLevel_ > options_.lastLevel) {
        finished_ = true;
    }
}

void Bot::BeforeFrame() {
    // Nothing to press before the start-up has run.
    if (finished_ || world_.time.frameCount == 0) {
        return;
    }
    PanelManager& panels = *scene_.panels;
    // Slides, notices and dialogs come first, as they cover everything else.
    if (Visible(panels.introPanel.get())) {
        Click(ObjectOf(scene_.menu.nextSlide));
        return;
    }
    if (Visible(panels.infoPanel.get())) {
        Click(ObjectOf(scene_.menu.infoClose));
        return;
    }
    if (scene_.confirm && Visible(&scene_.confirm->gameObject())) {
        Click(scene_.confirm->gameObject().FindChild("Yes Button"));
        return;
    }
    if (Visible(panels.gameCanvas.get())) {
        menuFrames_ = 0;
        if (scene_.ui->paused) {
            OnOverlay();
        } else {
            InPlay();
        }
    } else {
        InMenu();
    }
}

void Bot::OnOverlay() {
    UIManager& ui = *scene_.ui;
    EndTouch();
    if (Button* fire = ui.fireGunButton.get()) {
        fire->PointerUp();  // let go of the fire control
    }
    GameManager& gm = *scene_.gameManager;
    if (Clickable(ObjectOf(ui.tutorialScreenButton))) {
        Click(ObjectOf(ui.tutorialScreenButton));
        return;
    }
    const bool next = Visible(ObjectOf(ui.nextLevelButton));
    const bool replay = Visible(ObjectOf(ui.replayButton));
    if (!levelOver_ && gm.isLevelStarted && (next || replay) &&
        !Visible(ObjectOf(ui.continueButton))) {
        Record(next ? "won" : "lost");
        // A rewarded ad after the level pays a bonus.
        Click(ObjectOf(ui.adButton));
        return;
    }
    if (levelOver_) {
        if (finished_) {
            return;
        }
        if (next && !options_.shopBetweenLevels) {
            levelOver_ = false;
            Click(ObjectOf(ui.nextLevelButton));
            return;
        }
        if (Visible(ObjectOf(ui.quitButton))) {
            Click(ObjectOf(ui.quitButton));
            return;
        }
        // A won level hides the way out: go on, and leave from the next level's start screen.
        if (next) {
            Click(ObjectOf(ui.nextLevelButton));
            return;
        }
    }
    if (ui.isOutOfAmmo && Visible(ObjectOf(ui.shopButton)) &&
        !Clickable(ObjectOf(ui.continueButton))) {
        outOfAmmo_ = true;
        Click(ObjectOf(ui.shopButton));
        return;
    }
    if (Clickable(ObjectOf(ui.turretAdButton))) {
        Click(ObjectOf(ui.turretAdButton));
        return;
    }
    if (Clickable(ObjectOf(ui.continueButton))) {
        // A level begun from the next-level button: go to the menu first to spend the gold.
        if (options_.shopBetweenLevels && !shoppedThisBreak_ && gm.levelTimeSeconds() <= 0.0f &&
            Visible(ObjectOf(ui.quitButton)) && gm.currentLevelId != currentLevel_) {
            Click(ObjectOf(ui.quitButton));
            return;
        }
        Click(ObjectOf(ui.continueButton));
    }
}

void Bot::InMenu() {
    ++menuFrames_;
    MenuControls& menu = scene_.menu;
    // Fades take a few frames; let the menu settle between clicks.
    if (menuFrames_ % 3 != 0) {
        return;
    }
    if (outOfAmmo_) {
        // The shop was opened by "Get Ammo": buy the cheapest ammunition the gold allows.
        for (size_t i = 0; i < menu.shopItems.size(); ++i) {
            const ShopItem& item = scene_.catalogues->shopList.items[i];
            if (item.itemName == "Ammo" && Clickable(ObjectOf(menu.shopItems[i]))) {
                Click(ObjectOf(menu.shopItems[i]));
                outOfAmmo_ = false;
                return;
            }
        }
        // Nothing affordable: this level is over.
        outOfAmmo_ = false;
        if (Clickable(ObjectOf(menu.returnToGame))) {
            Record("lost");
            scene_.panels->QuitFromGameToMainMenu();
        }
        return;
    }
    if (Clickable(ObjectOf(menu.returnToGame)) && !levelOver_) {
        Click(ObjectOf(menu.returnToGame));
        return;
    }
    if (!shoppedThisBreak_ && options_.shopBetweenLevels) {
        if (!BuyBetweenLevels()) {
            shoppedThisBreak_ = true;
            Click(ObjectOf(menu.home));
        }
        return;
    }
    // Into the level the bot is on, through its map button.
    const size_t index = static_cast<size_t>(currentLevel_ - 1);
    if (index < scene_.ui->mapLevelButtons.size()) {
        if (Click(ObjectOf(scene_.ui->mapLevelButtons[index]))) {
            levelOver_ = false;
            return;
        }
    }
    if (menuFrames_ > 600) {
        // The level is still locked on the map: the campaign ends here for this player.
        BotLevelResult r;
        r.level = currentLevel_;
        r.result = "locked";
        results_.push_back(r);
        finished_ = true;
    }
}

bool Bot::OpenPanel(const std::string& name) {
    if (scene_.panels->currentPanelName == name) {
        return false;
    }
    MenuControls& menu = scene_.menu;
    Click(ObjectOf(name == "Shop" ? menu.shop : menu.upgrades));
    return true;
}

size_t Bot::ShopPick() const {
    const MenuControls& menu = scene_.menu;
    const GameData& data = scene_.gameManager->gameData;
    const std::vector<ShopItem>& items = scene_.catalogues->shopList.items;
    const auto buyable = [&](size_t i) {
        return i < menu.shopItems.size() && menu.shopItems[i] && menu.shopItems[i]->interactable &&
               items[i].cost <= data.gold;
    };
    // Ammunition first: an upgraded gun with an empty belt loses the level all the same. The
    // smallest box that fills the belt, or the biggest the gold allows.
    const int ammoTarget = std::max(kAmmoTarget, 2 * mostAmmoSpent_);
    size_t pick = items.size();
    if (data.ammoCount < ammoTarget) {
        const int missing = ammoTarget - data.ammoCount;
        const auto fills = [&](size_t i) { return items[i].amount >= missing; };
        for (size_t i = 0; i < items.size(); ++i) {
            if (items[i].itemName != "Ammo" || !buyable(i)) {
                continue;
            }
            const bool better = pick == items.size() ||
                                (fills(i) ? !fills(pick) || items[i].amount < items[pick].amount
                                          : !fills(pick) && items[i].amount > items[pick].amount);
            if (better) {
                pick = i;
            }
        }
        if (pick < items.size()) {
            return pick;
        }
    }
    // Rockets, with a quarter of the gold, once a burst on a few dinosaurs beats a second of
    // the gun.
    const float gunSecond =
        static_cast<float>(data.ammoDamage) / std::max(data.fireRate, 0.01f) * kGunHitShare;
    if (static_cast<float>(data.rocketExplosionDamage * 3) > gunSecond) {
        for (size_t i = 0; i < items.size(); ++i) {
            if (items[i].itemName == "Rocket" && buyable(i) &&
                rocketSpend_ + items[i].cost <= breakGold_ / 4 &&
                (pick == items.size() || items[i].amount > items[pick].amount)) {
                pick = i;
            }
        }
    }
    return pick;
}

bool Bot::BuyBetweenLevels() {
    MenuControls& menu = scene_.menu;
    for (Button* gift : menu.dailyGiftButtons) {
        if (Clickable(ObjectOf(gift))) {
            Click(ObjectOf(gift));
            return true;
        }
    }
    const GameData& data = scene_.gameManager->gameData;
    const std::vector<ShopItem>& items = scene_.catalogues->shopList.items;
    if (breakGold_ < 0) {
        breakGold_ = data.gold;
        rocketSpend_ = 0;
        shopDone_ = false;
    }
    // The shop first; its buttons are brought up to date as the panel opens.
    if (!shopDone_) {
        if (OpenPanel("Shop")) {
            return true;
        }
        const size_t pick = ShopPick();
        if (pick < items.size()) {
            if (items[pick].itemName == "Rocket") {
                rocketSpend_ += items[pick].cost;
            }
            Click(ObjectOf(menu.shopItems[pick]));
            return true;
        }
        shopDone_ = true;
    }
    if (OpenPanel("Upgrades")) {
        return true;
    }
    // Upgrades with what is left over a reserve that buys ammunition mid-level, the cheapest
    // step first so the tracks grow together.
    Button* cheapest = nullptr;
    int cheapestCost = std::numeric_limits<int>::max();
    for (const int type : kUpgradeOrder) {
        Button* b = menu.upgrades8[static_cast<size_t>(type - 1)];
        const auto track = std::find_if(data.upgrades.begin(), data.upgrades.end(),
                                        [type](const UpgradeData& u) { return u.type == type; });
        const int cost = track == data.upgrades.end() ? 0 : track->nextUpgradeCost;
        if (cost < cheapestCost && data.gold - cost >= kGoldReserve && b && b->interactable) {
            cheapest = b;
            cheapestCost = cost;
        }
    }
    if (cheapest) {
        Click(ObjectOf(cheapest));
        return true;
    }
    return false;
}

void Bot::InPlay() {
    GameManager& gm = *scene_.gameManager;
    if (gm.levelTimeSeconds() > options_.maxSecondsPerLevel && !levelOver_) {
        Record("timeout");
        scene_.panels->QuitFromGameToMainMenu();
        return;
    }
    // An advertisement leaves the game stopped behind it: pause and continue, as a player does.
    if (world_.time.timeScale == 0.0f) {
        EndTouch();
        Click(ObjectOf(scene_.ui->pauseButton));
        return;
    }
    Aim();
}

void Bot::EndTouch() {
    if (touching_) {
        world_.input.SetTouches({Touch{1, touchAt_, {}, TouchPhase::Ended}});
        touching_ = false;
    }
}

void Bot::SetShooting(bool on) {
    // The fire control is held as a finger holds it.
    if (Button* fire = scene_.ui->fireGunButton.get(); fire && fire->isHeld() != on) {
        if (on) {
            fire->PointerDown();
        } else {
            fire->PointerUp();
        }
    }
}

void Bot::Watch() {
    const float now = world_.time.time;
    const float dt = now - sightedAt_;
    watching_.clear();
    seenBefore_.Restart();
    // The dinosaurs and their health first, in a pass of its own: short steps let the reads
    // of many dinosaurs be on their way from memory at once.
    enemies_.clear();
    healths_.clear();
    world_.ForEachGameObjectWithTag("Enemy", [this](GameObject& o) {
        const Enemy* e = o.GetComponent<Enemy>();
        enemies_.push_back(&o);
        healths_.push_back(e ? e->health : 0);
    });
    for (size_t i = 0; i < enemies_.size(); ++i) {
        if (healths_[i] <= 0) {
            continue;
        }
        GameObject* o = enemies_[i];
        Sighting& s = watching_.emplace_back();
        const Transform& at = o->transform;
        s.position = at.position();
        s.health = healths_[i];
        s.size = at.lossyScale().y;
        if (Sighting* b = seenBefore_.Find(sightings_, o)) {
            // Seen walking last frame; a paused frame keeps the pace it had.
            s.velocity = dt > 0.0f ? (s.position - b->position) / dt : b->velocity;
            // Last frame's hold on the body passes on: each body is listed once.
            s.body = std::move(b->body);
        } else {
            s.body = o;
        }
    }
    sightings_.swap(watching_);
    sightedAt_ = now;
}

bool Bot::Lead(const Sighting& s, Vector3 muzzle, float speed, float height, Shot& shot) {
    const Vector3 target = s.position + Vector3(0.0f, height, 0.0f);
    // |target + v t - muzzle| = speed t, the earliest t that is not in the past.
    const Vector3 d = target - muzzle;
    const Vector3 v = s.velocity;
    const float a = Vector3::Dot(v, v) - speed * speed;
    const float b = 2.0f * Vector3::Dot(d, v);
    const float c = Vector3::Dot(d, d);
    float t = -1.0f;
    if (std::fabs(a) < 1e-4f) {
        t = b < 0.0f ? -c / b : -1.0f;
    } else {
        const float disc = b * b - 4.0f * a * c;
        if (disc < 0.0f) {
            return false;
        }
        const float root = std::sqrt(disc);
        const float t1 = (-b - root) / (2.0f * a);
        const float t2 = (-b + root) / (2.0f * a);
        t = std::min(t1, t2) > 0.0f ? std::min(t1, t2) : std::max(t1, t2);
    }
    if (t <= 0.0f) {
        return false;
    }
    shot.point = target + v * t;
    shot.seconds = t;
    return true;
}

bool Bot::BestRocketShot(Shot& shot, int& value) const {
    const GameData& data = scene_.gameManager->gameData;
    const float speed = static_cast<float>(std::max(data.rocketSpeed, 1));
    // The burst must land close enough for the walkers to keep their line until it does.
    const float radius = static_cast<float>(data.rocketExplosionRadius) * 0.8f;
    FileSightings(radius, data.rocketExplosionDamage);
    const Vector3 muzzle = scene_.rig.firePoint->transform.position();
    value = 0;
    // In a crowd larger than any wave, every so many walkers is a mark enough: the bursts
    // around neighbours take nearly the same, and weighing them all would cost the square
    // of the crowd.
    const size_t stride =
        std::max<size_t>(1, (sightings_.size() + kRocketMarks - 1) / kRocketMarks);
    for (size_t mark = 0; mark < sightings_.size(); mark += stride) {
        Shot s;
        // At the feet: a rocket that passes the body still bursts on the ground beside it.
        if (!Lead(sightings_[mark], muzzle, speed, 0.2f, s) || s.seconds > kRocketLeadSeconds) {
            continue;
        }
        const int sum = bursts_.Weigh(s.point, s.seconds);
        if (sum > value) {
            value = sum;
            shot = s;
        }
    }
    return value > 0;
}

void Bot::FileSightings(float radius, int damage) const {
    bursts_.Clear(radius, damage);
    for (const Sighting& s : sightings_) {
        bursts_.Add(s.position, s.velocity, s.health, s.size);
    }
    bursts_.File();
}

bool Bot::TurnTo(Vector3 point, float tolerance) {
    CombinedAimingAndFiring& aiming = *scene_.rig.aiming;
    const Vector3 from = scene_.rig.aim->transform.position();
    const Quaternion base = scene_.player->transform.rotation();
    const Vector3 local = Quaternion::Inverse(base) * (point - from);
    const float yaw = std::atan2(local.x, local.z) * kRadToDeg;
    const float pitch =
        -std::atan2(local.y, std::sqrt(local.x * local.x + local.z * local.z)) * kRadToDeg;
    const float wantYaw = Mathf::Clamp(yaw, aiming.minYRotation, aiming.maxYRotation);
    const float wantPitch = Mathf::Clamp(pitch, aiming.minXRotation, aiming.maxXRotation);
    const float sensitivity = std::max(aiming.swipeSensitivity, 0.01f);
    const Vector2 error{wantYaw - aiming.yRotation, wantPitch - aiming.xRotation};
    const bool there = std::fabs(error.x) < tolerance && std::fabs(error.y) < tolerance &&
                       wantYaw == yaw && wantPitch == pitch;
    // A swipe of the pixels that turn the view onto the point; the finger is lifted and put
    // back down before it runs off the screen.
    const Vector2 delta{error.x / sensitivity, -error.y / sensitivity};
    if (!touching_ || (touchAt_ - home_).magnitude() > 400.0f) {
        if (touching_) {
            EndTouch();
            return false;
        }
        touchAt_ = home_;
        world_.input.SetTouches({Touch{1, touchAt_, {}, TouchPhase::Began}});
        touching_ = true;
        return false;
    }
    if (delta.magnitude() > 0.01f) {
        touchAt_ = touchAt_ + delta;
        world_.input.SetTouches({Touch{1, touchAt_, delta, TouchPhase::Moved}});
    }
    return there;
}

void Bot::Aim() {
    if (!scene_.rig.aiming || !scene_.rig.gun || !scene_.player || !scene_.rig.aim ||
        !scene_.rig.firePoint) {
        return;
    }
    Watch();
    const GameData& data = scene_.gameManager->gameData;
    UIManager& ui = *scene_.ui;

    // A rocket lined up: the view turned onto its mark last frame, so it goes now, unless the
    // gun's cooldown holds it back for a few frames.
    if (rocketFrames_ > 0) {
        --rocketFrames_;
        if (rocketAimed_) {
            Click(ObjectOf(ui.launchRocketButton));
        }
        Shot shot;
        int value = 0;
        if (data.rocketCount < rocketsBeforeLaunch_ || rocketFrames_ == 0 ||
            !BestRocketShot(shot, value)) {
            rocketFrames_ = 0;
        } else {
            SetShooting(false);
            rocketAimed_ = TurnTo(shot.point, 0.5f);
            return;
        }
    }

    // The dinosaur nearest the player is the most urgent: the escape lies at the player's
    // feet, and the nearest is also the easiest to hit.
    const Vector3 from = scene_.rig.aim->transform.position();
    const Sighting* target = nullptr;
    float best = std::numeric_limits<float>::max();
    for (const Sighting& s : sightings_) {
        const float d = (s.position - from).magnitude();
        if (d < best) {
            best = d;
            target = &s;
        }
    }
    if (!target) {
        SetShooting(false);
        return;
    }

    // A rocket when its burst takes more than the gun would in the second the launch costs.
    if (data.rocketCount > 0) {
        Shot shot;
        int value = 0;
        const float gunSecond =
            static_cast<float>(data.ammoDamage) / std::max(data.fireRate, 0.01f) * kGunHitShare;
        if (BestRocketShot(shot, value) && static_cast<float>(value) > gunSecond) {
            SetShooting(false);
            rocketsBeforeLaunch_ = data.rocketCount;
            rocketFrames_ = kRocketFrames;
            rocketAimed_ = TurnTo(shot.point, 0.5f);
            return;
        }
    }

    Shot shot;
    const float bulletSpeed = static_cast<float>(std::max(data.bulletSpeed, 1));
    const Vector3 muzzle = scene_.rig.firePoint->transform.position();
    if (!Lead(*target, muzzle, bulletSpeed, target->size, shot)) {
        shot.point = target->position + Vector3(0.0f, target->size, 0.0f);
        shot.seconds = kBulletSeconds + 1.0f;
    }
    const bool onTarget = TurnTo(shot.point, 2.0f);
    // Bullets vanish after their flight time: a dinosaur beyond that is not worth a round.
    SetShooting(onTarget && shot.seconds < kBulletSeconds);
}

}  // namespace dg
