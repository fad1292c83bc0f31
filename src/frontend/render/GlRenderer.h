#pragma once

#include <string>
#include <vector>

#include "frontend/models/ModelCache.h"
#include "frontend/render/FrameData.h"

namespace dg::render {

// Draws a FrameData with OpenGL ES 3.0 (GLSL ES 3.00), through libepoxy: the sky, every
// model batch as one instanced draw, the sprites and the tint. Needs a current GL context
// for its whole life.
class GlRenderer {
  public:
    GlRenderer() = default;
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;
    ~GlRenderer();

    // Compiles the shaders; false with the reason when the driver refuses them.
    bool Init(std::string& error);
    void Render(const FrameData& frame, const ModelCache& models);

    // Draw calls of the last Render, for the benchmark's counters.
    int drawCalls() const { return drawCalls_; }

  private:
    struct GpuModel {
        unsigned vao = 0;
        unsigned vertexBuffer = 0;
        unsigned indexBuffer = 0;
        unsigned instanceBuffer = 0;
        int indexCount = 0;
        bool shortIndices = true;
        // Its pictures for cards, made the first time it is drawn as one.
        unsigned cardVao = 0;
        unsigned cardInstances = 0;
        unsigned cardColor = 0;   // premultiplied colour; alpha the coverage
        unsigned cardNormal = 0;  // the facing in the model's frame; alpha whether it is tinted
        unsigned patches = 0;     // its patches' colours, a texel each (MeshData::patchColors)
    };
    struct Program {
        unsigned id = 0;
        int viewProj = -1;
        int lightDir = -1;
        int lightColor = -1;
        int ambient = -1;
        int eye = -1;
        int fog = -1;
        int fogColor = -1;
        int invViewProj = -1;
        int skyTop = -1;
        int skyHorizon = -1;
        int color = -1;
        int center = -1;
        int radius = -1;
        int right = -1;
        int up = -1;
        int forward = -1;
        int cameraRight = -1;
        int cameraUp = -1;
        int card = -1;
        int views = -1;
        int colorMap = -1;
        int normalMap = -1;
        int barFrame = -1;
        int patches = -1;
    };

    void Upload(const ModelCache& models);
    void DrawSky(const FrameData& frame);
    void DrawModels(const FrameData& frame, const std::vector<std::vector<Instance>>& batches,
                    const Mat4& viewProjection);
    // One model's instances, with the program and its uniforms already in place.
    void DrawBatch(const GpuModel& m, const std::vector<Instance>& batch);
    void DrawSprites(const FrameData& frame, const std::vector<SpriteVertex>& sprites, bool glow,
                     bool depthTest = true);
    void DrawTint(const FrameData& frame);
    // Draws each of the model's views into its pictures, the first time it is needed.
    void BakeCards(size_t id, const MeshData& mesh);
    void DrawCards(const FrameData& frame, const ModelCache& models);
    // Makes the sprites' index buffer cover `quads` quads.
    void ReserveQuads(size_t quads);
    void SetLighting(const Program& p, const FrameData& frame) const;

    Program models_;
    Program patchedModels_;
    Program sky_;
    Program sprites_;
    Program tint_;
    Program bake_;
    Program cards_;
    unsigned cardIndices_ = 0;
    unsigned cardFramebuffer_ = 0;
    unsigned cardDepth_ = 0;
    unsigned emptyVao_ = 0;
    unsigned spriteVao_ = 0;
    unsigned spriteBuffer_ = 0;
    unsigned spriteIndices_ = 0;
    size_t spriteQuads_ = 0;  // how many quads the index buffer covers
    std::vector<GpuModel> gpu_;
    int drawCalls_ = 0;
    bool ready_ = false;
};

}  // namespace dg::render
