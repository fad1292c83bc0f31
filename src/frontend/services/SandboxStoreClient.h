#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/services/StoreClient.h"

namespace dg {

class Log;
class MainThreadQueue;

// The desktop's store: every purchase goes through at once and no money is ever charged,
// which it says in the price labels and in the log.
class SandboxStoreClient : public StoreClient {
  public:
    static constexpr const char* PriceText = "Free (sandbox)";

    SandboxStoreClient(MainThreadQueue& queue, Log& log) : queue_(queue), log_(log) {}

    void FetchProducts(const std::vector<std::string>& productIds) override;
    void Purchase(const std::string& productId) override;

  private:
    // An answer still queued when the store is gone is dropped.
    void Post(std::function<void()> task);

    MainThreadQueue& queue_;
    Log& log_;
    std::vector<std::string> products_;
    std::shared_ptr<char> alive_ = std::make_shared<char>(0);
};

}  // namespace dg
