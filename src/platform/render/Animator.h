#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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
    // Where the frontend keeps this animator's playing state, 0 before it has any: a crowd's
    // figures find theirs at once instead of by a lookup. The frontend checks that the place
    // it is sent to is this animator's (a copy carries the original's number).
    uint32_t playbackSlot = 0;

    void SetBool(std::string_view name, bool value) { Set(bools_, name, value); }
    bool GetBool(std::string_view name) const { return Get(bools_, name, false); }
    void SetFloat(std::string_view name, float value) { Set(floats_, name, value); }
    float GetFloat(std::string_view name) const { return Get(floats_, name, 0.0f); }
    void SetInteger(std::string_view name, int value) { Set(ints_, name, value); }
    int GetInteger(std::string_view name) const { return Get(ints_, name, 0); }

    // A trigger stays set until something consumes or resets it.
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    bool IsTriggerSet(std::string_view name) const;
    // The frontend's side: true once per SetTrigger, which it then clears.
    bool ConsumeTrigger(std::string_view name);

  private:
    // An animator has a handful of parameters, read by every frame for every figure on the
    // field: a short list side by side in one block beats a tree of nodes all over the heap.
    template <class V>
    using Params = std::vector<std::pair<std::string, V>>;

    template <class P>  // const or not
    static auto* Find(P& params, std::string_view name) {
        for (auto& param : params) {
            if (param.first == name) {
                return &param;
            }
        }
        return static_cast<decltype(&params.front())>(nullptr);
    }
    template <class V>
    static V Get(const Params<V>& params, std::string_view name, V fallback) {
        const auto* param = Find(params, name);
        return param ? param->second : fallback;
    }
    template <class V>
    static void Set(Params<V>& params, std::string_view name, V value) {
        if (auto* param = Find(params, name)) {
            param->second = value;
        } else {
            params.emplace_back(std::string(name), value);
        }
    }

    Params<bool> bools_;
    Params<float> floats_;
    Params<int> ints_;
    std::vector<std::string> triggers_;  // each set trigger once
};

}  // namespace dg
