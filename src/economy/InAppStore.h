#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Component.h"

namespace dg {

class StoreClient;

// The game's side of the platform store: the gold-pack buttons buy through it, and it tells
// the game what the store answered through the hub's three store events, which are all the
// game knows of the store.
class InAppStore : public Behaviour<InAppStore> {
  public:
    // A store product and the shop item (ids 1 to 5) whose gold it gives.
    struct GoldPack {
        std::string productId;
        int shopItemId = 0;
    };

    // Configuration.
    std::shared_ptr<StoreClient> store;
    std::vector<GoldPack> packs;

    void Awake() override;
    void Start() override;

    // A gold-pack button.
    void BuyProduct(const std::string& productId);

  private:
    const GoldPack* FindPack(const std::string& productId) const;
};

}  // namespace dg
