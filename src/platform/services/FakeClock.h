#pragma once

#include <cstdint>
#include <memory>

#include "platform/services/Clock.h"

namespace dg {

// Tests: a clock that reads what it was set to and moves only when told.
class FakeClock : public ClockSource {
  public:
    explicit FakeClock(DateTime now = DateTime::FromParts(2024, 3, 9, 10, 0, 0)) : now_(now) {}

    // Installs a new fake as the world's clock and hands it back.
    static std::shared_ptr<FakeClock> InstallIn(World& world,
                                                DateTime now = DateTime::FromParts(2024, 3, 9, 10,
                                                                                   0, 0));

    DateTime Now() const override { return now_; }
    void Set(DateTime now) { now_ = now; }
    void AdvanceSeconds(int64_t seconds) { now_.ticks += seconds * DateTime::TicksPerSecond; }

  private:
    DateTime now_;
};

}  // namespace dg
