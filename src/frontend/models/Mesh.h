#pragma once

#include <cstdint>
#include <vector>

#include "platform/math/Color.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace dg::render {

// Which procedural motion moves a vertex. The vertex shader swings legs about their hips,
// sways tails, nods heads and spins barrels from per-instance phases, so one instanced draw
// animates a whole herd.
enum class AnimPart : uint8_t {
    Static = 0,
    LegFrontLeft = 1,
    LegFrontRight = 2,
    LegBackLeft = 3,
    LegBackRight = 4,
    Tail = 5,
    Head = 6,
    Spinner = 7,
    // Still, and coloured by the mesh's patches where it lies (MeshData::patchColors).
    Patched = 8,
};

// Flat-shaded, non-indexed: every triangle carries its own face normal, the low-poly look.
struct Vertex {
    float position[3];
    float normal[3];
    // rgb; alpha 255 means "multiply by the material colour", 0 a fixed colour (eyes, teeth,
    // metal) that a red hit flash leaves alone.
    uint8_t color[4];
    float part;
    float pivot[3];
};

struct MeshData {
    std::vector<Vertex> vertices;
    // Model-space bounds, for sanity checks and for placing effects.
    Vector3 boundsMin;
    Vector3 boundsMax;
    // Square patches of flat colour over the top face of a unit box (x and z from -0.5 to 0.5),
    // patchCells a side, rgba a patch in rows along x, one row after another along z: the
    // Patched corners there show each pixel the colour of the patch it falls in, so that one
    // quad draws what would take two triangles a patch. The alpha is as a vertex's.
    int patchCells = 0;
    std::vector<uint8_t> patchColors;
    bool empty() const { return vertices.empty(); }
};

// What the GPU takes: each corner once, shared by the triangles that meet there. Faces stay
// flat because the fragment shader takes its normal from the surface itself.
struct GpuVertex {
    float position[3];
    uint8_t color[4];
    float part;
    float pivot[3];
};

struct IndexedMesh {
    std::vector<GpuVertex> vertices;
    std::vector<uint32_t> indices;
};

// Merges the corners that are the same in every respect but their face's normal.
IndexedMesh Index(const MeshData& mesh);

// Puts models together from primitives.
class MeshBuilder {
  public:
    struct Style {
        Color color = Color::white();
        bool tinted = true;
        AnimPart part = AnimPart::Static;
        Vector3 pivot;
        // The base sits inside another part or on the ground: a coarse copy leaves its cap
        // off, since no one sees it.
        bool seated = false;
    };

    // An axis-aligned box turned by `rotation` about its centre.
    void Box(Vector3 center, Vector3 size, const Style& style,
             Quaternion rotation = Quaternion::identity());
    // A frustum along the local y axis from `base`; topRadius 0 makes a cone.
    void Cylinder(Vector3 base, float radius, float topRadius, float height, int sides,
                  const Style& style, Quaternion rotation = Quaternion::identity());
    // A low-poly ellipsoid.
    void Sphere(Vector3 center, Vector3 radii, int slices, int stacks, const Style& style,
                Quaternion rotation = Quaternion::identity());
    // A triangular prism: the triangle (a, b, c) in the x = 0 plane extruded by `width` along x.
    void Prism(Vector3 center, Vector3 a, Vector3 b, Vector3 c, float width, const Style& style,
               Quaternion rotation = Quaternion::identity());
    // A grid of patches over the top face of a unit box, shaded by a little noise (ground).
    void Grid(int cells, const Style& style, uint32_t seed);

    void Triangle(Vector3 a, Vector3 b, Vector3 c, const Style& style);
    void Quad(Vector3 a, Vector3 b, Vector3 c, Vector3 d, const Style& style);

    // Rounder primitives get about half their sides and rings: the far version of a model,
    // the same shape in a few pixels.
    void SetCoarse(bool coarse) { coarse_ = coarse; }

    // Copies everything added so far mirrored across x = 0 (left and right halves); parts
    // swap sides so mirrored legs keep their own gait.
    void MirrorX(size_t fromVertex);
    size_t vertexCount() const { return mesh_.vertices.size(); }

    MeshData Build();

  private:
    void Push(Vector3 p, Vector3 n, const Style& style, Color color);

    MeshData mesh_;
    bool coarse_ = false;
};

}  // namespace dg::render
