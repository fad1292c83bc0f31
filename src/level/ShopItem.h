#pragma once

#include <string>
#include <vector>

namespace dg {

// One shop item. Ids 1-5 are the real-money gold packs, 6-8 ammunition, 10 and up rockets;
// the name decides what a gold purchase gives ("Ammo" or "Rocket").
struct ShopItem {
    int itemId = 0;
    std::string itemName;
    int amount = 0;
    int cost = 0;
    float realMoney = 0.0f;  // the shown price of a pack comes from the store instead

    bool IsGoldPack() const { return itemId >= 1 && itemId <= 5; }
    // The platform store's product of a gold pack.
    std::string ProductId() const { return "gold_pack_" + std::to_string(itemId); }
};

struct ShopList {
    std::vector<ShopItem> items;

    const ShopItem* FindItem(int itemId) const;
};

}  // namespace dg
