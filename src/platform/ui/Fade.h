#pragma once

#include <functional>

#include "platform/engine/Tweener.h"

namespace dg {

class CanvasGroup;

// A running tween that its starter may cancel; harmless once the tween has ended.
class TweenHandle {
  public:
    TweenHandle() = default;
    TweenHandle(Tweener& tweener, Tweener::Id id) : tweener_(&tweener), id_(id) {}

    // Stops the tween where it stands; its completion is not called.
    void Cancel() const;
    bool isRunning() const;

  private:
    Tweener* tweener_ = nullptr;
    Tweener::Id id_ = 0;
};

// Animates the group's alpha from its present value to `to` over `duration` seconds of real
// time, so it runs while the game is paused, then calls onComplete once. A fade whose group
// is destroyed first ends without calling onComplete. Fades are not exclusive: cancel an
// earlier one on the same group before starting one that must not be overridden.
TweenHandle FadeCanvasGroup(CanvasGroup& group, float to, float duration,
                            std::function<void()> onComplete = {});

}  // namespace dg
