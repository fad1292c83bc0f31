#pragma once

#include <cstdint>
#include <string>

#include "platform/engine/World.h"
#include "platform/math/Color.h"

namespace dg {

// The world's scene-wide render settings: distance fog, sky and ambient light.
// Reached through world.Subsystem<RenderEnvironment>().
class RenderEnvironment : public WorldSubsystem {
  public:
    explicit RenderEnvironment(World& /*world*/) {}

    // Linear distance fog: none before fogStartDistance, full at fogEndDistance.
    bool fog = false;
    Color fogColor{0.5f, 0.5f, 0.5f, 1.0f};
    float fogStartDistance = 0.0f;
    float fogEndDistance = 300.0f;

    // Recipe name of the procedural sky; empty leaves the camera's background colour.
    std::string skybox;
    Color ambientLight{0.21f, 0.23f, 0.26f, 1.0f};

    // Asks the frontend to derive the ambient lighting from the sky again, as it does once at
    // start; counting the requests lets it notice one between two frames.
    void UpdateEnvironment() { ++environmentRevision_; }
    uint64_t environmentRevision() const { return environmentRevision_; }

  private:
    uint64_t environmentRevision_ = 0;
};

}  // namespace dg
