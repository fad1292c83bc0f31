/*
 * Relays between the platform store client and the game's event hub. Start asks the store for
 * prices and BuyProduct begins a purchase; the answers come back through the subscriptions made in
 * Awake, which has to run first so that no answer arrives without a handler. The pack list
 * translates store product ids into shop item ids.
 */
#include "economy/InAppStore.h"

#include <algorithm>

#include "core/GameEventManager.h"
#include "platform/engine/World.h"
#include "platform/services/StoreClient.h"

namespace dg {

const InAppStore::GoldPack* InAppStore::FindPack(const std::string& productId) const {
    const auto it = std::find_if(packs.begin(), packs.end(),
                                 [&](const GoldPack& p) { return p.productId == productId; });
    // The pointer leads into packs, so it is valid only until that vector changes.
    return it == packs.end() ? nullptr : &*it;
}

void InAppStore::Awake() {
    if (!store) {
        world().log.Warning("No store client: gold packs cannot be bought.");
        return;
    }
    store->OnPriceFetched.Subscribe(*this, [this](const std::string& id, const std::string& price) {
        GameEventManager::Of(world()).OnProductPriceFetched.Raise(id, price);
    });
    store->OnPurchaseCompleted.Subscribe(*this, [this](const std::string& id) {
        // The store reports its own product id, while OnIAPBuy carries a shop item id. Without a
        // matching pack there is nothing to pass on.
        const GoldPack* pack = FindPack(id);
        if (!pack) {
            world().log.Error("Paid store product " + id +
                              " is not a gold pack; no gold was given.");
            return;
        }
        GameEventManager::Of(world()).OnIAPBuy.Raise(pack->shopItemId);
    });
    store->OnPurchaseFailed.Subscribe(*this, [this](const std::string&, const std::string& reason) {
        GameEventManager::Of(world()).OnIAPPurchaseFailed.Raise("Purchase failed: " + reason);
    });
}

void InAppStore::Start() {
    if (!store) {
        return;
    }
    std::vector<std::string> ids;
    for (const GoldPack& pack : packs) {
        ids.push_back(pack.productId);
    }
    store->FetchProducts(ids);
}

void InAppStore::BuyProduct(const std::string& productId) {
    if (!store) {
        world().log.Warning("No store client: gold packs cannot be bought.");
        return;
    }
    // Checked before the store is called, so a product without a pack is never charged.
    if (!FindPack(productId)) {
        world().log.Error("Unknown store product: " + productId);
        return;
    }
    store->Purchase(productId);
}

}  // namespace dg
