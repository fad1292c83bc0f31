/*
 * Pins down how an event calls its handlers: in order of subscription, with a nested raise
 * completed inside the handler that made it, and with destroyed owners left out. A handler added
 * during a raise first runs on the next one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Event.h"
#include "platform/engine/World.h"

namespace dg {
namespace {

// An empty component, needed only as an owner whose destruction ends its subscription.
class Listener : public Behaviour<Listener> {};

TEST(Event, HandlersRunInSubscriptionOrderAndNestedRaisesFinishFirst) {
    Event<int> outer;
    Event<std::string> inner;
    std::vector<std::string> order;
    outer.Subscribe([&](int v) {
        order.push_back("o1:" + std::to_string(v));
        inner.Raise("nested");
    });
    inner.Subscribe([&](const std::string& s) { order.push_back("i:" + s); });
    outer.Subscribe([&](int v) { order.push_back("o2:" + std::to_string(v)); });
    outer.Raise(3);
    EXPECT_EQ(order, (std::vector<std::string>{"o1:3", "i:nested", "o2:3"}));
}

TEST(Event, DestroyedSubscriberIsSkippedAndLateSubscriberWaits) {
    World world;
    Event<> e;
    int calls = 0;
    auto& gone = world.CreateObject("gone").AddComponent<Listener>();
    e.Subscribe(gone, [&] { calls += 100; });
    e.Subscribe([&] {
        ++calls;
        e.Subscribe([&] { calls += 10; });  // joins from the next raise on
    });
    world.Destroy(gone.gameObject());
    world.Step(0.0f);
    e.Raise();
    EXPECT_EQ(calls, 1);
    e.Raise();
    // The second raise adds 1 and 10 to the earlier 1; the handler subscribed during it waits in
    // turn.
    EXPECT_EQ(calls, 12);
}

TEST(Event, UnsubscribeAndHandlerQueries) {
    Event<> e;
    EXPECT_FALSE(e.HasHandlers());
    int calls = 0;
    const auto id = e.Subscribe([&] { ++calls; });
    EXPECT_EQ(e.HandlerCount(), 1u);
    e.Unsubscribe(id);
    e.Raise();
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(e.HasHandlers());
}

TEST(Event, NeverHeardEventRaisesAndUnsubscribesQuietly) {
    Event<int> e;
    e.Raise(1);
    // No subscription has been made, so this id belongs to none and is ignored.
    e.Unsubscribe(1);
    EXPECT_EQ(e.HandlerCount(), 0u);
    int heard = 0;
    e.Subscribe([&](int v) { heard += v; });
    e.Raise(2);
    EXPECT_EQ(heard, 2);
}

}  // namespace
}  // namespace dg
