#pragma once

#include <string>
#include <vector>

#include "platform/services/StoreClient.h"

namespace dg {

// Tests: remembers what the game asked for; the test answers for the store, as it would on
// the main thread.
class FakeStoreClient : public StoreClient {
  public:
    void FetchProducts(const std::vector<std::string>& productIds) override {
        fetched.push_back(productIds);
    }
    void Purchase(const std::string& productId) override { purchases.push_back(productId); }

    void AnswerPrice(const std::string& productId, const std::string& price) {
        OnPriceFetched.Raise(productId, price);
    }
    void Complete(const std::string& productId) { OnPurchaseCompleted.Raise(productId); }
    void Fail(const std::string& productId, const std::string& reason) {
        OnPurchaseFailed.Raise(productId, reason);
    }

    std::vector<std::vector<std::string>> fetched;
    std::vector<std::string> purchases;
};

}  // namespace dg
