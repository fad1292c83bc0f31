#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/engine/Object.h"

namespace dg {

// Animates a value on unscaled time, so fades run while the game is paused.
class Tweener {
  public:
    using Id = uint64_t;

    // Calls setter with values from `from` to `to` over `duration` real seconds, then
    // onComplete. A tween whose owner is gone ends silently.
    Id To(const Object* owner, float from, float to, float duration,
          std::function<void(float)> setter, std::function<void()> onComplete = {});
    // Ends the tween where it stands; its completion is not called.
    void Cancel(Id id);
    bool IsRunning(Id id) const;
    size_t Count() const { return tweens_.size(); }

    void Tick(float unscaledDelta);

  private:
    struct Tween {
        Id id;
        std::weak_ptr<const void> owner;
        bool owned;
        float from, to, duration, elapsed;
        std::function<void(float)> setter;
        std::function<void()> onComplete;
        bool cancelled;
    };
    std::vector<Tween> tweens_;
    Id nextId_ = 1;
};

}  // namespace dg
