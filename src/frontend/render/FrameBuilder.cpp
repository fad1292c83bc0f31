#include "frontend/render/FrameBuilder.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "content/assembly/LevelAssembly.h"
#include "frontend/models/ModelLibrary.h"
#include "frontend/render/Effects.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Registry.h"
#include "platform/engine/World.h"
#include "platform/render/Animator.h"
#include "platform/render/Camera.h"
#include "platform/render/FullScreenPass.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderEnvironment.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"

namespace dg::render {
namespace {

Color Mix(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}

Color Scaled(Color c, float s) {
    return {c.r * s, c.g * s, c.b * s, c.a};
}

// The first-person gun: where it sits in the camera's frame, its muzzle in its own, and the
// fixed lens it is seen through.
constexpr Vector3 kGunInView{0.22f, -0.23f, 0.32f};
constexpr float kGunScaleInView = 0.5f;
constexpr Vector3 kGunMuzzle{0.0f, 0.0f, 0.95f};
constexpr float kGunYawInView = -3.0f;
constexpr float kViewModelFov = 55.0f;
constexpr float kMuzzleBlendDistance = 8.0f;
// Below this many pixels of height (about) a model is drawn from its far version.
constexpr float kFarPixels = 150.0f;
// Below this many a dinosaur is drawn as a picture of its far version on a card: a crowd on
// the horizon is then two triangles a figure.
constexpr float kCardPixels = 100.0f;

// Walks a registry's components in order, asking the memory for the ones a few places ahead
// (and then their objects) while this one is worked on: a crowd's components lie all over the
// heap, and waiting for each in turn was most of the time spent gathering them.
template <class T, class F>
void ForEachAhead(const std::vector<T*>& items, F&& each) {
    constexpr size_t kAhead = 8;
    const size_t n = items.size();
    for (size_t i = 0; i < n; ++i) {
        if (i + 2 * kAhead < n) {
            __builtin_prefetch(items[i + 2 * kAhead]);
        }
        if (i + kAhead < n) {
            const auto* object = reinterpret_cast<const char*>(&items[i + kAhead]->gameObject());
            for (size_t line = 0; line < sizeof(GameObject); line += 64) {
                __builtin_prefetch(object + line);
            }
        }
        each(items[i]);
    }
}

uint32_t SeedOf(const void* p) {
    return static_cast<uint32_t>(std::hash<const void*>{}(p));
}

std::string_view ImpliedController(std::string_view model) {
    if (model.starts_with("dinosaur/")) {
        return "dinosaur";
    }
    if (model.starts_with("pickup/")) {
        return "pickup";
    }
    if (model == "barrel" || model == models::kGun) {
        return model;
    }
    return {};
}

// The view volume's side planes in world space, for skipping what the camera cannot see.
struct Frustum {
    Vector3 eye;
    Vector3 forward;
    Vector3 right;
    Vector3 up;
    float tanX = 1.0f;
    float tanY = 1.0f;
    float farPlane = 1000.0f;
    // The slanted side planes' normals' lengths, sqrt(1 + tan^2).
    float sx = std::sqrt(2.0f);
    float sy = std::sqrt(2.0f);

