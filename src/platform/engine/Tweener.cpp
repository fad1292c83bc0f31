/*
 * Steps value animations from one list. To stores a tween and applies its start value at once,
 * Tick advances it by the frame's real time, and finished, cancelled or ownerless tweens share one
 * flag that removes them at the end of the pass.
 */
#include "platform/engine/Tweener.h"

#include <algorithm>

namespace dg {

Tweener::Id Tweener::To(const Object* owner, float from, float to, float duration,
                        std::function<void(float)> setter, std::function<void()> onComplete) {
    // The owned flag is kept apart because an empty life token also reads as expired; without it,
    // tweens with no owner would end on their first Tick.
    const Id id = nextId_++;
    tweens_.push_back({id, owner ? owner->LifeToken() : std::weak_ptr<const void>{},
                       owner != nullptr, from, to, duration, 0.0f, std::move(setter),
                       std::move(onComplete), false});
    if (tweens_.back().setter) {
        tweens_.back().setter(from);
    }
    return id;
}

// Only marks the tween; Count still includes it until the next Tick erases it.
void Tweener::Cancel(Id id) {
    for (Tween& t : tweens_) {
        if (t.id == id) {
            t.cancelled = true;
        }
    }
}

bool Tweener::IsRunning(Id id) const {
    return std::any_of(tweens_.begin(), tweens_.end(),
                       [&](const Tween& t) { return t.id == id && !t.cancelled; });
}

void Tweener::Tick(float unscaledDelta) {
    const size_t count = tweens_.size();
    std::vector<std::function<void()>> completions;
    for (size_t i = 0; i < count; ++i) {
        Tween& t = tweens_[i];
        if (t.cancelled) {
            continue;
        }
        if (t.owned && t.owner.expired()) {
            t.cancelled = true;
            continue;
        }
        t.elapsed += unscaledDelta;
        // From 0 to 10 over 2 seconds, 0.5 elapsed gives k = 0.25 and the value 2.5. A duration of
        // zero or less finishes on the first Tick.
        const float k = t.duration <= 0.0f ? 1.0f : std::min(1.0f, t.elapsed / t.duration);
        if (t.setter) {
            t.setter(t.from + (t.to - t.from) * k);
        }
        if (k >= 1.0f) {
            t.cancelled = true;
            if (t.onComplete) {
                completions.push_back(std::move(t.onComplete));
            }
        }
    }
    std::erase_if(tweens_, [](const Tween& t) { return t.cancelled; });
    // Completions run last: they often start the next tween.
    for (auto& done : completions) {
        done();
    }
}

}  // namespace dg
