#pragma once

#include <memory>
#include <string>
#include <string_view>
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

    // What drawing a model takes beyond its name, found once per name: a crowd has a few
    // kinds and thousands of figures, so the figures' names are compared, not hashed.
    struct ModelInfo {
        static constexpr int kUnresolved = -2;
        int id = ModelCache::kNone;
        int far = kUnresolved;  // looked up the first time it is needed
        Vector3 localCenter;    // the middle of its bounds
        float radius = 0.0f;    // half their diagonal
        bool gun = false;
        bool rocket = false;
        bool dinosaur = false;
        bool castsShadow = false;
        std::string_view impliedController;
    };
    ModelInfo& Info(const std::string& name);
    int FarId(ModelInfo& info, std::string_view name);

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
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::unordered_map<std::string, ModelInfo, NameHash, std::equal_to<>> infos_;
    const std::string* lastName_ = nullptr;  // the last name asked for, and its answer
    ModelInfo* lastInfo_ = nullptr;
};

}  // namespace dg::render
