/*
 * Turns shop, upgrade and store requests into changes of the player's record. Purchases for gold
 * look up the GameManager, test price and limit against its live gameData, then raise hub events
 * that carry the new stock and the gold spent; upgrade tracks and the test shortcuts are written
 * into the record directly. Awake has to run before the store speaks, because it fills the
 * price-label map and subscribes to the hub, through which prices, failures and paid gold packs
 * arrive. A failure is logged, reworded and shown in a fresh copy of the popup template.
 */
#include "economy/GameEconomy.h"

#include <algorithm>
#include <cstddef>
#include <string>

#include "core/GameData.h"
#include "core/GameEventManager.h"
#include "core/GameManager.h"
#include "level/ShopItem.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/ui/Text.h"
#include "ui/UIManager.h"
#include "ui/menus/MessagePopup.h"

namespace dg {
namespace {

// Child indices from root down to object, or false when object is not in root's tree.
bool PathBelow(const GameObject& root, const GameObject& object, std::vector<size_t>& path) {
    // Climbs from object to root, noting at each step the position among the siblings, then turns
    // the list round. For the second child of root's first child it collects 1, then 0, and
    // returns {0, 1}. When object is root itself the path is empty and the answer is true.
    path.clear();
    for (const GameObject* o = &object; o != &root; o = o->parent()) {
        const GameObject* parent = o->parent();
        if (!parent) {
            return false;
        }
        const auto& siblings = parent->children();
        path.push_back(
            static_cast<size_t>(std::find(siblings.begin(), siblings.end(), o) - siblings.begin()));
    }
    std::reverse(path.begin(), path.end());
    return true;
}

// The copy's own widget standing where `original` stands in the template, so a popup made
// from a template never writes into the template. A widget outside the template is kept.
template <class T>
T* Counterpart(const GameObject& templateRoot, GameObject& copy, T* original) {
    // Position alone links the two trees, so the copy must still have the template's child order
    // when this runs. A null original comes back as null.
    std::vector<size_t> path;
    if (!original || !PathBelow(templateRoot, original->gameObject(), path)) {
        return original;
    }
    GameObject* o = &copy;
    for (const size_t index : path) {
        // A copy with fewer children than the template yields null instead of an index past the
        // end.
        if (index >= o->children().size()) {
            return nullptr;
        }
        o = o->children()[index];
    }
    // One object may carry several components of type T, so the original's rank among them picks
    // the matching one in the copy.
    const auto inTemplate = original->gameObject().template GetComponents<T>();
    const auto inCopy = o->GetComponents<T>();
    const size_t which = static_cast<size_t>(
        std::find(inTemplate.begin(), inTemplate.end(), original) - inTemplate.begin());
    return which < inCopy.size() ? inCopy[which] : nullptr;
}

// The upgrade types after which BuyUpgrade raises ColliderUpdate; a new type that needs the same
// has to be added here.
bool ResizesColliders(int upgradeType) {
    return upgradeType == 4 || upgradeType == 6 || upgradeType == 8;
}

}  // namespace

// Looks the manager up afresh on each call and logs its absence here, so callers just return on
// null.
GameManager* GameEconomy::game() const {
    GameManager* gm = world().Instance<GameManager>();
    if (!gm) {
        world().log.Error("GameEconomy: no GameManager in the scene; the purchase is skipped.");
    }
    return gm;
}

void GameEconomy::Awake() {
    // The shorter list sets the number of pairs: five ids with three labels link the first three.
    // If an id occurs twice, the later label replaces the earlier one.
    const size_t count = std::min(productIds.size(), priceTexts.size());
    for (size_t i = 0; i < count; ++i) {
        idToTextMap[productIds[i]] = priceTexts[i];
    }
    // Store results reach this class through these three subscriptions, not through direct calls.
    auto& hub = GameEventManager::Of(world());
    hub.OnProductPriceFetched.Subscribe(
        *this,
        [this](const std::string& id, const std::string& price) { UpdatePriceText(id, price); });
    hub.OnIAPPurchaseFailed.Subscribe(
        *this, [this](const std::string& message) { ReportPurchaseFailure(message); });
    hub.OnIAPBuy.Subscribe(*this, [this](int id) { PurchaseGold(id); });
}

void GameEconomy::Start() {
    // The colliders follow the record that was just loaded.
    GameEventManager::Of(world()).ColliderUpdate.Raise();
}

// Each refusal before the hub is fetched returns without raising an event, so neither stock nor
// menus change.
void GameEconomy::BuyItem(int id) {
    GameManager* gm = game();
    if (!gm) {
        return;
    }
    const ShopItem* item = shopList ? shopList->FindItem(id) : nullptr;
    if (!item) {
        world().log.Error("Item not found in the shop list.");
        return;
    }
    const GameData& data = gm->gameData;
    // Gold equal to the cost is enough: 300 gold buys an item costing 300, 299 does not.
    if (data.gold < item->cost) {
        world().log.Info("Not enough gold to buy the item.");
        return;
    }
    auto& hub = GameEventManager::Of(world());
    // Only the stock before the purchase is compared: a purchase just below the ceiling
    // brings its whole amount.
    if (item->itemName == "Ammo") {
        if (data.ammoCount < gm->bulletLimit) {
            hub.OnAmmoChanged.Raise(item->amount, 1.0f, EntityChangeType::Buy);
            hub.OnGoldChanged.Raise(-item->cost, 1.0f, EntityChangeType::Spend);
            hub.OnPlaySound.Raise("AmmoEarn");
        } else {
            world().log.Info("Your ammo capacity is full!.");
        }
    } else if (item->itemName == "Rocket") {
        // The rocket ceiling lies in the record itself, whereas the ammunition ceiling belongs to
        // the manager. With a capacity of 60, a stock of 59 passes and 60 is refused.
        if (data.rocketCount < data.rocketCapacity) {
            hub.OnRocketChanged.Raise(item->amount, EntityChangeType::Buy);
            hub.OnGoldChanged.Raise(-item->cost, 1.0f, EntityChangeType::Spend);
            hub.OnPlaySound.Raise("RocketEarn");
            world().log.Info("Rocket purchased.");
        } else {
            world().log.Info("Your rocket capacity is full!.");
        }
    } else {
        world().log.Info("Something wrong");
    }
    hub.MainMenuUIChanged.Raise();
    hub.OnShopBuy.Raise();
}

std::optional<UpgradeLevel> GameEconomy::GetNextUpgrade(const UpgradeData& currentUpgrade) const {
    if (!upgradeList) {
        return std::nullopt;
    }
    // The track already holds value and price of its next level, so the catalogue is asked for the
    // one after. With nextUpgradeLevel at 3, the row for level 4 is fetched. No list or no row
    // gives an empty result.
    if (const UpgradeLevel* step =
            upgradeList->FindStep(currentUpgrade.type, currentUpgrade.nextUpgradeLevel + 1)) {
        return *step;
    }
    return std::nullopt;
}

// Checks the track, moves it one level on, hands the new value to its callback and only then
// raises the events. A type without a track in the record is ignored silently.
void GameEconomy::BuyUpgrade(int upgradeType) {
    GameManager* gm = game();
    if (!gm) {
        return;
    }
    GameData& data = gm->gameData;
    const auto it =
        std::find_if(data.upgrades.begin(), data.upgrades.end(),
                     [upgradeType](const UpgradeData& u) { return u.type == upgradeType; });
    if (it == data.upgrades.end()) {
        return;
    }
    UpgradeData& track = *it;
    if (track.nextUpgradeLevel > track.maxLevel) {
        world().log.Info("You have reached the maximum level");
        return;
    }
    // Kept before the track moves on, so the amount charged below is the one compared with the
    // player's gold.
    const int cost = track.nextUpgradeCost;
    if (data.gold < cost) {
        world().log.Info("Not enough gold or upgrade doesn't exist.");
        return;
    }
    // Below the top level the following row must exist before anything is altered; a gap in the
    // catalogue ends the purchase with track and gold untouched.
    if (track.nextUpgradeLevel < track.maxLevel) {
        const std::optional<UpgradeLevel> step = GetNextUpgrade(track);
        if (!step) {
            world().log.Error("Upgrade step not found: type " + std::to_string(upgradeType) +
                              ", level " + std::to_string(track.nextUpgradeLevel + 1) + ".");
            return;
        }
        track.IncreaseLevel(step->value, step->cost);
    } else {
        // The last level has no step after it: the promised value and price stay as they are.
        track.level += 1;
        track.currentValue = track.nextUpgradeValue;
        // Carries the track past its end: with maxLevel 10, nextUpgradeLevel goes from 10 to 11,
        // and the check at the top turns the next attempt away.
        track.nextUpgradeLevel += 1;
    }
    // Has to follow both branches, since it passes on the value just bought. A track may have no
    // callback.
    if (track.functionToCall) {
        track.functionToCall(track.currentValue);
    }
    // Handlers below may touch the record; the button is drawn from this moment's track.
    const UpgradeData bought = track;

    auto& hub = GameEventManager::Of(world());
    // Gold is charged after the last possible return, so no refused upgrade costs anything.
    hub.OnGoldChanged.Raise(-cost, 1.0f, EntityChangeType::Spend);
    if (UIManager* ui = world().Instance<UIManager>()) {
        ui->UpdateUpgradeButton(bought);
    }
    hub.MainMenuUIChanged.Raise();
    hub.OnUpgradeBuy.Raise();
    hub.OnPlaySound.Raise("GoldEarn");
    if (ResizesColliders(upgradeType)) {
        hub.ColliderUpdate.Raise();
    }
}

// Gives the gold of a pack already paid for through the store, which is why neither gold nor a
// limit is tested. The id is looked up in the same shop list that BuyItem uses, and the item's
// amount is the gold given.
void GameEconomy::PurchaseGold(int id) {
    const ShopItem* item = shopList ? shopList->FindItem(id) : nullptr;
    if (!item) {
        // The player has paid by now: say so loudly rather than lose it without a trace.
        world().log.Error("Paid gold pack " + std::to_string(id) +
                          " is not in the shop list; no gold was given.");
        return;
    }
    auto& hub = GameEventManager::Of(world());
    hub.OnGoldChanged.Raise(item->amount, 1.0f, EntityChangeType::Buy);
    hub.MainMenuUIChanged.Raise();
    hub.OnShopBuy.Raise();
    hub.OnPlaySound.Raise("GoldEarn");
}

void GameEconomy::UpdatePriceText(const std::string& productId, const std::string& priceTag) {
    const auto it = idToTextMap.find(productId);
    if (it == idToTextMap.end()) {
        world().log.Warning("[Price Update Failed] Unknown productId: " + productId);
        return;
    }
    // A known product whose label is null is passed over without a warning; only an unknown id is
    // logged.
    if (Text* label = it->second.get()) {
        label->text = priceTag;
    }
}

void GameEconomy::ReportPurchaseFailure(const std::string& message) {
    world().log.Warning(message);
    ShowMessage(PurchaseFailureSentence(message));
}

std::string GameEconomy::PurchaseFailureSentence(const std::string& message) {
    // Cuts at the first colon followed by a space: "Purchase failed: UserCancelled" leaves
    // "UserCancelled". Without that separator the whole message is the reason. The comparisons
    // below are exact, so a reason spelled differently gets the general sentence.
    const size_t colon = message.find(": ");
    const std::string reason = colon == std::string::npos ? message : message.substr(colon + 2);
    if (reason == "UserCancelled") {
        return "The purchase was cancelled.\nNo money was charged.";
    }
    if (reason == "Another purchase is in progress") {
        return "Another purchase is still open.\nFinish it, then try again.";
    }
    return "The purchase could not be completed.\nNo money was charged; please try again later.";
}

void GameEconomy::ShowMessage(const std::string& message) {
    const GameObject* prefab = popupPrefab.get();
    MessagePopup* original = prefab ? prefab->GetComponentInChildren<MessagePopup>(true) : nullptr;
    if (!original) {
        world().log.Error("No message popup template to show: " + message);
        return;
    }
    // The copy goes under the topmost ancestor of this object, not under the object itself.
    GameObject* root = &gameObject();
    while (root->parent()) {
        root = root->parent();
    }
    GameObject& copy = world().Instantiate(*prefab, root);
    MessagePopup* popup = Counterpart(*prefab, copy, original);
    if (!popup) {
        world().log.Error("No message popup template to show: " + message);
        // The copy already hangs in the scene, so it is removed again when no popup can be found
        // in it.
        world().Destroy(copy);
        return;
    }
    // Both widgets are pointed at the copy's own before Initialize, so that the text and the
    // button it works with are not the template's.
    popup->messageText = Counterpart(*prefab, copy, original->messageText.get());
    popup->okButton = Counterpart(*prefab, copy, original->okButton.get());
    popup->Initialize(message, [] {});
}

// Sets both stocks straight in the record, to 20000 and 60, with no gold spent and no stock event;
// the one event raised tells the menu.
void GameEconomy::MaxAmmo() {
    GameManager* gm = game();
    if (!gm) {
        return;
    }
    gm->gameData.ammoCount = MaxAmmoCount;
    gm->gameData.rocketCount = MaxRocketCount;
    GameEventManager::Of(world()).MainMenuUIChanged.Raise();
}

// Overwrites the live weapon values only. The tracks in data.upgrades keep their levels and
// prices, so the upgrade shop goes on from where it was.
void GameEconomy::MaxUpgrade() {
    GameManager* gm = game();
    if (!gm) {
        return;
    }
    GameData& data = gm->gameData;
    data.ammoDamage = 50;
    data.fireRate = 0.0967f;
    data.gunPitchRate = 0.67f;
    data.bulletSpeed = 500;
    data.accuracySpread = 0.002f;
    data.rocketCapacity = 60;
    data.rocketSpeed = 300;
    data.rocketExplosionRadius = 45;
    data.rocketExplosionDamage = 500;
    GameEventManager::Of(world()).ColliderUpdate.Raise();
}

}  // namespace dg
