/*
 * Turns an effect's kind, age and seed into quads appended to the frame's sprite lists. EmitEffect
 * picks counts, sizes and colours for the particle helpers, which work out from hashed numbers
 * where each particle is at that moment and pass it to a SpriteSink. Nothing is remembered between
 * calls, so the caller must keep the seed steady while an effect plays or its particles jump. The
 * sink spreads points into quads with the camera axes and position held in the frame, which
 * therefore have to be set before anything is emitted.
 */
#include "frontend/render/Effects.h"

#include <algorithm>
#include <cmath>

namespace dg::render {
namespace {

constexpr float kTwoPi = 6.2831853f;

// A repeatable random number in [0, 1) for particle `i`, with `k` choosing which of its properties
// is drawn. Reusing a `k` for the same particle gives the same number, so properties meant to vary
// independently need different ones.
float Hash(uint32_t seed, uint32_t i, uint32_t k) {
    uint32_t x = seed * 0x9E3779B1u ^ (i * 0x85EBCA77u) ^ (k * 0xC2B2AE3Du);
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    // 24 bits fit a float exactly, so the largest result stays just below 1.
    return static_cast<float>(x & 0xFFFFFFU) / static_cast<float>(0x1000000);
}

// A direction on the unit sphere, lifted towards +y by `lift` (0 uniform, 1 straight up).
Vector3 Direction(uint32_t seed, uint32_t i, float lift) {
    const float a = Hash(seed, i, 1) * kTwoPi;
    // Heights pushed past 1 by the lift are clamped to straight up: with a lift of 0.6 that is
    // each draw above 0.7, about three in ten.
    const float y = std::clamp(Hash(seed, i, 2) * 2.0f - 1.0f + lift, -1.0f, 1.0f);
    const float r = std::sqrt(std::max(0.0f, 1.0f - y * y));
    return {std::cos(a) * r, y, std::sin(a) * r};
}

// Fast at first, then settling: half the time covers 0.75 of the way.
float EaseOut(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return 1.0f - (1.0f - t) * (1.0f - t);
}

// The clamp lets callers pass factors beyond 1, as Fire does to finish a colour change early.
Color Mix(Color a, Color b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}

Color WithAlpha(Color c, float a) {
    return {c.r, c.g, c.b, std::clamp(a, 0.0f, 1.0f)};
}

uint8_t Byte(float v) {
    return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

// Fire: hot yellow to dark red, expanding from `origin` over `life` seconds.
void Fire(SpriteSink& sink, uint32_t seed, int count, float t, float life, Vector3 origin,
          float reach, float size, float lift) {
    for (int i = 0; i < count; ++i) {
        const auto u = static_cast<uint32_t>(i);
        // Births are spread over the first quarter of `life` and each flame lasts 0.6 to 1.0 of
        // it, so the last may go out as late as 1.25 times `life`.
        const float start = Hash(seed, u, 3) * life * 0.25f;
        const float tl = (t - start) / (life * (0.6f + 0.4f * Hash(seed, u, 4)));
        if (tl < 0.0f || tl > 1.0f) {
            continue;
        }
        const Vector3 dir = Direction(seed, u, lift);
        const Vector3 p = origin + dir * (reach * EaseOut(tl) * (0.5f + 0.5f * Hash(seed, u, 5)));
        // Yellow has become orange by tl = 0.625; the squared factor below keeps the dark red for
        // the end.
        const Color hot = Mix(Color{1.0f, 0.95f, 0.6f}, Color{1.0f, 0.45f, 0.1f}, tl * 1.6f);
        const Color c = Mix(hot, Color{0.6f, 0.1f, 0.05f}, tl * tl);
        sink.Glow(p, size * (0.6f + 0.8f * tl), WithAlpha(c, std::pow(1.0f - tl, 1.3f)));
    }
}

void Smoke(SpriteSink& sink, uint32_t seed, int count, float t, float delay, float life,
           Vector3 origin, float reach, float size, Color color) {
    for (int i = 0; i < count; ++i) {
        // Smoke, Sparks and Clods offset their indices by 100, 200 and 300, so that under one seed
        // they don't repeat Fire's directions. This holds while each count stays within 100.
        const auto u = static_cast<uint32_t>(i) + 100u;
        const float start = delay + Hash(seed, u, 3) * life * 0.3f;
        // Each puff lives the full `life`, so the cloud is gone by delay + 1.3 * life: 0.15 + 1.69
        // = 1.84 s for "explosion".
        const float tl = (t - start) / life;
        if (tl < 0.0f || tl > 1.0f) {
            continue;
        }
        const Vector3 dir = Direction(seed, u, 0.6f);
        // On top of the eased spread the puff climbs steadily, so it still rises when the spread
        // has nearly stopped.
        const Vector3 p = origin + dir * (reach * EaseOut(tl)) + Vector3{0.0f, reach * tl, 0.0f};
        // Fades in over the first fifth of its life to avoid popping into view, peaking at 0.8 of
        // the colour's alpha.
        const float alpha = color.a * std::min(1.0f, tl * 5.0f) * (1.0f - tl);
        sink.Shade(p, size * (0.7f + 1.2f * tl), WithAlpha(color, alpha));
    }
}

void Sparks(SpriteSink& sink, uint32_t seed, int count, float t, float life, Vector3 origin,
            float speed, float size, Color color) {
    for (int i = 0; i < count; ++i) {
        const auto u = static_cast<uint32_t>(i) + 200u;
        const float tl = t / (life * (0.5f + 0.5f * Hash(seed, u, 4)));
        if (tl > 1.0f) {
            continue;
        }
        const float s = t;
        const Vector3 v = Direction(seed, u, 0.5f) * (speed * (0.5f + Hash(seed, u, 5)));
        // Closed-form flight under gravity, half of 9.8 times the time squared, so no velocity has
        // to be stored between frames.
        const Vector3 p = origin + v * s + Vector3{0.0f, -4.9f * s * s, 0.0f};
        sink.Glow(p, size, WithAlpha(color, 1.0f - tl));
    }
}

void Clods(SpriteSink& sink, uint32_t seed, int count, float t, float life, Vector3 origin,
           float speed, float size) {
    for (int i = 0; i < count; ++i) {
        const auto u = static_cast<uint32_t>(i) + 300u;
        // All clods share one lifetime, and `life` must be above zero; EmitEffect substitutes 0.5
        // when the duration is not.
        const float tl = t / life;
        if (tl > 1.0f) {
            continue;
        }
        const Vector3 v = Direction(seed, u, 0.8f) * (speed * (0.4f + 0.6f * Hash(seed, u, 5)));
        const Vector3 p = origin + v * t + Vector3{0.0f, -9.8f * t * t, 0.0f};
        const float shade = 0.25f + 0.2f * Hash(seed, u, 6);
        sink.Shade(p, size * (0.6f + 0.8f * Hash(seed, u, 7)),
                   Color{shade * 1.3f, shade, shade * 0.6f, 1.0f - tl * tl});
    }
}

}  // namespace

void SpriteSink::Quad(std::vector<SpriteVertex>& out, Vector3 center, float width, float height,
                      Color c, bool round) {
    // About one step of the 255 an alpha byte can hold: such a quad would not be seen, so it costs
    // no vertices.
    if (c.a <= 0.004f) {
        return;
    }
    const Vector3 r = frame_.cameraRight * (width * 0.5f);
    const Vector3 u = frame_.cameraUp * (height * 0.5f);
    const uint8_t rgba[4] = {Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)};
    const auto vertex = [&](Vector3 p, float s, float t) {
        SpriteVertex v{};
        v.position[0] = p.x;
        v.position[1] = p.y;
        v.position[2] = p.z;
        // A solid rectangle puts all its corners at the middle of the round sprite, so the soft
        // rim never shows.
        v.uv[0] = round ? s : 0.5f;
        v.uv[1] = round ? t : 0.5f;
        std::copy(std::begin(rgba), std::end(rgba), v.color);
        return v;
    };
    const SpriteVertex a = vertex(center - r - u, 0.0f, 0.0f);
    const SpriteVertex b = vertex(center + r - u, 1.0f, 0.0f);
    const SpriteVertex cc = vertex(center + r + u, 1.0f, 1.0f);
    const SpriteVertex d = vertex(center - r + u, 0.0f, 1.0f);
    out.insert(out.end(), {a, b, cc, d});
}

// Writes its vertices itself instead of going through Quad, which would take a value of 0 for full
// transparency and drop the empty bar.
void SpriteSink::HealthBar(Vector3 center, float width, float height, float value, Color fill) {
    const Vector3 r = frame_.cameraRight * (width * SpriteVertex::kBarFrame[0] * 0.5f);
    const Vector3 u = frame_.cameraUp * (height * SpriteVertex::kBarFrame[1] * 0.5f);
    // The alpha byte carries the filled share, not opacity, so the alpha of `fill` is ignored.
    const uint8_t rgba[4] = {Byte(fill.r), Byte(fill.g), Byte(fill.b), Byte(value)};
    const auto vertex = [&](Vector3 p, float s, float t) {
        SpriteVertex v{};
        v.position[0] = p.x;
        v.position[1] = p.y;
        v.position[2] = p.z;
        // Coordinates from 2 to 3 mark the quad as a bar for the sprite shader; the other quads
        // here stay within 0 to 1.
        v.uv[0] = 2.0f + s;
        v.uv[1] = 2.0f + t;
        std::copy(std::begin(rgba), std::end(rgba), v.color);
        return v;
    };
    frame_.shadeSprites.insert(
        frame_.shadeSprites.end(),
        {vertex(center - r - u, 0.0f, 0.0f), vertex(center + r - u, 1.0f, 0.0f),
         vertex(center + r + u, 1.0f, 1.0f), vertex(center - r + u, 0.0f, 1.0f)});
}

void SpriteSink::GroundShadow(Vector3 center, float radiusX, float radiusZ, Vector3 heading,
                              float alpha) {
    // Deep in the fog the shadow would lay the fog colour over ground of the fog colour.
    if (frame_.LostInFog(center, std::max(radiusX, radiusZ))) {
        return;
    }
    // Right of the heading on the ground, in our left-handed frame.
    const Vector3 r = Vector3{heading.z, 0.0f, -heading.x} * radiusX;
    // With y = 0 in `heading`, both axes are level and the quad lies flat at the height of
    // `center`.
    const Vector3 f = heading * radiusZ;
    const uint8_t shade[4] = {0, 0, 0, Byte(alpha)};
    const auto vertex = [&](Vector3 p, float s, float t) {
        SpriteVertex v{};
        v.position[0] = p.x;
        v.position[1] = p.y;
        v.position[2] = p.z;
        v.uv[0] = s;
        v.uv[1] = t;
        std::copy(std::begin(shade), std::end(shade), v.color);
        return v;
    };
    const SpriteVertex a = vertex(center - r - f, 0.0f, 0.0f);
    const SpriteVertex b = vertex(center + r - f, 1.0f, 0.0f);
    const SpriteVertex c = vertex(center + r + f, 1.0f, 1.0f);
    const SpriteVertex d = vertex(center - r + f, 0.0f, 1.0f);
    frame_.shadeSprites.insert(frame_.shadeSprites.end(), {a, b, c, d});
}

void SpriteSink::Streak(Vector3 tail, Vector3 head, float tailWidth, float headWidth, Color color) {
    const Vector3 along = head - tail;
    const Vector3 toCamera = frame_.cameraPosition - (tail + head) * 0.5f;
    // Square to both the streak and the line of sight, which turns the broad side to the camera.
    Vector3 side = Vector3::Cross(along, toCamera).normalized();
    // A streak without length, or one pointing straight at the eye, yields no sideways direction,
    // so the camera's right stands in.
    if (side.sqrMagnitude() == 0.0f) {
        side = frame_.cameraRight;
    }
    const Vector3 tailSide = side * (tailWidth * 0.5f);
    const Vector3 headSide = side * (headWidth * 0.5f);
    const uint8_t rgba[4] = {Byte(color.r), Byte(color.g), Byte(color.b), Byte(color.a)};
    const auto vertex = [&](Vector3 p, float t) {
        SpriteVertex v{};
        v.position[0] = p.x;
        v.position[1] = p.y;
        v.position[2] = p.z;
        v.uv[0] = 0.5f;  // soft across the streak only
        v.uv[1] = t;
        std::copy(std::begin(rgba), std::end(rgba), v.color);
        return v;
    };
    const SpriteVertex a = vertex(tail - tailSide, 0.0f);
    const SpriteVertex b = vertex(tail + tailSide, 1.0f);
    const SpriteVertex c = vertex(head + headSide, 1.0f);
    const SpriteVertex d = vertex(head - headSide, 0.0f);
    // Goes straight to the scene's glow list: neither the fog test in Glow nor `overGun` applies
    // to streaks.
    frame_.glowSprites.insert(frame_.glowSprites.end(), {a, b, c, d});
}

void EmitEffect(std::string_view kind, float time, float duration, Vector3 origin, float scale,
                uint32_t seed, SpriteSink& sink) {
    // A zero or negative scale still gives a small effect.
    const float s = std::max(scale, 0.05f);
    if (kind == "explosion") {
        const Vector3 at = origin + Vector3{0.0f, 0.8f, 0.0f} * s;
        Fire(sink, seed, 18, time, 0.7f, at, 1.4f * s, 0.7f * s, 0.3f);
        Smoke(sink, seed, 12, time, 0.15f, 1.3f, at, 1.2f * s, 0.9f * s,
              Color{0.25f, 0.22f, 0.2f, 0.55f});
        Sparks(sink, seed, 10, time, 0.9f, at, 4.0f * s, 0.12f * s, Color{1.0f, 0.7f, 0.3f});
    } else if (kind == "barrel_explosion") {
        const Vector3 at = origin + Vector3{0.0f, 0.6f, 0.0f} * s;
        Fire(sink, seed, 24, time, 0.6f, at, 2.0f * s, 1.0f * s, 0.4f);
        Sparks(sink, seed, 20, time, 0.9f, at, 7.0f * s, 0.14f * s, Color{1.0f, 0.85f, 0.3f});
        Smoke(sink, seed, 10, time, 0.2f, 0.8f, at, 1.5f * s, 1.2f * s,
              Color{0.2f, 0.18f, 0.16f, 0.6f});
    } else if (kind == "rocket_explosion") {
        // At scale 1 the fireball reaches ten units: the blast radius the visual is scaled to.
        const float reach = 10.0f * s;
        // Centres travel up to 7 units at scale 1 and a flame grows to 4.5 * 1.4 = 6.3 wide, so
        // its edge gets to about 7 + 3.15, just over ten.
        Fire(sink, seed, 34, time, 0.8f, origin, reach * 0.7f, reach * 0.45f, 0.2f);
        Sparks(sink, seed, 24, time, 1.0f, origin, reach * 1.4f, 0.05f * reach + 0.1f,
               Color{1.0f, 0.8f, 0.35f});
        Smoke(sink, seed, 16, time, 0.25f, 1.25f, origin, reach * 0.6f, reach * 0.45f,
              Color{0.22f, 0.2f, 0.18f, 0.6f});
        // The shock ring along the ground.
        const float ring = EaseOut(time / 0.5f);
        // The ring lasts half a second, thinning as it widens: at 0.25 s it is at 0.75 of the
        // reach with an alpha of 0.25.
        if (time < 0.5f) {
            for (int i = 0; i < 24; ++i) {
                const float a = kTwoPi * static_cast<float>(i) / 24.0f;
                const Vector3 p =
                    origin + Vector3{std::cos(a), -0.4f, std::sin(a)} * (reach * ring);
                sink.Glow(p, reach * 0.12f, Color{1.0f, 0.85f, 0.5f, 1.0f - ring});
            }
        }
    } else if (kind == "dirt") {
        Clods(sink, seed, 8, time, duration > 0.0f ? duration : 0.5f, origin, 3.5f, 0.16f * s);
        Smoke(sink, seed, 4, time, 0.0f, 0.5f, origin, 0.4f * s, 0.45f * s,
              Color{0.55f, 0.45f, 0.32f, 0.5f});
    } else if (kind.find("muzzle") != std::string_view::npos) {
        // No direction is passed in here, so the flash points along world forward.
        // FrameBuilder::Particles handles muzzle kinds beforehand, with a real direction.
        EmitMuzzleFlash(time, origin, Vector3::forward(), s, sink);
    } else {
        // Any kind not matched above, an empty one included, shows as pale yellow sparks.
        Sparks(sink, seed, 14, time, duration > 0.0f ? duration : 1.0f, origin, 2.0f * s, 0.12f * s,
               Color{1.0f, 0.95f, 0.6f});
    }
}

void EmitSparkle(float time, Vector3 origin, uint32_t seed, SpriteSink& sink) {
    for (int i = 0; i < 12; ++i) {
        const auto u = static_cast<uint32_t>(i);
        // The glints circle at 3 radians a second while rising, each from its own starting angle.
        const float a = Hash(seed, u, 1) * kTwoPi + time * 3.0f;
        const float r = 0.4f + 0.5f * Hash(seed, u, 2);
        const float y = Hash(seed, u, 3) * 1.2f + time * 1.5f;
        const float twinkle = 0.5f + 0.5f * std::sin(time * 20.0f + Hash(seed, u, 4) * kTwoPi);
        // Full for the first 0.3 s and gone at 1.3 s, shortly after
        // ProceduralAnimation::kCollectSeconds.
        const float fade = std::clamp(1.3f - time, 0.0f, 1.0f);
        sink.Glow(origin + Vector3{std::cos(a) * r, y, std::sin(a) * r}, 0.18f + 0.12f * twinkle,
                  Color{1.0f, 0.95f, 0.55f, fade * twinkle});
    }
}

void EmitRocketExhaust(float clock, Vector3 tail, Vector3 forward, uint32_t seed,
                       SpriteSink& sink) {
    // Swings between 0.5 and 1; the hashed phase keeps several rockets from flickering in step.
    const float flicker = 0.75f + 0.25f * std::sin(clock * 47.0f + Hash(seed, 0, 9) * kTwoPi);
    sink.Glow(tail, 0.35f * flicker, Color{1.0f, 0.8f, 0.4f, 1.0f});
    sink.Glow(tail - forward * 0.25f, 0.25f * flicker, Color{1.0f, 0.45f, 0.15f, 0.8f});
    // The puffs are placed relative to the tail, so the trail moves with the rocket. They drift
    // wider, grow and fade with distance: the sixth sits 3.6 units back, 0.97 wide, and dividing
    // by 7 leaves it an alpha of about 0.06.
    for (int i = 1; i <= 6; ++i) {
        const float k = static_cast<float>(i);
        const Vector3 drift{Hash(seed, static_cast<uint32_t>(i), 1) - 0.5f,
                            Hash(seed, static_cast<uint32_t>(i), 2) * 0.5f,
                            Hash(seed, static_cast<uint32_t>(i), 3) - 0.5f};
        sink.Shade(tail - forward * (0.6f * k) + drift * (0.1f * k), 0.25f + 0.12f * k,
                   Color{0.75f, 0.75f, 0.72f, 0.45f * (1.0f - k / 7.0f)});
    }
}

void EmitMuzzleFlash(float clock, Vector3 muzzle, Vector3 forward, float scale, SpriteSink& sink) {
    const float flicker = 0.6f + 0.4f * std::fabs(std::sin(clock * 53.0f));
    // Flicker changes the glow sizes only; the offsets below use the plain scale, so the flash
    // does not jitter along the barrel.
    const float s = scale * flicker;
    sink.Glow(muzzle, 0.16f * s, Color{1.0f, 0.9f, 0.55f, 0.95f});
    sink.Glow(muzzle + forward * (0.07f * scale), 0.11f * s, Color{1.0f, 0.65f, 0.25f, 0.85f});
    sink.Glow(muzzle + forward * (0.15f * scale), 0.06f * s, Color{1.0f, 0.5f, 0.15f, 0.6f});
}

}  // namespace dg::render
