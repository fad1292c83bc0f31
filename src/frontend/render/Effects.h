#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "frontend/render/FrameData.h"

namespace dg::render {

// Writes camera-facing quads into the frame's two sprite lists.
class SpriteSink {
  public:
    // `overGun` sends the glow to the list drawn over the first-person gun.
    explicit SpriteSink(FrameData& frame, bool overGun = false)
        : frame_(frame), overGun_(overGun) {}

    void Glow(Vector3 center, float size, Color color) {
        // Added light that the fog has swallowed whole adds nothing.
        if (frame_.LostInFog(center, size * 0.71f)) {
            return;
        }
        Quad(overGun_ ? frame_.viewGlowSprites : frame_.glowSprites, center, size, size, color,
             true);
    }
    void Shade(Vector3 center, float size, Color color) {
        Quad(frame_.shadeSprites, center, size, size, color, true);
    }
    // A soft round shadow lying flat on the ground under something standing there.
    // `heading` is the figure's forward direction on the ground (unit length, y = 0).
    void GroundShadow(Vector3 center, float radiusX, float radiusZ, Vector3 heading, float alpha);
    // A solid screen-aligned rectangle, `width` along the camera's right.
    void SolidRect(Vector3 center, float width, float height, Color color) {
        Quad(frame_.shadeSprites, center, width, height, color, false);
    }
    // A health bar `width` x `height` filled from the left to `value` (0..1) in `fill`, in a
    // dark frame a little larger (SpriteVertex::kBarFrame): one quad, which the sprite shader
    // parts into frame and fill.
    void HealthBar(Vector3 center, float width, float height, float value, Color fill);
    // A streak from `tail` to `head` that always shows its broad side to the camera, each end
    // as wide as given.
    void Streak(Vector3 tail, Vector3 head, float tailWidth, float headWidth, Color color);

  private:
    void Quad(std::vector<SpriteVertex>& out, Vector3 center, float width, float height, Color c,
              bool round);

    FrameData& frame_;
    bool overGun_;
};

// The particle effects by kind, drawn from how far the effect has played; nothing is
// simulated, so a paused game shows a frozen effect and a replay starts clean. `scale` is
// the effect object's size (the rocket blast grows with its radius).
void EmitEffect(std::string_view kind, float time, float duration, Vector3 origin, float scale,
                uint32_t seed, SpriteSink& sink);
// Glitter around a collected pick-up.
void EmitSparkle(float time, Vector3 origin, uint32_t seed, SpriteSink& sink);
// A rocket's flame and the smoke it leaves, behind its tail, `forward` its flight.
void EmitRocketExhaust(float clock, Vector3 tail, Vector3 forward, uint32_t seed, SpriteSink& sink);
// The gun's flash at its muzzle while the trigger is held.
void EmitMuzzleFlash(float clock, Vector3 muzzle, Vector3 forward, float scale, SpriteSink& sink);

}  // namespace dg::render
