#include "persistence/GameDataJson.h"

#include <cstdio>
#include <limits>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "platform/text/FloatText.h"

namespace dg::gamedata_json {
namespace {

using Json = nlohmann::json;

class Writer {
  public:
    explicit Writer(std::string& out) : out_(out) {}

    void Int(std::string_view name, int value) {
        Key(name);
        out_ += std::to_string(value);
    }
    void Float(std::string_view name, float value) {
        Key(name);
        out_ += text::ShortestFloat(value);
    }
    void Text(std::string_view name, std::string_view value) {
        Key(name);
        Quoted(value);
    }
    void Key(std::string_view name) {
        if (!first_) {
            out_ += ',';
        }
        first_ = false;
        Quoted(name);
        out_ += ':';
    }
    void Quoted(std::string_view s) {
        out_ += '"';
        for (const char ch : s) {
            const auto c = static_cast<unsigned char>(ch);
            if (c == '"' || c == '\\') {
                out_ += '\\';
                out_ += ch;
            } else if (c < 0x20) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", c);
                out_ += buf;
            } else {
                out_ += ch;
            }
        }
        out_ += '"';
    }

  private:
    std::string& out_;
    bool first_ = true;
};

void WriteTrack(std::string& out, const UpgradeData& t) {
    out += '{';
    Writer w(out);
    w.Int("id", t.id);
    w.Int("type", t.type);
    w.Text("name", t.name);
    w.Int("level", t.level);
    w.Int("currentValue", t.currentValue);
    w.Int("nextUpgradeLevel", t.nextUpgradeLevel);
    w.Int("nextUpgradeValue", t.nextUpgradeValue);
    w.Int("nextUpgradeCost", t.nextUpgradeCost);
    w.Int("maxLevel", t.maxLevel);
    out += '}';
}

// Reads the members of one JSON object into fields, leaving absent ones untouched.
class Reader {
  public:
    explicit Reader(const Json& object, std::string context)
        : object_(object), context_(std::move(context)) {}

    void Int(const char* name, int& field) const {
        const auto it = object_.find(name);
        if (it == object_.end()) {
            return;
        }
        if (it->is_number_integer()) {
            const auto v = it->get<int64_t>();
            if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max()) {
                field = static_cast<int>(v);
                return;
            }
        } else if (it->is_number_unsigned()) {
            const auto v = it->get<uint64_t>();
            if (v <= static_cast<uint64_t>(std::numeric_limits<int>::max())) {
                field = static_cast<int>(v);
                return;
            }
        }
        Fail(name, "a 32-bit integer");
    }
    void Float(const char* name, float& field) const {
        const auto it = object_.find(name);
        if (it == object_.end()) {
            return;
        }
        if (!it->is_number()) {
            Fail(name, "a number");
        }
        field = it->get<float>();
    }
    void Text(const char* name, std::string& field) const {
        const auto it = object_.find(name);
        if (it == object_.end()) {
            return;
        }
        if (it->is_null()) {
            field.clear();
            return;
        }
        if (!it->is_string()) {
            Fail(name, "a text");
        }
        field = it->get<std::string>();
    }

    [[noreturn]] void Fail(const char* name, const char* expected) const {
        throw std::runtime_error(context_ + "member \"" + name + "\" is not " + expected);
    }

  private:
    const Json& object_;
    std::string context_;
};

UpgradeData ReadTrack(const Json& j, size_t index, const GameData& fresh) {
    const std::string context = "upgrade " + std::to_string(index) + ": ";
    if (!j.is_object()) {
        throw std::runtime_error(context + "not an object");
    }
    const Reader r(j, context);
    int type = index < fresh.upgrades.size() ? fresh.upgrades[index].type : 0;
    r.Int("type", type);
    // Missing members of a known track take that track's start values.
    UpgradeData t(0, type, "", 0, 0, 0, 0, 0, 0, nullptr);
    for (const UpgradeData& start : fresh.upgrades) {
        if (start.type == type) {
            t = start;
            t.functionToCall = nullptr;
            break;
        }
    }
    r.Int("id", t.id);
    r.Text("name", t.name);
    r.Int("level", t.level);
    r.Int("currentValue", t.currentValue);
    r.Int("nextUpgradeLevel", t.nextUpgradeLevel);
    r.Int("nextUpgradeValue", t.nextUpgradeValue);
    r.Int("nextUpgradeCost", t.nextUpgradeCost);
    r.Int("maxLevel", t.maxLevel);
    return t;
}

}  // namespace

