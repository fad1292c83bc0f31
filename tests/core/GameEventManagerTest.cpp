/*
 * Checks the event hub: that each world has its own, that one enemy death fans out into gold,
 * kill, score and sound events in that order, and that the change causes keep their numbers.
 * Handlers are subscribed either with an owning component or without one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/GameEventManager.h"
#include "platform/engine/World.h"

namespace dg {
namespace {

class Listener : public Behaviour<Listener> {};

TEST(GameEventManager, OneHubPerWorld) {
    World a;
    World b;
    // Addresses are compared, since a second hub for the same world would miss the handlers
    // subscribed on the first.
    EXPECT_EQ(&GameEventManager::Of(a), &GameEventManager::Of(a));
    EXPECT_NE(&GameEventManager::Of(a), &GameEventManager::Of(b));
}

TEST(GameEventManager, EnemyDiedRaisesGoldKillScoreSoundInOrder) {
    World world;
    auto& hub = GameEventManager::Of(world);
    auto& owner = world.CreateObject("listener").AddComponent<Listener>();
    std::vector<std::string> seen;
    // Subscribed in the reverse of the expected order, so the recorded sequence can only come from
    // the order in which OnEnemyDied raises its events.
    hub.OnDeathSound.Subscribe(owner,
                               [&](int id) { seen.push_back("sound " + std::to_string(id)); });
    hub.OnScoreUpdated.Subscribe(owner,
                                 [&](int s) { seen.push_back("score " + std::to_string(s)); });
    hub.OnKillsUpdated.Subscribe(owner, [&] { seen.push_back("kill"); });
    hub.OnGoldChanged.Subscribe(owner, [&](int amount, float m, EntityChangeType t) {
        seen.push_back("gold " + std::to_string(amount) + " " + std::to_string(m) + " " +
                       std::to_string(static_cast<int>(t)));
    });
    // The gold event carries amount 0, the multiplier and cause 0, Barrel.
    hub.OnEnemyDied(0.0f, 3, 25);
    EXPECT_EQ(seen, (std::vector<std::string>{"gold 0 0.000000 0", "kill", "score 25", "sound 3"}));
}

TEST(GameEventManager, EnemyDiedSkipsStepsWithoutHandlers) {
    World world;
    auto& hub = GameEventManager::Of(world);
    hub.OnEnemyDied(1.0f, 1, 1);  // nobody listens: nothing happens, nothing is reported
    int score = 0;
    hub.OnScoreUpdated.Subscribe([&](int s) { score += s; });
    hub.OnEnemyDied(1.0f, 1, 7);
    EXPECT_EQ(score, 7);
}

TEST(GameEventManager, ChangeTypesKeepTheirNumbers) {
    EXPECT_EQ(static_cast<int>(EntityChangeType::Barrel), 0);
    EXPECT_EQ(static_cast<int>(EntityChangeType::DailyGift), 1);
    EXPECT_EQ(static_cast<int>(EntityChangeType::Buy), 2);
    EXPECT_EQ(static_cast<int>(EntityChangeType::Spend), 3);
    EXPECT_EQ(static_cast<int>(EntityChangeType::RewardedAd), 4);
}

}  // namespace
}  // namespace dg
