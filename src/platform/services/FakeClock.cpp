/*
 * Puts a shared, settable clock behind a world's Clock, so the caller can move that world's time
 * afterwards.
 */
#include "platform/services/FakeClock.h"

namespace dg {

std::shared_ptr<FakeClock> FakeClock::InstallIn(World& world, DateTime now) {
    auto fake = std::make_shared<FakeClock>(now);
    Clock::Of(world).SetSource(fake);
    return fake;
}

}  // namespace dg
