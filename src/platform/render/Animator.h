#pragma once

#include <map>
#include <set>
#include <string>
#include <string_view>

#include "platform/engine/Component.h"

namespace dg {

// Named parameters that drive the object's procedural animation. The frontend reads the
// bools, floats and integers each frame and consumes the triggers it acts on; a parameter
// never set reads as false, 0 or not set.
class Animator : public Behaviour<Animator> {
  public:
    // Which procedural animation the frontend plays for this object.
    std::string controller;
    float speed = 1.0f;

    void SetBool(std::string_view name, bool value) { bools_[std::string(name)] = value; }
    bool GetBool(std::string_view name) const { return Get(bools_, name, false); }
    void SetFloat(std::string_view name, float value) { floats_[std::string(name)] = value; }
    float GetFloat(std::string_view name) const { return Get(floats_, name, 0.0f); }
    void SetInteger(std::string_view name, int value) { ints_[std::string(name)] = value; }
    int GetInteger(std::string_view name) const { return Get(ints_, name, 0); }

    // A trigger stays set until something consumes or resets it.
    void SetTrigger(std::string_view name) { triggers_.emplace(name); }
    void ResetTrigger(std::string_view name);
    bool IsTriggerSet(std::string_view name) const { return triggers_.contains(name); }
    // The frontend's side: true once per SetTrigger, which it then clears.
    bool ConsumeTrigger(std::string_view name);

  private:
    template <class V>
    static V Get(const std::map<std::string, V, std::less<>>& m, std::string_view name,
                 V fallback) {
        const auto it = m.find(name);
        return it == m.end() ? fallback : it->second;
    }

    std::map<std::string, bool, std::less<>> bools_;
    std::map<std::string, float, std::less<>> floats_;
    std::map<std::string, int, std::less<>> ints_;
    std::set<std::string, std::less<>> triggers_;
};

}  // namespace dg