std::string Write(const GameData& d) {
    std::string out;
    out.reserve(2048);
    out += '{';
    Writer w(out);
    w.Int("baseIncome", d.baseIncome);
    w.Int("gold", d.gold);
    w.Int("fugitives", d.fugitives);
    w.Int("maxMapLevel", d.maxMapLevel);
    w.Int("totalKills", d.totalKills);
    w.Int("totalScore", d.totalScore);
    w.Int("totalGoldEarned", d.totalGoldEarned);
    w.Int("totalGoldSpent", d.totalGoldSpent);
    w.Int("totalDamage", d.totalDamage);
    w.Int("totalFugitives", d.totalFugitives);
    w.Int("totalAmmoSpent", d.totalAmmoSpent);
    w.Int("totalRocketSpent", d.totalRocketSpent);
    w.Int("totalGoldBought", d.totalGoldBought);
    w.Int("totalAmmoBought", d.totalAmmoBought);
    w.Int("totalRocketBought", d.totalRocketBought);
    w.Int("totalGoldGifted", d.totalGoldGifted);
    w.Int("totalAmmoGifted", d.totalAmmoGifted);
    w.Int("totalRocketGifted", d.totalRocketGifted);
    w.Float("playTime", d.playTime);
    w.Float("playerMaxTime", d.playerMaxTime);
    w.Int("ammoCount", d.ammoCount);
    w.Int("ammoDamage", d.ammoDamage);
    w.Int("rpm", d.rpm);
    w.Int("accuracy", d.accuracy);
    w.Int("bulletSpeed", d.bulletSpeed);
    w.Float("fireRate", d.fireRate);
    w.Float("gunPitchRate", d.gunPitchRate);
    w.Float("accuracySpread", d.accuracySpread);
    w.Int("rocketCount", d.rocketCount);
    w.Int("rocketCapacity", d.rocketCapacity);
    w.Int("rocketSpeed", d.rocketSpeed);
    w.Int("rocketExplosionRadius", d.rocketExplosionRadius);
    w.Int("rocketExplosionDamage", d.rocketExplosionDamage);
    w.Int("interstitialAdsWatchCount", d.interstitialAdsWatchCount);
    w.Int("rewardedAdsWatchCount", d.rewardedAdsWatchCount);
    w.Text("lastAmmoClaimTime", d.lastAmmoClaimTime);
    w.Text("lastRocketClaimTime", d.lastRocketClaimTime);
    w.Text("lastGoldClaimTime", d.lastGoldClaimTime);
    w.Text("lastRewardedGoldClaimTime", d.lastRewardedGoldClaimTime);
    w.Key("upgrades");
    out += '[';
    for (size_t i = 0; i < d.upgrades.size(); ++i) {
        if (i > 0) {
            out += ',';
        }
        WriteTrack(out, d.upgrades[i]);
    }
    out += "]}";
    return out;
}

std::optional<GameData> Read(std::string_view json, GameEventManager* events, std::string* error) {
    try {
        const Json j = Json::parse(json.begin(), json.end());
        if (!j.is_object()) {
            throw std::runtime_error("not a JSON object");
        }
        GameData d;
        const Reader r(j, "");
        r.Int("baseIncome", d.baseIncome);
        r.Int("gold", d.gold);
        r.Int("fugitives", d.fugitives);
        r.Int("maxMapLevel", d.maxMapLevel);
        r.Int("totalKills", d.totalKills);
        r.Int("totalScore", d.totalScore);
        r.Int("totalGoldEarned", d.totalGoldEarned);
        r.Int("totalGoldSpent", d.totalGoldSpent);
        r.Int("totalDamage", d.totalDamage);
        r.Int("totalFugitives", d.totalFugitives);
        r.Int("totalAmmoSpent", d.totalAmmoSpent);
        r.Int("totalRocketSpent", d.totalRocketSpent);
        r.Int("totalGoldBought", d.totalGoldBought);
        r.Int("totalAmmoBought", d.totalAmmoBought);
        r.Int("totalRocketBought", d.totalRocketBought);
        r.Int("totalGoldGifted", d.totalGoldGifted);
        r.Int("totalAmmoGifted", d.totalAmmoGifted);
        r.Int("totalRocketGifted", d.totalRocketGifted);
        r.Float("playTime", d.playTime);
        r.Float("playerMaxTime", d.playerMaxTime);
        r.Int("ammoCount", d.ammoCount);
        r.Int("ammoDamage", d.ammoDamage);
        r.Int("rpm", d.rpm);
        r.Int("accuracy", d.accuracy);
        r.Int("bulletSpeed", d.bulletSpeed);
        r.Float("fireRate", d.fireRate);
        r.Float("gunPitchRate", d.gunPitchRate);
        r.Float("accuracySpread", d.accuracySpread);
        r.Int("rocketCount", d.rocketCount);
        r.Int("rocketCapacity", d.rocketCapacity);
        r.Int("rocketSpeed", d.rocketSpeed);
        r.Int("rocketExplosionRadius", d.rocketExplosionRadius);
        r.Int("rocketExplosionDamage", d.rocketExplosionDamage);
        r.Int("interstitialAdsWatchCount", d.interstitialAdsWatchCount);
        r.Int("rewardedAdsWatchCount", d.rewardedAdsWatchCount);
        r.Text("lastAmmoClaimTime", d.lastAmmoClaimTime);
        r.Text("lastRocketClaimTime", d.lastRocketClaimTime);
        r.Text("lastGoldClaimTime", d.lastGoldClaimTime);
        r.Text("lastRewardedGoldClaimTime", d.lastRewardedGoldClaimTime);
        if (const auto it = j.find("upgrades"); it != j.end()) {
            if (!it->is_array()) {
                r.Fail("upgrades", "a list");
            }
            std::vector<UpgradeData> tracks;
            tracks.reserve(it->size());
            for (size_t i = 0; i < it->size(); ++i) {
                tracks.push_back(ReadTrack((*it)[i], i, d));  // d still holds the start tracks
            }
            d.upgrades = std::move(tracks);
        }
        d.Bind(events);
        return d;
    } catch (const std::exception& e) {
        if (error) {
            *error = e.what();
        }
        return std::nullopt;
    }
}

}  // namespace dg::gamedata_json