    bool Sees(Vector3 center, float radius) const {
        const Vector3 d = center - eye;
        const float z = Vector3::Dot(d, forward);
        if (z < -radius || z - radius > farPlane) {
            return false;
        }
        // Distances to the slanted side planes, scaled by their normals' length.
        const float x = std::fabs(Vector3::Dot(d, right));
        const float y = std::fabs(Vector3::Dot(d, up));
        return (x - z * tanX) / sx <= radius && (y - z * tanY) / sy <= radius;
    }
};

}  // namespace

FrameBuilder::FrameBuilder(std::shared_ptr<const Catalogues> catalogues)
    : catalogues_(catalogues ? std::move(catalogues) : std::make_shared<const Catalogues>()),
      models_(catalogues_) {}

void FrameBuilder::Build(World& world, int width, int height, FrameData& out) {
    out.Clear();
    gunSeen_ = false;
    out.width = std::max(1, width);
    out.height = std::max(1, height);
    ++frames_;
    animation_.BeginFrame(world.time.deltaTime);

    Environment(world, out);
    if (const auto* passes = world.FindSubsystem<Registry<FullScreenPass>>()) {
        for (const FullScreenPass* pass : passes->items()) {
            if (pass->isDrawn()) {
                out.tint = true;
                out.tintColor = pass->color;
                out.tintColor.a *= std::clamp(pass->opacity, 0.0f, 1.0f);
            }
        }
    }
    if (!out.hasCamera) {
        return;
    }
    Models(world, out);
    Particles(world, out);
    Tracers(world, out);
    HealthBars(world, out);
    if (frames_ % 60 == 0) {
        animation_.Prune();
    }
}

void FrameBuilder::Environment(World& world, FrameData& out) const {
    const Camera* camera = Camera::Main(world);
    const RenderEnvironment* env = world.FindSubsystem<RenderEnvironment>();
    const RenderEnvironment defaults(world);
    const RenderEnvironment& e = env ? *env : defaults;

    out.clearColor = camera ? camera->backgroundColor : Color{0.1f, 0.1f, 0.12f, 1.0f};
    out.ambient = e.ambientLight;
    out.fog = e.fog;
    out.fogColor = e.fogColor;
    out.fogStart = e.fogStartDistance;
    out.fogEnd = std::max(e.fogEndDistance, e.fogStartDistance + 0.01f);
    out.lightDirection = Vector3{0.3f, -0.8f, 0.5f}.normalized();
    if (const SkyRecipe* sky = e.skybox.empty() ? nullptr : catalogues_->skies.Find(e.skybox)) {
        out.hasSky = true;
        out.skyTop = sky->topColor;
        out.skyHorizon = sky->horizonColor;
        out.fogColor = sky->fogColor;
        out.clearColor = sky->horizonColor;
        // The ambient light is what the sky throws down: mostly its horizon, some of its top.
        out.ambient = Scaled(Mix(sky->horizonColor, sky->topColor, 0.35f), 0.55f);
        if (sky->sunDirection.sqrMagnitude() > 0.0f) {
            out.lightDirection = sky->sunDirection.normalized();
        }
    }
    out.lightColor = Color{1.0f, 0.97f, 0.92f};
    if (const auto* lights = world.FindSubsystem<Registry<Light>>()) {
        for (const Light* light : lights->items()) {
            if (light->type == LightType::Directional && light->isActiveAndEnabled()) {
                out.lightDirection = light->transform().forward();
                out.lightColor = Scaled(light->color, light->intensity);
                break;
            }
        }
    }

    if (!camera) {
        return;
    }
    const Transform& t = camera->transform();
    const Vector3 eye = t.position();
    const Quaternion rotation = t.rotation();
    const float aspect = static_cast<float>(out.width) / static_cast<float>(out.height);
    out.hasCamera = true;
    out.cameraPosition = eye;
    out.cameraRight = rotation * Vector3::right();
    out.cameraUp = rotation * Vector3::up();
    out.view = Mat4::View(eye, rotation);
    out.fieldOfView = std::clamp(camera->fieldOfView, 1.0f, 179.0f);
    out.projection =
        Mat4::Perspective(out.fieldOfView, aspect, std::max(camera->nearClipPlane, 0.01f),
                          std::max(camera->farClipPlane, camera->nearClipPlane + 1.0f));
    out.viewProjection = out.projection * out.view;
    out.viewModelViewProjection = Mat4::Perspective(kViewModelFov, aspect, 0.03f, 20.0f) * out.view;
}

namespace {

Frustum ViewFrustum(const Camera& camera, const FrameData& out) {
    Frustum frustum;
    frustum.eye = out.cameraPosition;
    frustum.right = out.cameraRight;
    frustum.up = out.cameraUp;
    frustum.forward = Vector3::Cross(out.cameraRight, out.cameraUp);
    frustum.tanY = std::tan(camera.fieldOfView * 0.5f * 3.14159265f / 180.0f);
    frustum.tanX = frustum.tanY * static_cast<float>(out.width) / static_cast<float>(out.height);
    frustum.farPlane = camera.farClipPlane;
    frustum.sx = std::sqrt(1.0f + frustum.tanX * frustum.tanX);
    frustum.sy = std::sqrt(1.0f + frustum.tanY * frustum.tanY);
    // Left-handed: right × up is forward.
    if (Vector3::Dot(frustum.forward, camera.transform().forward()) < 0.0f) {
        frustum.forward = -frustum.forward;
    }
    return frustum;
}

// The world values of a transform, read once: an object at the root has its own, and one a
// level below (a dinosaur's health bar) is worked out as Transform does, step for step.
Transform::WorldPose PoseOf(const Transform& t) {
    const Transform* parent = t.parent();
    if (!parent) {
        return {t.localPosition, t.localRotation, t.localScale};
    }
    if (parent->parent()) {
        return t.worldPose();
    }
    const Transform::WorldPose up{parent->localPosition, parent->localRotation, parent->localScale};
    return {up.position + up.rotation * Vector3::Scale(up.scale, t.localPosition),
            up.rotation * t.localRotation, Vector3::Scale(up.scale, t.localScale)};
}

// The first-person gun is held in the camera's frame: it turns with the view and never drifts.
Mat4 GunPlacement(const Camera& camera, const FrameData& out) {
    return Mat4::TRS(out.cameraPosition, camera.transform().rotation(), Vector3::one()) *
           Mat4::TRS(kGunInView, Quaternion::Euler(0.0f, kGunYawInView, 0.0f),
                     Vector3::one() * kGunScaleInView);
}

// Where a model is drawn: its world pose with the animation's own adjustment inside it. Under
// an even scale, or with no turn, the two make one placement of their own, without a product
// of two matrices.
Mat4 Placement(const Transform::WorldPose& w, const Pose& pose) {
    const bool turned = !(pose.turn == Quaternion::identity());
    const bool even = w.scale.x == w.scale.y && w.scale.y == w.scale.z;
    if (turned && !even) {
        return Mat4::TRS(w.position, w.rotation, w.scale) * pose.local();
    }
    return Mat4::TRS(w.position + w.rotation * Vector3::Scale(w.scale, pose.offset),
                     turned ? w.rotation * pose.turn : w.rotation,
                     Vector3::Scale(w.scale, pose.scale));
}

bool CastsShadow(std::string_view model) {
    return model.starts_with(assembly::kDinosaurModelPrefix) || model == "barrel" ||
           model == "turret";
}

// Grounds the figure: a soft shadow on the ground under it, fainter as it rises.
void AddGroundShadow(const Transform::WorldPose& pose, FrameData& out) {
    const Vector3 s = pose.scale;
    const Vector3 at = pose.position;
    const float size = std::max(std::fabs(s.x), std::fabs(s.z));
    const float height = std::max(0.0f, at.y);
    // The way it faces, flat on the ground (as its yaw alone would turn it).
    const Vector3 forward = pose.rotation * Vector3::forward();
    Vector3 heading{forward.x, 0.0f, forward.z};
    const float flat = heading.magnitude();
    heading = flat > 1e-6f ? heading / flat : Vector3::forward();
    SpriteSink sink(out);
    sink.GroundShadow({at.x, 0.04f, at.z}, 0.7f * size, 1.2f * size, heading,
                      0.35f / (1.0f + 0.3f * height));
}

Instance MakeInstance(const Mat4& placement, const MeshRenderer& renderer, const Pose& pose) {
    Instance instance{};
    std::copy(placement.m.begin(), placement.m.end(), instance.model);
    const Material* material = renderer.drawnMaterial();
    const Color tint = material ? material->color : Color::white();
    instance.tint[0] = tint.r;
    instance.tint[1] = tint.g;
    instance.tint[2] = tint.b;
    instance.tint[3] = tint.a;
    instance.anim[0] = pose.walkPhase;
    instance.anim[1] = pose.walkAmount;
    instance.anim[2] = pose.spin;
    return instance;
}

}  // namespace

// The muzzle as the scene's lens would show it on the same pixel.
void FrameBuilder::NoteGun(const Mat4& placement, const Camera& camera, const FrameData& out) {
    const Vector3 local = out.view.MultiplyPoint(placement.MultiplyPoint(kGunMuzzle));
    const float k = std::tan(out.fieldOfView * 0.5f * 3.14159265f / 180.0f) /
                    std::tan(kViewModelFov * 0.5f * 3.14159265f / 180.0f);
    const Quaternion r = camera.transform().rotation();
    gunSeen_ = true;
    gunLens_ = k;
    gunMuzzle_ = out.cameraPosition + r * Vector3{local.x * k, local.y * k, local.z};
    gunForward_ = r * Vector3::forward();
}

FrameBuilder::ModelInfo& FrameBuilder::Info(const std::string& name) {
    if (lastInfo_ && *lastName_ == name) {
        return *lastInfo_;
    }
    auto it = infos_.find(name);
    if (it == infos_.end()) {
        ModelInfo info;
        info.id = models_.Find(name);
        if (info.id != ModelCache::kNone) {
            const MeshData& mesh = models_.mesh(info.id);
            info.localCenter = (mesh.boundsMin + mesh.boundsMax) * 0.5f;
            info.radius = (mesh.boundsMax - mesh.boundsMin).magnitude() * 0.5f;
        }
        info.gun = name == models::kGun;
        info.rocket = name == models::kRocket;
        info.dinosaur = name.starts_with(assembly::kDinosaurModelPrefix);
        info.castsShadow = CastsShadow(name);
        info.impliedController = ImpliedController(name);
        it = infos_.emplace(name, info).first;
    }
    lastName_ = &it->first;
    lastInfo_ = &it->second;
    return it->second;
}

int FrameBuilder::FarId(ModelInfo& info, std::string_view name) {
    if (info.far == ModelInfo::kUnresolved) {
        info.far = models_.FindFar(name);
    }
    return info.far;
}

void FrameBuilder::Models(World& world, FrameData& out) {
    const auto* renderers = world.FindSubsystem<Registry<MeshRenderer>>();
    if (!renderers) {
        return;
    }
    const Camera* camera = Camera::Main(world);
    const Frustum frustum = ViewFrustum(*camera, out);

    ForEachAhead(renderers->items(), [&](MeshRenderer* renderer) {
        if (!renderer->isActiveAndEnabled() || renderer->model.empty()) {
            return;
        }
        const GameObject& object = renderer->gameObject();
        if (object.CompareTag("Bullet") ||
            (object.parent() && object.parent()->CompareTag("Bullet"))) {
            return;  // drawn as a tracer
        }
        ModelInfo& info = Info(renderer->model);
        if (info.id == ModelCache::kNone) {
            return;
        }
        const Transform::WorldPose at = PoseOf(object.transform);
        const bool gun = info.gun;
        Pose pose;
        if (Animator* animator = renderer->GetComponent<Animator>()) {
            const std::string_view controller = animator->controller.empty()
                                                    ? info.impliedController
                                                    : std::string_view(animator->controller);
            pose = animator->isActiveAndEnabled()
                       ? animation_.Evaluate(object, *animator, controller)
                       : Pose{};
        }
        if (!pose.visible) {
            return;
        }
        const Mat4 placement =
            gun ? GunPlacement(*camera, out) * pose.local() : Placement(at, pose);
        const Vector3 center = placement.MultiplyPoint(info.localCenter);
        const Vector3 s = at.scale;
        const float radius =
            info.radius * std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z), 1.0f});
        if (pose.sparkle) {
            SpriteSink sink(out);
            EmitSparkle(pose.sparkleTime, center, SeedOf(&object), sink);
        }
        if (info.rocket) {
            SpriteSink sink(out);
            EmitRocketExhaust(world.time.time, placement.MultiplyPoint({0.0f, 0.0f, -0.32f}),
                              placement.MultiplyVector(Vector3::forward()).normalized(),
                              SeedOf(&object), sink);
        }
        if (!gun && !frustum.Sees(center, radius)) {
            return;
        }
        // A figure a few pixels tall is drawn from its coarser version.
        const float distance = std::max(0.01f, Vector3::Distance(center, out.cameraPosition));
        const float pixels = radius / (distance * frustum.tanY) * static_cast<float>(out.height);
        const int drawn = !gun && pixels < kFarPixels ? FarId(info, renderer->model) : info.id;
        if (info.castsShadow) {
            AddGroundShadow(at, out);
        }
        const bool card = !gun && pixels < kCardPixels && info.dinosaur;
        auto& batches = gun ? out.viewBatches : (card ? out.cardBatches : out.batches);
        if (batches.size() <= static_cast<size_t>(drawn)) {
            batches.resize(static_cast<size_t>(drawn) + 1);
        }
        if (gun) {
            NoteGun(placement, *camera, out);
        }
        batches[static_cast<size_t>(drawn)].push_back(MakeInstance(placement, *renderer, pose));
        ++out.instanceCount;
    });
}

