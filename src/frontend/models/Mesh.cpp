/*
 * Turns simple solids into flat-shaded triangles and packs the result for drawing. The solid
 * primitives work out corner points and hand faces to OutwardFaces, which settles the winding;
 * Triangle then finds the face normal and Push appends three vertices to the builder's mesh_.
 * MirrorX works on a tail of that same list, so callers note vertexCount() before adding the half
 * to be copied. Build hands the finished list over with its bounds and leaves the builder empty.
 * Index is a separate later step that merges equal corners into an indexed mesh.
 */
#include "frontend/models/Mesh.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

namespace dg::render {
namespace {

constexpr float kPi = 3.14159265f;

uint8_t Byte(float v) {
    return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

// Small deterministic noise for shading variation.
float Hash01(uint32_t x) {
    // Shifts and odd multiplications spread a change in one input bit over the whole word. There
    // is no stored state, so the same input gives the same shade on each run; input 0 stays 0.
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    // Only the low 24 bits are used because a float holds them exactly; the result runs from 0 to
    // 1, both included.
    return static_cast<float>(x & 0xFFFFFFU) / static_cast<float>(0xFFFFFF);
}

// Swaps left and right within a pair of legs, so applying it twice gives the part back. Tail, Head
// and the other parts have no side and pass through.
AnimPart Mirrored(AnimPart part) {
    switch (part) {
        case AnimPart::LegFrontLeft:
            return AnimPart::LegFrontRight;
        case AnimPart::LegFrontRight:
            return AnimPart::LegFrontLeft;
        case AnimPart::LegBackLeft:
            return AnimPart::LegBackRight;
        case AnimPart::LegBackRight:
            return AnimPart::LegBackLeft;
        default:
            return part;
    }
}

}  // namespace

void MeshBuilder::Push(Vector3 p, Vector3 n, const Style& style, Color color) {
    Vertex v{};
    v.position[0] = p.x;
    v.position[1] = p.y;
    v.position[2] = p.z;
    v.normal[0] = n.x;
    v.normal[1] = n.y;
    v.normal[2] = n.z;
    v.color[0] = Byte(color.r);
    v.color[1] = Byte(color.g);
    v.color[2] = Byte(color.b);
    // The alpha byte carries the tint flag, so the alpha of the colour passed in is dropped.
    v.color[3] = style.tinted ? 255 : 0;
    // Small whole numbers are exact in a float, which lets MirrorX cast the part back to its enum.
    v.part = static_cast<float>(style.part);
    v.pivot[0] = style.pivot.x;
    v.pivot[1] = style.pivot.y;
    v.pivot[2] = style.pivot.z;
    mesh_.vertices.push_back(v);
}

void MeshBuilder::Triangle(Vector3 a, Vector3 b, Vector3 c, const Style& style) {
    // The corner order decides which way the normal points: swapping b and c turns it round.
    const Vector3 n = Vector3::Cross(b - a, c - a).normalized();
    // Vertices are added three at a time or not at all, so the list stays a whole number of
    // triangles, which MirrorX counts on.
    if (n.sqrMagnitude() == 0.0f) {
        return;  // degenerate: nothing to see
    }
    Push(a, n, style, style.color);
    Push(b, n, style, style.color);
    Push(c, n, style, style.color);
}

// Splits along the a-c diagonal, so the corners must follow the outline in order; crossing them
// would fold the face.
void MeshBuilder::Quad(Vector3 a, Vector3 b, Vector3 c, Vector3 d, const Style& style) {
    Triangle(a, b, c, style);
    Triangle(a, c, d, style);
}

namespace {

// Orders a convex primitive's face so that its normal points away from the primitive's centre.
struct OutwardFaces {
    MeshBuilder& builder;
    Vector3 center;

