#pragma once

#include <memory>
#include <utility>

#include "platform/engine/World.h"
#include "platform/services/DateTime.h"

namespace dg {

// Where the local date and time come from: the device's clock, or a test's.
class ClockSource {
  public:
    virtual ~ClockSource() = default;
    virtual DateTime Now() const = 0;
};

// The device's wall clock in its current local offset from UTC.
class SystemClockSource : public ClockSource {
  public:
    DateTime Now() const override;
};

// One per world: the local date and time the game goes by (daily gifts, reminders). Reads
// the device's clock until another source is installed.
class Clock : public WorldSubsystem {
  public:
    explicit Clock(World& /*world*/) {}

    static Clock& Of(World& world) { return world.Subsystem<Clock>(); }

    DateTime Now() const { return source_->Now(); }
    void SetSource(std::shared_ptr<ClockSource> source) { source_ = std::move(source); }

  private:
    std::shared_ptr<ClockSource> source_ = std::make_shared<SystemClockSource>();
};

}  // namespace dg