void FrameBuilder::Particles(World& world, FrameData& out) const {
    const auto* systems = world.FindSubsystem<Registry<ParticleSystem>>();
    if (!systems) {
        return;
    }
    SpriteSink sink(out);
    for (const ParticleSystem* ps : systems->items()) {
        if (!ps->isPlaying() || !ps->isActiveAndEnabled()) {
            continue;
        }
        const Transform& t = ps->transform();
        const std::string_view kind = ps->effect;
        if (kind.find("muzzle") != std::string_view::npos) {
            if (gunSeen_) {
                SpriteSink overGun(out, true);
                EmitMuzzleFlash(world.time.time, gunMuzzle_, gunForward_, gunLens_, overGun);
            } else {
                EmitMuzzleFlash(world.time.time, t.position(), t.forward(), t.lossyScale().x, sink);
            }
            continue;
        }
        EmitEffect(kind, ps->time(), ps->duration, t.position(), t.lossyScale().x, SeedOf(ps),
                   sink);
    }
}

void FrameBuilder::Tracers(World& world, FrameData& out) {
    SpriteSink sink(out);
    for (const GameObject* bullet : world.FindGameObjectsWithTag("Bullet")) {
        const Transform& t = bullet->transform;
        const Vector3 head = t.position();
        TracerState& state = tracers_[bullet];
        // A round seen for the first time (or again, after its pool lent it out anew) starts
        // its streak where it is, so no streak reaches back behind the muzzle.
        if (state.life.expired() || state.lastFrame + 1 < frames_) {
            state.life = bullet->LifeToken();
            state.firstSeen = head;
        }
        state.lastFrame = frames_;
        Vector3 dir = t.up();
        if (dir.sqrMagnitude() == 0.0f) {
            dir = Vector3::forward();
        }
        // Every tenth round is a tracer proper: longer and redder.
        const bool tracer = bullet->name.find("Tracer") != std::string::npos;
        const float travelled = Vector3::Distance(head, state.firstSeen);
        const float length = std::min(tracer ? 4.0f : 2.5f, travelled);
        if (length <= 0.05f) {
            continue;
        }
        Vector3 tail = head - dir * length;
        // Rounds leave from the rig's fire point; over their first metres the streak is drawn
        // out of the gun's muzzle instead, where the player sees the shot begin.
        if (gunSeen_ && travelled < kMuzzleBlendDistance) {
            tail += (gunMuzzle_ - state.firstSeen) * (1.0f - travelled / kMuzzleBlendDistance);
        }
        const Color color =
            tracer ? Color{1.0f, 0.45f, 0.2f, 1.0f} : Color{1.0f, 0.9f, 0.55f, 0.9f};
        // Thin near the eye, where a fixed width would smear over the view.
        const auto widthAt = [&](Vector3 p) {
            const float w = tracer ? 0.09f : 0.06f;
            return w * std::clamp(Vector3::Distance(p, out.cameraPosition) / 12.0f, 0.05f, 1.0f);
        };
        sink.Streak(tail, head, widthAt(tail), widthAt(head), color);
    }
    if (frames_ % 60 == 0) {
        std::erase_if(tracers_, [this](const auto& entry) {
            return entry.second.life.expired() || entry.second.lastFrame + 2 < frames_;
        });
    }
}

