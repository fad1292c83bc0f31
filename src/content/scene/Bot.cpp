#include "content/scene/Bot.h"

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
    if (scene_.rig.gun && scene_.rig.gun->isShooting) {
        Click(ObjectOf(ui.fireGunButton));  // release the fire control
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
        for (Button* gift : menu.dailyGiftButtons) {
            if (Clickable(ObjectOf(gift))) {
                Click(ObjectOf(gift));
                return;
            }
        }
        const GameData& data = scene_.gameManager->gameData;
        // Ammunition first: an upgraded gun with an empty belt loses the level all the same.
        if (data.ammoCount < kAmmoTarget) {
            Button* best = nullptr;
            int bestAmount = 0;
            for (size_t i = 0; i < menu.shopItems.size(); ++i) {
                const ShopItem& item = scene_.catalogues->shopList.items[i];
                if (item.itemName == "Ammo" && item.cost <= data.gold && item.amount > bestAmount &&
                    menu.shopItems[i] && menu.shopItems[i]->interactable) {
                    best = menu.shopItems[i];
                    bestAmount = item.amount;
                }
            }
            if (best) {
                if (scene_.panels->currentPanelName != "Shop") {
                    Click(ObjectOf(menu.shop));
                } else {
                    Click(ObjectOf(best));
                }
                return;
            }
        }
        if (scene_.panels->currentPanelName != "Upgrades") {
            Click(ObjectOf(menu.upgrades));
            return;
        }
        // Upgrades with what is left over a reserve that buys ammunition mid-level, the
        // cheapest step first so the tracks grow together.
        Button* cheapest = nullptr;
        int cheapestCost = std::numeric_limits<int>::max();
        for (const int type : kUpgradeOrder) {
            Button* b = menu.upgrades8[static_cast<size_t>(type - 1)];
            const auto track =
                std::find_if(data.upgrades.begin(), data.upgrades.end(),
                             [type](const UpgradeData& u) { return u.type == type; });
            const int cost = track == data.upgrades.end() ? 0 : track->nextUpgradeCost;
            if (cost < cheapestCost && data.gold - cost >= kGoldReserve && Clickable(ObjectOf(b))) {
                cheapest = b;
                cheapestCost = cost;
            }
        }
        if (cheapest) {
            Click(ObjectOf(cheapest));
            return;
        }
        shoppedThisBreak_ = true;
        Click(ObjectOf(menu.home));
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

void Bot::Aim() {
    CombinedAimingAndFiring* aiming = scene_.rig.aiming;
    MachineGun* gun = scene_.rig.gun;
    GameObject* player = scene_.player;
    if (!aiming || !gun || !player || !scene_.rig.aim) {
        return;
    }
    const Vector3 from = scene_.rig.aim->transform.position();
    const Quaternion base = player->transform.rotation();
    // The enemy nearest the end of its route is the most urgent; near the player, that is
    // the nearest one.
    GameObject* target = nullptr;
    float best = std::numeric_limits<float>::max();
    std::vector<Vector3> positions;
    for (GameObject* o : world_.FindGameObjectsWithTag("Enemy")) {
        const Enemy* e = o->GetComponent<Enemy>();
        if (!e || e->health <= 0) {
            continue;
        }
        const Vector3 p = o->transform.position();
        positions.push_back(p);
        const float d = (p - from).magnitude();
        if (d < best) {
            best = d;
            target = o;
        }
    }
    UIManager& ui = *scene_.ui;
    const auto setShooting = [&](bool on) {
        if (gun->isShooting != on) {
            Click(ObjectOf(ui.fireGunButton));
        }
    };
    if (!target) {
        setShooting(false);
        return;
    }
    const Vector3 aimAt = target->transform.position() + Vector3(0.0f, 1.0f, 0.0f);
    const Vector3 local = Quaternion::Inverse(base) * (aimAt - from);
    const float yaw = std::atan2(local.x, local.z) * kRadToDeg;
    const float pitch =
        -std::atan2(local.y, std::sqrt(local.x * local.x + local.z * local.z)) * kRadToDeg;
    const float wantYaw = Mathf::Clamp(yaw, aiming->minYRotation, aiming->maxYRotation);
    const float wantPitch = Mathf::Clamp(pitch, aiming->minXRotation, aiming->maxXRotation);
    const float sensitivity = std::max(aiming->swipeSensitivity, 0.01f);
    const Vector2 error{wantYaw - aiming->yRotation, wantPitch - aiming->xRotation};
    // A swipe of the pixels that turn the view onto the target.
    const Vector2 delta{error.x / sensitivity, -error.y / sensitivity};
    if (!touching_ || (touchAt_ - home_).magnitude() > 400.0f) {
        if (touching_) {
            EndTouch();
            return;
        }
        touchAt_ = home_;
        world_.input.SetTouches({Touch{1, touchAt_, {}, TouchPhase::Began}});
        touching_ = true;
        return;
    }
    if (delta.magnitude() > 0.01f) {
        touchAt_ = touchAt_ + delta;
        world_.input.SetTouches({Touch{1, touchAt_, delta, TouchPhase::Moved}});
    }
    const bool onTarget = std::fabs(error.x) < 2.0f && std::fabs(error.y) < 2.0f;
    setShooting(onTarget);
    // A rocket at a group of three or more.
    int near = 0;
    for (const Vector3& p : positions) {
        near += (p - target->transform.position()).magnitude() < 6.0f ? 1 : 0;
    }
    if (onTarget && near >= 3 && scene_.gameManager->gameData.rocketCount > 0) {
        Click(ObjectOf(ui.launchRocketButton));
    }
}

}  // namespace dg
