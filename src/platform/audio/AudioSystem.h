#pragma once

#include <cstdint>
#include <memory>
#include <utility>

#include "platform/audio/AudioBackend.h"
#include "platform/engine/World.h"

namespace dg {

// The world's audio output: which backend hears the sources. Silent until a frontend (or a
// test) installs one; install it before the scene starts, as the new backend is not told
// about sounds already playing.
class AudioSystem : public WorldSubsystem {
  public:
    explicit AudioSystem(World& /*world*/) : backend_(std::make_unique<NullAudioBackend>()) {}

    template <class B, class... A>
    B& UseBackend(A&&... args) {
        auto owned = std::make_unique<B>(std::forward<A>(args)...);
        B& ref = *owned;
        backend_ = std::move(owned);
        return ref;
    }
    AudioBackend& backend() const { return *backend_; }

    uint64_t NewSourceId() { return nextSourceId_++; }

  private:
    std::unique_ptr<AudioBackend> backend_;
    uint64_t nextSourceId_ = 1;
};

}  // namespace dg
