/*
 * Turns one enemy death into a chain of hub events; gold travels as amount 0 plus a multiplier, so
 * GameManager works out the sum from base income.
 */
#include "core/GameEventManager.h"

namespace dg {

GameEventManager::GameEventManager(World& /*world*/) {}

void GameEventManager::OnEnemyDied(float multiplier, int deathSound, int scorePoint) {
    if (OnGoldChanged.HasHandlers()) {
        OnGoldChanged.Raise(0, multiplier, EntityChangeType::Barrel);
    }
    if (OnKillsUpdated.HasHandlers()) {
        OnKillsUpdated.Raise();
    }
    if (OnScoreUpdated.HasHandlers()) {
        OnScoreUpdated.Raise(scorePoint);
    }
    if (OnDeathSound.HasHandlers()) {
        OnDeathSound.Raise(deathSound);
    }
}

}  // namespace dg
