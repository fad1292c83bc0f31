#include "platform/ui/Fade.h"

#include <utility>

#include "platform/engine/World.h"
#include "platform/ui/CanvasGroup.h"

namespace dg {

void TweenHandle::Cancel() const {
    if (tweener_) {
        tweener_->Cancel(id_);
    }
}

bool TweenHandle::isRunning() const {
    return tweener_ && tweener_->IsRunning(id_);
}

TweenHandle FadeCanvasGroup(CanvasGroup& group, float to, float duration,
                            std::function<void()> onComplete) {
    Tweener& tweens = group.world().tweens;
    // The tweener drops the tween once the group is gone, so the setter never outlives it.
    CanvasGroup* target = &group;
    const Tweener::Id id = tweens.To(
        &group, group.alpha, to, duration, [target](float a) { target->alpha = a; },
        std::move(onComplete));
    return {tweens, id};
}

}  // namespace dg
