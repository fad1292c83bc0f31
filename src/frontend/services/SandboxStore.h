#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/services/StoreClient.h"

namespace dg {

class Log;
class MainThreadQueue;
class World;

// The desktop's store, where no money is ever charged. With a checkout (the window's store),
// buying a gold pack asks the player to confirm and says plainly that no money is charged;
// confirming reports the purchase, cancelling reports a failure with the reason. Prices come
// from "store.json" in the data folder,
//   {"prices": {"gold_pack_1": "$0.99", ...}}
// and fall back to defaults for every product it does not name (or when it is absent or
// unusable, which is reported). Without a checkout (headless runs) every purchase goes through
// at once and every price reads as free. Answers arrive inside the next World::Step.
class SandboxStore : public StoreClient {
  public:
    enum class Confirmation { Asked, AtOnce };

    static constexpr const char* FileName = "store.json";
    static constexpr const char* CancelledReason = "UserCancelled";
    static constexpr const char* BusyReason = "Another purchase is in progress";
    static constexpr const char* UnknownReason = "Unknown product";
    static constexpr const char* NoMoneyText = "Sandbox store: no money is charged.";
    static constexpr const char* FreePriceText = "Free (sandbox)";

    // An empty path uses the default prices only.
    SandboxStore(MainThreadQueue& queue, Log& log, const std::filesystem::path& settingsFile,
                 Confirmation confirmation = Confirmation::Asked);

    void FetchProducts(const std::vector<std::string>& productIds) override;
    void Purchase(const std::string& productId) override;

    // The checkout the player is looking at.
    struct Checkout {
        std::string productId;
        std::string price;
    };
    const std::optional<Checkout>& checkout() const { return checkout_; }
    void Confirm();
    void Cancel();

    std::string PriceOf(const std::string& productId) const;

  private:
    void Load(const std::filesystem::path& file);
    void Post(std::function<void()> task);

    MainThreadQueue& queue_;
    Log& log_;
    Confirmation confirmation_;
    std::map<std::string, std::string> prices_;
    std::vector<std::string> products_;
    std::optional<Checkout> checkout_;
    std::shared_ptr<char> alive_ = std::make_shared<char>(0);
};

// The sandbox store without a checkout: every purchase goes through at once, every price reads
// as free, and the log says that no money is charged.
class SandboxStoreClient : public SandboxStore {
  public:
    static constexpr const char* PriceText = FreePriceText;

    SandboxStoreClient(MainThreadQueue& queue, Log& log)
        : SandboxStore(queue, log, {}, Confirmation::AtOnce) {}
};

// The store for a world: settings from its data folder (defaults when it keeps no folder).
std::shared_ptr<SandboxStore> MakeSandboxStore(World& world);

}  // namespace dg
