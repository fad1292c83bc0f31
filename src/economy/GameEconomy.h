#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "level/UpgradeLevel.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace dg {

class GameManager;
class GameObject;
class Text;
struct ShopList;
struct UpgradeData;

// Carries out purchases: ammunition and rockets for gold, upgrade levels for gold, and gold
// packs the store has been paid for. It checks prices and limits against the live record and
// expresses every change as hub events, so the game manager alone applies them.
class GameEconomy : public Behaviour<GameEconomy> {
  public:
    static constexpr int MaxAmmoCount = 20000;
    static constexpr int MaxRocketCount = 60;

    // Configuration.
    const ShopList* shopList = nullptr;
    const UpgradeDataList* upgradeList = nullptr;
    // A template whose tree holds a MessagePopup; one copy is made per store failure.
    Ref<GameObject> popupPrefab;
    // Label i shows the store price of product i.
    std::vector<Ref<Text>> priceTexts;
    std::vector<std::string> productIds;

    void Awake() override;
    void Start() override;

    void BuyItem(int id);
    void BuyUpgrade(int upgradeType);
    // The catalogue row the next regular purchase of this track takes.
    std::optional<UpgradeLevel> GetNextUpgrade(const UpgradeData& currentUpgrade) const;
    void PurchaseGold(int id);
    void UpdatePriceText(const std::string& productId, const std::string& priceTag);
    void ShowMessage(const std::string& message);
    // A failed purchase as the store client reports it ("Purchase failed: " and its reason):
    // the reason goes to the log for whoever looks into it, the player reads a sentence.
    void ReportPurchaseFailure(const std::string& message);
    static std::string PurchaseFailureSentence(const std::string& message);
    // Test-panel shortcuts.
    void MaxAmmo();
    void MaxUpgrade();

    const std::map<std::string, Ref<Text>>& priceLabels() const { return idToTextMap; }

  private:
    GameManager* game() const;

    std::map<std::string, Ref<Text>> idToTextMap;
};

}  // namespace dg
