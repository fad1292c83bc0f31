/*
 * Answers price and purchase requests for a shop that charges nothing, with each result queued
 * through Post and raised later as an event. FetchProducts has to name an id before Purchase
 * accepts it; otherwise the purchase fails as unknown.
 */
#include "frontend/services/SandboxStoreClient.h"

#include <algorithm>
#include <utility>

#include "platform/engine/MainThreadQueue.h"
#include "platform/log/Log.h"

namespace dg {

void SandboxStoreClient::Post(std::function<void()> task) {
    // The queued task uses a raw this, so it may run only while alive_ still exists.
    queue_.Post([alive = std::weak_ptr<char>(alive_), task = std::move(task)] {
        if (!alive.expired()) {
            task();
        }
    });
}

void SandboxStoreClient::FetchProducts(const std::vector<std::string>& productIds) {
    for (const std::string& id : productIds) {
        if (std::find(products_.begin(), products_.end(), id) == products_.end()) {
            products_.push_back(id);
        }
        Post([this, id] { OnPriceFetched.Raise(id, PriceText); });
    }
}

void SandboxStoreClient::Purchase(const std::string& productId) {
    if (std::find(products_.begin(), products_.end(), productId) == products_.end()) {
        Post([this, productId] { OnPurchaseFailed.Raise(productId, "Unknown product"); });
        return;
    }
    log_.Info("Sandbox store: " + productId + " granted, no money is charged.");
    Post([this, productId] { OnPurchaseCompleted.Raise(productId); });
}

}  // namespace dg
