/*
 * Plays a shop without payment: prices are settled at construction, FetchProducts makes ids known
 * and reports their prices, and Purchase accepts only known ids. When confirmation is asked,
 * Purchase opens the single checkout, and Confirm or Cancel closes it and decides the outcome;
 * otherwise the purchase completes without one. Every event goes through Post onto the main-thread
 * queue instead of being raised directly by the calling method.
 */
#include "frontend/services/SandboxStore.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <utility>

#include "platform/engine/MainThreadQueue.h"
#include "platform/engine/World.h"
#include "platform/files/Files.h"
#include "platform/log/Log.h"

namespace dg {
namespace {

// The five packs at the prices the shop catalogue lists for them, smallest first.
const std::map<std::string, std::string>& DefaultPrices() {
    static const std::map<std::string, std::string> kPrices = {
        {"gold_pack_1", "$0.99"},  {"gold_pack_2", "$2.99"},  {"gold_pack_3", "$6.99"},
        {"gold_pack_4", "$14.99"}, {"gold_pack_5", "$29.99"},
    };
    return kPrices;
}
constexpr const char* kOtherPrice = "$0.99";

}  // namespace

SandboxStore::SandboxStore(MainThreadQueue& queue, Log& log,
                           const std::filesystem::path& settingsFile, Confirmation confirmation)
    : queue_(queue), log_(log), confirmation_(confirmation), prices_(DefaultPrices()) {
    if (!settingsFile.empty()) {
        Load(settingsFile);
    }
}

void SandboxStore::Load(const std::filesystem::path& file) {
    std::error_code ec;
    // A missing file is normal and gives no warning. The error_code overload keeps a failed check
    // from throwing, and that case ends here too.
    if (!std::filesystem::exists(file, ec)) {
        return;
    }
    std::string problem;
    if (const auto text = files::ReadFile(file)) {
        try {
            const nlohmann::json root = nlohmann::json::parse(*text);
            const nlohmann::json& prices = root.at("prices");
            if (!prices.is_object()) {
                throw std::runtime_error("\"prices\" is not an object");
            }
            // Entries are merged into a copy, so a bad one throws before prices_ changes and the
            // defaults stay whole. A file naming only gold_pack_1 at "$1.49" changes that price
            // and leaves gold_pack_2 at "$2.99".
            std::map<std::string, std::string> loaded = DefaultPrices();
            for (const auto& [id, price] : prices.items()) {
                if (!price.is_string() || price.get<std::string>().empty()) {
                    throw std::runtime_error("the price of " + id + " is not a text");
                }
                loaded[id] = price.get<std::string>();
            }
            prices_ = std::move(loaded);
            return;
        } catch (const std::exception& e) {
            problem = e.what();
        }
    } else {
        problem = "it cannot be read";
    }
    // The player's own settings file: reported, left as it is, never rewritten.
    log_.Warning("Store settings " + file.string() + " are unusable (" + problem +
                 "); using the default prices.");
}

void SandboxStore::Post(std::function<void()> task) {
    // Tasks capture this, so alive_ is checked first: it goes with the store, and a task still
    // queued then is dropped. A weak pointer keeps the queue from prolonging alive_.
    queue_.Post([alive = std::weak_ptr<char>(alive_), task = std::move(task)] {
        if (!alive.expired()) {
            task();
        }
    });
}

std::string SandboxStore::PriceOf(const std::string& productId) const {
    if (confirmation_ == Confirmation::AtOnce) {
        return FreePriceText;
    }
    const auto it = prices_.find(productId);
    return it == prices_.end() ? kOtherPrice : it->second;
}

void SandboxStore::FetchProducts(const std::vector<std::string>& productIds) {
    for (const std::string& id : productIds) {
        // A repeated id is stored once but still gets a price answer each time.
        if (std::find(products_.begin(), products_.end(), id) == products_.end()) {
            products_.push_back(id);
        }
        Post([this, id, price = PriceOf(id)] { OnPriceFetched.Raise(id, price); });
    }
}

void SandboxStore::Purchase(const std::string& productId) {
    if (std::find(products_.begin(), products_.end(), productId) == products_.end()) {
        Post([this, productId] { OnPurchaseFailed.Raise(productId, UnknownReason); });
        return;
    }
    if (confirmation_ == Confirmation::AtOnce) {
        log_.Info("Sandbox store: " + productId + " granted, no money is charged.");
        Post([this, productId] { OnPurchaseCompleted.Raise(productId); });
        return;
    }
    // The refusal names the newly requested product; the open checkout stays as it is.
    if (checkout_) {
        Post([this, productId] { OnPurchaseFailed.Raise(productId, BusyReason); });
        return;
    }
    checkout_ = Checkout{productId, PriceOf(productId)};
}

void SandboxStore::Confirm() {
    if (!checkout_) {
        return;
    }
    const Checkout done = std::move(*checkout_);
    // The move leaves the optional engaged, so without this reset later purchases would be refused
    // as busy.
    checkout_.reset();
    log_.Info("Sandbox store: " + done.productId + " bought for " + done.price +
              ", no money is charged.");
    Post([this, id = done.productId] { OnPurchaseCompleted.Raise(id); });
}

void SandboxStore::Cancel() {
    if (!checkout_) {
        return;
    }
    // Copied out first, as the reset destroys the string.
    const std::string id = checkout_->productId;
    checkout_.reset();
    Post([this, id] { OnPurchaseFailed.Raise(id, CancelledReason); });
}

std::shared_ptr<SandboxStore> MakeSandboxStore(World& world) {
    const std::filesystem::path folder = world.config().dataFolder;
    // An empty folder is passed on as an empty path; joining it with the name would give a
    // relative "store.json", looked up in the working directory.
    return std::make_shared<SandboxStore>(
        world.mainThread, world.log, folder.empty() ? folder : folder / SandboxStore::FileName);
}

}  // namespace dg
