#pragma once

#include <memory>
#include <unordered_map>

#include "content/Catalogues.h"
#include "frontend/models/ModelCache.h"
#include "frontend/models/ProceduralAnimation.h"
#include "frontend/render/FrameData.h"

namespace dg {
class Camera;
class World;
}  // namespace dg

namespace dg::render {

// Gathers one frame of the 3D scene from the world's render data: the main camera, the light,
// fog and sky, every drawn model batched by model with its animation, particles, bullet
// tracers, health bars over hurt dinosaurs and the full-screen tint.
class FrameBuilder {
  public:
    explicit FrameBuilder(std::shared_ptr<const Catalogues> catalogues);

    void Build(World& world, int width, int height, FrameData& out);

    ModelCache& models() { return models_; }
    const ProceduralAnimation& animation() const { return animation_; }

  private:
    void Environment(World& world, FrameData& out) const;
    void Models(World& world, FrameData& out);
    // Keeps where this frame's gun has its muzzle, for the tracers.
    void NoteGun(const Mat4& placement, const Camera& camera, const FrameData& out);
    void Particles(World& world, FrameData& out) const;
    void Tracers(World& world, FrameData& out);
    void HealthBars(World& world, FrameData& out) const;

    struct TracerState {
        std::weak_ptr<const void> life;
        Vector3 firstSeen;
        uint64_t lastFrame = 0;
    };

    std::shared_ptr<const Catalogues> catalogues_;
    ModelCache models_;
    ProceduralAnimation animation_;
    uint64_t frames_ = 0;
    // Where this frame's first-person gun has its muzzle, as the scene's camera sees it.
    bool gunSeen_ = false;
    Vector3 gunMuzzle_;
    Vector3 gunForward_;
    float gunLens_ = 1.0f;  // how much smaller the scene's lens shows the gun's world
    std::unordered_map<const void*, TracerState> tracers_;
};

}  // namespace dg::render