void FrameBuilder::HealthBars(World& world, FrameData& out) const {
    const auto* canvases = world.FindSubsystem<Registry<Canvas>>();
    if (!canvases) {
        return;
    }
    const Frustum frustum = ViewFrustum(*Camera::Main(world), out);
    SpriteSink sink(out);
    ForEachAhead(canvases->items(), [&](const Canvas* canvas) {
        if (canvas->renderMode != RenderMode::WorldSpace || !canvas->isActiveAndEnabled()) {
            return;
        }
        const Slider* slider = canvas->GetComponent<Slider>();
        const RectTransform* rect = canvas->GetComponent<RectTransform>();
        if (!slider || !rect) {
            return;
        }
        const Transform::WorldPose at = PoseOf(canvas->transform());
        const Vector3 s = at.scale;
        const float width = rect->sizeDelta.x * std::fabs(s.x);
        const float height = rect->sizeDelta.y * std::fabs(s.y);
        const Vector3 center = at.position;
        // The frame's half diagonal at most.
        if (!frustum.Sees(center, std::max(width * SpriteVertex::kBarFrame[0],
                                           height * SpriteVertex::kBarFrame[1]) *
                                      0.75f)) {
            return;  // over a dinosaur out of view
        }
        const float value = std::clamp(slider->normalizedValue(), 0.0f, 1.0f);
        const Color fill =
            value > 0.5f
                ? Mix(Color{0.95f, 0.85f, 0.1f}, Color{0.2f, 0.85f, 0.2f}, (value - 0.5f) * 2.0f)
                : Mix(Color{0.9f, 0.15f, 0.1f}, Color{0.95f, 0.85f, 0.1f}, value * 2.0f);
        sink.HealthBar(center, width, height, value, fill);
    });
}

}  // namespace dg::render
