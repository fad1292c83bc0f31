#pragma once

#include <string>
#include <vector>

#include "platform/engine/Event.h"

namespace dg {

// The platform's in-app store, which sells the real-money gold packs. Requests return at once;
// answers arrive later on the main thread (inside World::Step) through the three events.
class StoreClient {
  public:
    StoreClient() = default;
    StoreClient(const StoreClient&) = delete;
    StoreClient& operator=(const StoreClient&) = delete;
    virtual ~StoreClient() = default;

    // Asks for the localized prices of these products; each known one answers OnPriceFetched.
    virtual void FetchProducts(const std::vector<std::string>& productIds) = 0;
    // Starts the store's own purchase flow for one product.
    virtual void Purchase(const std::string& productId) = 0;

    Event<std::string, std::string> OnPriceFetched;    // product id, localized price text
    Event<std::string> OnPurchaseCompleted;            // product id, paid and confirmed
    Event<std::string, std::string> OnPurchaseFailed;  // product id, the store's reason
};

}  // namespace dg
