#pragma once

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/engine/Event.h"

namespace dg {

// The listeners of a widget (a button's click, a slider's change). Listeners may remove
// themselves or others, or add new ones, while it is invoked: a removed listener is not
// called again, not even later in the same invocation, and one added runs from the next
// invocation on.
// Listeners are added by code and capture the objects they act on, so a copy of the widget
// (made from a template) starts with none.
template <class... Args>
class WidgetEvent {
  public:
    using ListenerId = uint64_t;
    using Handler = typename Event<Args...>::Handler;

    WidgetEvent() = default;
    WidgetEvent(const WidgetEvent& /*other*/) {}
    WidgetEvent& operator=(const WidgetEvent&) = delete;

    ListenerId AddListener(Handler handler) { return Keep(event_.Subscribe(std::move(handler))); }
    // The listener is skipped once its owner has been destroyed.
    ListenerId AddListener(const Object& owner, Handler handler) {
        return Keep(event_.Subscribe(owner, std::move(handler)));
    }
    void RemoveListener(ListenerId id) {
        event_.Unsubscribe(id);
        std::erase(ids_, id);
    }
    void RemoveAllListeners() {
        for (const ListenerId id : std::exchange(ids_, {})) {
            event_.Unsubscribe(id);
        }
    }
    size_t listenerCount() const { return event_.HandlerCount(); }

    void Invoke(Args... args) { event_.Raise(args...); }

  private:
    ListenerId Keep(ListenerId id) {
        ids_.push_back(id);
        return id;
    }

    Event<Args...> event_;
    std::vector<ListenerId> ids_;
};

}  // namespace dg
