#pragma once

#include <array>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/services/DateTime.h"

namespace dg {

class Button;
class GameManager;

// The gift panel of the shop: three gifts (ammunition, rockets, gold) once per local calendar
// day each, and gold for watching a rewarded advertisement. It decides which buttons can be
// pressed, hands the gifts to the game manager through the hub, keeps the claim times in the
// record and lights or clears the shop's badge.
class DailyGiftManager : public Behaviour<DailyGiftManager> {
  public:
    // Configuration: 0 the ammunition gift, 1 the rocket gift, 2 the gold gift.
    std::array<Ref<Button>, 3> dailyButtons;
    Ref<Button> rewardedAdButton;
    int rocketsReward = 2;

    void Awake() override;
    void Start() override;

    // giftType is "ammo", "rockets", "gold" or "rewarded gold"; the button pressed goes off.
    void ClaimDailyGift(const std::string& giftType, Button* dailyButton);
    void CheckDailyGiftAvailability();
    void CheckDailyGiftButtonInteractable();
    // Whether today's local calendar date is later than that of lastClaimTime; the time of
    // day plays no part.
    bool IsNewDay(const DateTime& lastClaimTime) const;
    static void EnableButton(Button* button, bool enable);
    void ActivateAdButton();
    void DeactivateAdButton();

  private:
    GameManager* game() const;
};

}  // namespace dg