    // Compares the face normal with the direction from the solid's centre to the middle of the
    // face, and swaps two corners if they disagree. Callers can then list corners in either
    // direction, but `center` must lie inside a convex solid for the test to mean anything.
    void Tri(Vector3 a, Vector3 b, Vector3 c, const MeshBuilder::Style& style) const {
        const Vector3 n = Vector3::Cross(b - a, c - a);
        const Vector3 out = (a + b + c) / 3.0f - center;
        if (Vector3::Dot(n, out) < 0.0f) {
            builder.Triangle(a, c, b, style);
        } else {
            builder.Triangle(a, b, c, style);
        }
    }
    void Quad(Vector3 a, Vector3 b, Vector3 c, Vector3 d, const MeshBuilder::Style& style) const {
        Tri(a, b, c, style);
        Tri(a, c, d, style);
    }
};

}  // namespace

void MeshBuilder::Box(Vector3 center, Vector3 size, const Style& style, Quaternion rotation) {
    const Vector3 h = size * 0.5f;
    // Builds a corner from three signs: with size (2, 4, 6), p(-1, -1, 1) is the centre plus (-1,
    // -2, 3), turned by the rotation.
    const auto p = [&](float sx, float sy, float sz) {
        return center + rotation * Vector3{sx * h.x, sy * h.y, sz * h.z};
    };
    const OutwardFaces f{*this, center};
    f.Quad(p(-1, -1, 1), p(1, -1, 1), p(1, 1, 1), p(-1, 1, 1), style);      // front
    f.Quad(p(1, -1, -1), p(-1, -1, -1), p(-1, 1, -1), p(1, 1, -1), style);  // back
    f.Quad(p(-1, -1, -1), p(-1, -1, 1), p(-1, 1, 1), p(-1, 1, -1), style);  // left
    f.Quad(p(1, -1, 1), p(1, -1, -1), p(1, 1, -1), p(1, 1, 1), style);      // right
    f.Quad(p(-1, 1, 1), p(1, 1, 1), p(1, 1, -1), p(-1, 1, -1), style);      // top
    f.Quad(p(-1, -1, -1), p(1, -1, -1), p(1, -1, 1), p(-1, -1, 1), style);  // bottom
}

void MeshBuilder::Cylinder(Vector3 base, float radius, float topRadius, float height, int sides,
                           const Style& style, Quaternion rotation) {
    // Halves the side count rounding up, and keeps at least a triangle: 8 sides become 4, 7 become
    // 4 and 5 become 3.
    sides = std::max(3, coarse_ ? (sides + 1) / 2 : sides);
    // Half way up the axis, a point inside the solid for OutwardFaces to measure from.
    const Vector3 center = base + rotation * Vector3{0.0f, height * 0.5f, 0.0f};
    const auto ring = [&](float r, float y, int i) {
        // The last step asks for i = sides, a full turn. That point meets the first one only to
        // within float rounding, so Index can keep both copies along the seam.
        const float a = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(sides);
        return base + rotation * Vector3{std::cos(a) * r, y, std::sin(a) * r};
    };
    const Vector3 top = base + rotation * Vector3{0.0f, height, 0.0f};
    const OutwardFaces f{*this, center};
    for (int i = 0; i < sides; ++i) {
        const Vector3 b0 = ring(radius, 0.0f, i);
        const Vector3 b1 = ring(radius, 0.0f, i + 1);
        const Vector3 t0 = ring(topRadius, height, i);
        const Vector3 t1 = ring(topRadius, height, i + 1);
        // A cone needs one triangle a side and no top cap; the frustum path would only add
        // triangles without area.
        if (topRadius > 0.0f) {
            f.Quad(b0, b1, t1, t0, style);
            f.Tri(top, t0, t1, style);
        } else {
            f.Tri(b0, b1, top, style);
        }
        // The base cap goes only when the copy is coarse and the style is seated. A 6-sided
        // frustum has 6 x 4 = 24 triangles in full and 3 x 3 = 9 when coarse and seated.
        if (!coarse_ || !style.seated) {
            f.Tri(base, b1, b0, style);
        }
    }
}

void MeshBuilder::Sphere(Vector3 center, Vector3 radii, int slices, int stacks, const Style& style,
                         Quaternion rotation) {
    // The coarse copy has higher minimums, since halving an already small ball would leave a
    // sliver: 5 x 3 would halve to 3 x 2 but is held at 4 x 3. An 8 x 6 ball drops from 80
    // triangles to 16.
    slices = std::max(coarse_ ? 4 : 3, coarse_ ? (slices + 1) / 2 : slices);
    stacks = std::max(coarse_ ? 3 : 2, coarse_ ? (stacks + 1) / 2 : stacks);
    const auto p = [&](int i, int j) {
        // theta runs from the top pole at j = 0 to the bottom pole at j = stacks, and phi goes
        // round the y axis.
        const float theta = kPi * static_cast<float>(j) / static_cast<float>(stacks);
        const float phi = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(slices);
        const Vector3 unit{std::sin(theta) * std::cos(phi), std::cos(theta),
                           std::sin(theta) * std::sin(phi)};
        // The radii stretch the unit ball before it is turned, so they stay tied to its own axes.
        return center + rotation * Vector3::Scale(unit, radii);
    };
    const OutwardFaces f{*this, center};
    for (int j = 0; j < stacks; ++j) {
        for (int i = 0; i < slices; ++i) {
            const Vector3 a = p(i, j);
            const Vector3 b = p(i + 1, j);
            const Vector3 c = p(i + 1, j + 1);
            const Vector3 d = p(i, j + 1);
            // In the first row a and b are both the pole, and in the last row c and d meet there,
            // so one triangle covers each cell.
            if (j == 0) {
                f.Tri(a, c, d, style);
            } else if (j == stacks - 1) {
                f.Tri(a, b, c, style);
            } else {
                f.Quad(a, b, c, d, style);
            }
        }
    }
}

void MeshBuilder::Prism(Vector3 center, Vector3 a, Vector3 b, Vector3 c, float width,
                        const Style& style, Quaternion rotation) {
    const Vector3 half{width * 0.5f, 0.0f, 0.0f};
    const auto p = [&](Vector3 v, float side) { return center + rotation * (v + half * side); };
    // The middle of the triangle is used instead of `center`, which may lie on a face. With a =
    // (0, 0, -0.85), b = (0, 0, 0.85) and c = (0, 0.75, 0), `center` is on the bottom face and
    // could not tell its two sides apart, while the middle is 0.25 higher.
    const Vector3 mid = center + rotation * ((a + b + c) / 3.0f);
    const OutwardFaces f{*this, mid};
    f.Tri(p(a, -1), p(b, -1), p(c, -1), style);
    f.Tri(p(a, 1), p(b, 1), p(c, 1), style);
    f.Quad(p(a, -1), p(b, -1), p(b, 1), p(a, 1), style);
    f.Quad(p(b, -1), p(c, -1), p(c, 1), p(b, 1), style);
    f.Quad(p(c, -1), p(a, -1), p(a, 1), p(c, 1), style);
}

void MeshBuilder::Grid(int cells, const Style& style, uint32_t seed) {
    cells = std::max(1, cells);
    // A mesh holds one patch table, so a second Grid on the same builder replaces the colours of
    // the first.
    mesh_.patchCells = cells;
    mesh_.patchColors.clear();
    mesh_.patchColors.reserve(static_cast<size_t>(cells * cells) * 4);
    for (int j = 0; j < cells; ++j) {      // along z
        for (int i = 0; i < cells; ++i) {  // along x
            // The two multipliers keep (1, 0) and (0, 1) apart. The factor runs from 0.86 to 1.02,
            // and Byte cuts off what goes past full brightness.
            const float shade =
                0.86f + 0.16f * Hash01(seed ^ static_cast<uint32_t>(i * 7919 + j * 104729));
            mesh_.patchColors.insert(
                mesh_.patchColors.end(),
                {Byte(style.color.r * shade), Byte(style.color.g * shade),
                 Byte(style.color.b * shade), static_cast<uint8_t>(style.tinted ? 255 : 0)});
        }
    }
    // One quad over them all, white so that the patches' colours come through as they are.
    Style top = style;
    top.color = Color::white();
    // Marks the top corners as taking their colour from the patch table; the sides keep the plain
    // style's part.
    top.part = AnimPart::Patched;
    // Wound so the face looks up.
    Quad({-0.5f, 0.5f, -0.5f}, {-0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, -0.5f}, top);
    // The sides and bottom, so a ground seen from its edge is solid.
    const OutwardFaces f{*this, Vector3::zero()};
    const auto p = [](float x, float y, float z) { return Vector3{x * 0.5f, y * 0.5f, z * 0.5f}; };
    Style side = style;
    side.color = Color{style.color.r * 0.7f, style.color.g * 0.7f, style.color.b * 0.7f};
    // Five faces are added by hand because Box would put a second top over the patched one.
    f.Quad(p(-1, -1, 1), p(1, -1, 1), p(1, 1, 1), p(-1, 1, 1), side);
    f.Quad(p(1, -1, -1), p(-1, -1, -1), p(-1, 1, -1), p(1, 1, -1), side);
    f.Quad(p(-1, -1, -1), p(-1, -1, 1), p(-1, 1, 1), p(-1, 1, -1), side);
    f.Quad(p(1, -1, 1), p(1, -1, -1), p(1, 1, -1), p(1, 1, 1), side);
    f.Quad(p(-1, -1, -1), p(1, -1, -1), p(1, -1, 1), p(-1, -1, 1), side);
}

void MeshBuilder::MirrorX(size_t fromVertex) {
    // The end is fixed before the loop, as the loop appends to the list it reads; testing the
    // growing size would mirror the copies too, without end.
    const size_t end = mesh_.vertices.size();
    for (size_t t = fromVertex; t + 2 < end; t += 3) {
        // Mirroring flips the winding: emit the corners in reverse order.
        for (const size_t k : {t, t + 2, t + 1}) {
            // A copy, not a reference: push_back may move the list's storage.
            Vertex v = mesh_.vertices[k];
            v.position[0] = -v.position[0];
            v.normal[0] = -v.normal[0];
            // The joint moves across with the corner, so a mirrored leg swings about its own hip.
            v.pivot[0] = -v.pivot[0];
            v.part = static_cast<float>(Mirrored(static_cast<AnimPart>(static_cast<int>(v.part))));
            mesh_.vertices.push_back(v);
        }
    }
}

// Corners are numbered in the order they first appear, and the index list has one entry for each
// input vertex. A box in one style goes from 36 vertices to 8 corners and 36 indices.
IndexedMesh Index(const MeshData& mesh) {
    struct Key {
        float p[3];
        uint8_t c[4];
        float part;
        float pivot[3];
        // Compares raw bytes, which works because the fields fill 32 bytes without padding. 0.0
        // and -0.0 count as different, so corners on x = 0 and their mirrored copies may stay
        // separate; that costs a vertex and changes no shape.
        bool operator==(const Key& o) const { return std::memcmp(this, &o, sizeof(Key)) == 0; }
    };
    struct KeyHash {
        size_t operator()(const Key& k) const {
            // 64-bit FNV-1a; in the browser size_t keeps its low 32 bits.
            uint64_t h = 1469598103934665603ull;
            const auto* bytes = reinterpret_cast<const unsigned char*>(&k);
            for (size_t i = 0; i < sizeof(Key); ++i) {
                h = (h ^ bytes[i]) * 1099511628211ull;
            }
            return static_cast<size_t>(h);
        }
    };
    IndexedMesh out;
    std::unordered_map<Key, uint32_t, KeyHash> seen;
    out.indices.reserve(mesh.vertices.size());
    for (const Vertex& v : mesh.vertices) {
        Key k{};
        std::memcpy(k.p, v.position, sizeof k.p);
        std::memcpy(k.c, v.color, sizeof k.c);
        k.part = v.part;
        std::memcpy(k.pivot, v.pivot, sizeof k.pivot);
        // If the corner is already known, emplace leaves its number alone and `it` points to that
        // entry; otherwise the corner gets the next free number.
        const auto [it, added] = seen.emplace(k, static_cast<uint32_t>(out.vertices.size()));
        if (added) {
            GpuVertex g{};
            std::memcpy(g.position, v.position, sizeof g.position);
            std::memcpy(g.color, v.color, sizeof g.color);
            g.part = v.part;
            std::memcpy(g.pivot, v.pivot, sizeof g.pivot);
            out.vertices.push_back(g);
        }
        out.indices.push_back(it->second);
    }
    return out;
}

MeshData MeshBuilder::Build() {
    MeshData out = std::move(mesh_);
    // Moving does not reset patchCells, so a fresh value is assigned; the coarse setting stays for
    // the next model.
    mesh_ = {};
    if (!out.vertices.empty()) {
        // Starts inside out, so the first vertex sets both ends. An empty mesh skips this and
        // keeps its default bounds.
        Vector3 lo{1e30f, 1e30f, 1e30f};
        Vector3 hi{-1e30f, -1e30f, -1e30f};
        for (const Vertex& v : out.vertices) {
            lo = {std::min(lo.x, v.position[0]), std::min(lo.y, v.position[1]),
                  std::min(lo.z, v.position[2])};
            hi = {std::max(hi.x, v.position[0]), std::max(hi.y, v.position[1]),
                  std::max(hi.z, v.position[2])};
        }
        out.boundsMin = lo;
        out.boundsMax = hi;
    }
    return out;
}

}  // namespace dg::render
