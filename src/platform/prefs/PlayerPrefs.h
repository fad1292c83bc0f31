#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace dg {

class Log;

// The key-value preference store: ints, floats and texts by key, kept as a JSON object in the
// data folder. Without a file (tests) it lives in memory only.
class PlayerPrefs {
  public:
    explicit PlayerPrefs(Log& log) : log_(log) {}

    // Loads the file; one that cannot be parsed is kept aside, reported, and defaults are used.
    void Open(const std::filesystem::path& file);

    int GetInt(std::string_view key, int defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = "") const;
    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);
    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();
    // Writes the file atomically; a failure is logged and the values stay in memory.
    void Save();
    bool dirty() const { return dirty_; }

    // The file's text: a JSON object, floats as the shortest text that reads back the same.
    std::string ToJson() const;

  private:
    using Value = std::variant<int, float, std::string>;
    std::map<std::string, Value, std::less<>> values_;
    std::filesystem::path file_;
    Log& log_;
    bool dirty_ = false;
};

}  // namespace dg
