/*
 * Loads typed values from a JSON file into a map, answers reads and writes from memory, and writes
 * the map back in Save. A number's spelling in the file carries its type: 3 loads as an int and
 * 3.0 as a float, so ToJson must write each float in a form the loader takes for one. Setters and
 * deletions mark the store dirty; Open and a successful Save clear the mark. Open comes before
 * other use, since it discards everything held and names the file Save writes to.
 */
#include "platform/prefs/PlayerPrefs.h"

#include <nlohmann/json.hpp>

#include "platform/files/Files.h"
#include "platform/log/Log.h"
#include "platform/text/FloatText.h"

namespace dg {

// Unsaved values from before the call are lost. The path is remembered even when there is no file
// yet, so that a later Save has somewhere to write.
void PlayerPrefs::Open(const std::filesystem::path& file) {
    file_ = file;
    values_.clear();
    dirty_ = false;
    files::RemoveStaleTemporaries(file);
    const auto text = files::ReadFile(file);
    if (!text) {
        return;  // first start: nothing stored yet
    }
    try {
        const auto json = nlohmann::json::parse(*text);
        if (!json.is_object()) {
            throw std::runtime_error("not a JSON object");
        }
        for (const auto& [key, value] : json.items()) {
            // Booleans, nulls, arrays and nested objects match no branch and are skipped, so the
            // next Save writes the file without them.
            if (value.is_number_integer()) {
                values_[key] = value.get<int>();
            } else if (value.is_number_float()) {
                values_[key] = value.get<float>();
            } else if (value.is_string()) {
                values_[key] = value.get<std::string>();
            }
        }
    } catch (const std::exception& e) {
        // Entries stored before the exception go too, so a failed load leaves no partial set of
        // values.
        values_.clear();
        const auto aside = files::KeepAside(file);
        log_.Error("Preferences file " + file.string() + " could not be read (" + e.what() +
                   "); kept as " + aside.string() + ", using defaults");
    }
}

// The type must match as well as the key, as nothing is converted: after SetFloat("a", 2),
// GetInt("a", 7) gives 7.
int PlayerPrefs::GetInt(std::string_view key, int defaultValue) const {
    const auto it = values_.find(key);
    if (it != values_.end()) {
        if (const int* v = std::get_if<int>(&it->second)) {
            return *v;
        }
    }
    return defaultValue;
}

float PlayerPrefs::GetFloat(std::string_view key, float defaultValue) const {
    const auto it = values_.find(key);
    if (it != values_.end()) {
        if (const float* v = std::get_if<float>(&it->second)) {
            return *v;
        }
    }
    return defaultValue;
}

std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) const {
    const auto it = values_.find(key);
    if (it != values_.end()) {
        if (const std::string* v = std::get_if<std::string>(&it->second)) {
            return *v;
        }
    }
    return std::string(defaultValue);
}

// Replaces whatever the key held, its type included, and marks the store dirty even when the value
// is unchanged.
void PlayerPrefs::SetInt(std::string_view key, int value) {
    values_[std::string(key)] = value;
    dirty_ = true;
}
void PlayerPrefs::SetFloat(std::string_view key, float value) {
    values_[std::string(key)] = value;
    dirty_ = true;
}
void PlayerPrefs::SetString(std::string_view key, std::string_view value) {
    values_[std::string(key)] = std::string(value);
    dirty_ = true;
}
bool PlayerPrefs::HasKey(std::string_view key) const {
    return values_.contains(key);
}
void PlayerPrefs::DeleteKey(std::string_view key) {
    if (const auto it = values_.find(key); it != values_.end()) {
        values_.erase(it);
        dirty_ = true;
    }
}
void PlayerPrefs::DeleteAll() {
    values_.clear();
    dirty_ = true;
}

std::string PlayerPrefs::ToJson() const {
    std::string out = "{";
    bool first = true;
    for (const auto& [key, value] : values_) {
        if (!first) {
            out += ',';
        }
        first = false;
        // Dumped through the library for the quotes and escapes a key may need.
        out += nlohmann::json(key).dump();
        out += ':';
        if (const int* i = std::get_if<int>(&value)) {
            out += std::to_string(*i);
        } else if (const float* f = std::get_if<float>(&value)) {
            // Keep a float a float on the way back: 1 would read as an int.
            std::string t = text::ShortestFloat(*f);
            if (t.find_first_of(".eEn") == std::string::npos) {
                t += ".0";
            }
            out += t;
        } else {
            out += nlohmann::json(std::get<std::string>(value)).dump();
        }
    }
    out += '}';
    return out;
}

void PlayerPrefs::Save() {
    if (file_.empty()) {
        dirty_ = false;
        return;
    }
    const auto result = files::WriteFileAtomic(file_, ToJson());
    // The dirty mark stays set on failure, so a caller testing dirty() can tell that a save is
    // still due.
    if (!result.ok) {
        log_.Error("Preferences could not be saved to " + file_.string() + ": " + result.error);
        return;
    }
    dirty_ = false;
}

}  // namespace dg
