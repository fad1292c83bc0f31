#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "frontend/render/RenderMath.h"
#include "platform/math/Color.h"
#include "platform/math/Vector3.h"

namespace dg::render {

// One drawn copy of a model: where it stands, its material colour and its animation phases.
struct Instance {
    float model[16];
    float tint[4];
    float anim[4];  // walk phase, walk swing, barrel spin, unused
};

// Camera-facing quads for particles, tracers and health bars, four corners each in turn round
// the quad (drawn as the triangles 0-1-2 and 0-2-3, so a corner is shaded once). uv runs 0..1
// over a round sprite; a quad with every uv at the centre is drawn solid.
struct SpriteVertex {
    static constexpr size_t kPerQuad = 4;
    // A health bar's quad has uv from 2 to 3 over its frame, the fill's colour and, in alpha,
    // how far the fill reaches; the frame is this much longer and taller than the bar.
    static constexpr float kBarFrame[2] = {1.08f, 1.5f};

    float position[3];
    float uv[2];
    uint8_t color[4];
};

// Everything one picture of the 3D scene needs, gathered from the world without touching GL,
// so that a renderer for another platform, a test or a benchmark can take it as it is.
struct FrameData {
    int width = 0;
    int height = 0;

    bool hasCamera = false;
    Mat4 view;
    Mat4 projection;
    Mat4 viewProjection;
    Vector3 cameraPosition;
    Vector3 cameraRight;
    Vector3 cameraUp;
    Color clearColor;

    bool hasSky = false;
    Color skyTop;
    Color skyHorizon;
    Vector3 lightDirection{0.0f, -1.0f, 0.0f};  // the way the light travels
    Color lightColor = Color::white();
    Color ambient;

    bool fog = false;
    Color fogColor;
    float fogStart = 0.0f;
    float fogEnd = 300.0f;

    // Indexed by model id (ModelCache); empty lists are skipped.
    std::vector<std::vector<Instance>> batches;
    // Figures a few dozen pixels tall, by the id of the model they show: each is drawn as a
    // picture of that model on a card facing the camera (the picture from the side it is seen
    // from, lit as the model would be).
    std::vector<std::vector<Instance>> cardBatches;
    std::vector<SpriteVertex> glowSprites;   // added light: fire, flashes, tracers, sparkles
    std::vector<SpriteVertex> shadeSprites;  // blended: smoke, dirt, health bars

    // The first-person gun, drawn last over a cleared depth with a projection of its own, so
    // that zooming the view neither magnifies it nor lets scenery cut into it.
    std::vector<std::vector<Instance>> viewBatches;
    Mat4 viewModelViewProjection;
    std::vector<SpriteVertex> viewGlowSprites;  // its muzzle flash, over it
    float fieldOfView = 60.0f;

    bool tint = false;
    Color tintColor = Color::clear();

    size_t instanceCount = 0;

    void Clear();
    // Every point within `radius` of `center` lies past the fog's end, where the shaders give
    // the fog colour alone.
    bool LostInFog(Vector3 center, float radius) const {
        return fog && Vector3::Distance(center, cameraPosition) - radius >= fogEnd;
    }
};

}  // namespace dg::render
