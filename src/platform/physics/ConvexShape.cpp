#include "platform/physics/ConvexShape.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace dg {

namespace {

using V = Vector3;

constexpr float Dot(V a, V b) {
    return V::Dot(a, b);
}

V Abs(V v) {
    return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}

// The difference of two shapes (plus a relative sweep) as one zonotope grown by a radius:
// the shapes touch exactly when the origin lies within `radius` of it.
struct Difference {
    static constexpr int kMax = 2 * ConvexShape::kMaxGenerators + 1;
    V center;
    std::array<V, kMax> generators{};
    int count = 0;
    float radius = 0.0f;

    void Add(V g) {
        if (g.x != 0.0f || g.y != 0.0f || g.z != 0.0f) {
            generators[static_cast<size_t>(count++)] = g;
        }
    }

    V Support(V d) const {
        V s = center;
        for (int i = 0; i < count; ++i) {
            const V g = generators[static_cast<size_t>(i)];
            s += Dot(g, d) >= 0.0f ? g : -g;
        }
        return s;
    }
};

// The simplex of the distance search and the point of it nearest to the origin. Each
// reduction keeps only the vertices of the feature that holds the nearest point, newest last.
struct Simplex {
    std::array<V, 4> p{};
    int n = 0;

    void Keep1(V a) {
        p[0] = a;
        n = 1;
    }
    void Keep2(V a, V b) {
        p[0] = a;
        p[1] = b;
        n = 2;
    }
    void Keep3(V a, V b, V c) {
        p[0] = a;
        p[1] = b;
        p[2] = c;
        n = 3;
    }

    static V Segment(V a, V b, Simplex* keep) {
        const V ab = b - a;
        const float len2 = Dot(ab, ab);
        const float t = len2 > 0.0f ? -Dot(a, ab) / len2 : 0.0f;
        if (t <= 0.0f) {
            if (keep)
                keep->Keep1(a);
            return a;
        }
        if (t >= 1.0f) {
            if (keep)
                keep->Keep1(b);
            return b;
        }
        if (keep)
            keep->Keep2(a, b);
        return a + ab * t;
    }

    // Nearest point of triangle abc to the origin by its Voronoi regions.
    static V Triangle(V a, V b, V c, Simplex* keep) {
        const V ab = b - a;
        const V ac = c - a;
        const float d1 = -Dot(ab, a);
        const float d2 = -Dot(ac, a);
        if (d1 <= 0.0f && d2 <= 0.0f) {
            if (keep)
                keep->Keep1(a);
            return a;
        }
        const float d3 = -Dot(ab, b);
        const float d4 = -Dot(ac, b);
        if (d3 >= 0.0f && d4 <= d3) {
            if (keep)
                keep->Keep1(b);
            return b;
        }
        const float vc = d1 * d4 - d3 * d2;
        if (vc <= 0.0f && d1 >= 0.0f && d3 <= 0.0f) {
            if (keep)
                keep->Keep2(a, b);
            return a + ab * (d1 / (d1 - d3));
        }
        const float d5 = -Dot(ab, c);
        const float d6 = -Dot(ac, c);
        if (d6 >= 0.0f && d5 <= d6) {
            if (keep)
                keep->Keep1(c);
            return c;
        }
        const float vb = d5 * d2 - d1 * d6;
        if (vb <= 0.0f && d2 >= 0.0f && d6 <= 0.0f) {
            if (keep)
                keep->Keep2(a, c);
            return a + ac * (d2 / (d2 - d6));
        }
        const float va = d3 * d6 - d5 * d4;
        if (va <= 0.0f && (d4 - d3) >= 0.0f && (d5 - d6) >= 0.0f) {
            if (keep)
                keep->Keep2(b, c);
            return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
        }
        const float sum = va + vb + vc;
        if (!(sum > 0.0f)) {
            // A flat triangle: its nearest point lies on one of its edges.
            return NearestEdge(a, b, c, keep);
        }
        if (keep)
            keep->Keep3(a, b, c);
        return a + ab * (vb / sum) + ac * (vc / sum);
    }

    static V NearestEdge(V a, V b, V c, Simplex* keep) {
        Simplex s1, s2, s3;
        const V p1 = Segment(a, b, &s1);
        const V p2 = Segment(a, c, &s2);
        const V p3 = Segment(b, c, &s3);
        const float q1 = Dot(p1, p1), q2 = Dot(p2, p2), q3 = Dot(p3, p3);
        if (q1 <= q2 && q1 <= q3) {
            if (keep)
                *keep = s1;
            return p1;
        }
        if (q2 <= q3) {
            if (keep)
                *keep = s2;
            return p2;
        }
        if (keep)
            *keep = s3;
        return p3;
    }

    // Returns false when the origin lies inside the tetrahedron. d is the newest vertex, found
    // beyond face abc, so only the three faces through d can have the origin outside them.
    static bool Tetrahedron(V a, V b, V c, V d, V& nearest, Simplex& keep) {
        const float volume = Dot(d - a, V::Cross(b - a, c - a));
        const float scale = Dot(b - a, b - a) + Dot(c - a, c - a) + Dot(d - a, d - a);
        const bool flat = std::fabs(volume) <= 1e-7f * scale * std::sqrt(scale);
        bool outside = false;
        float best = 0.0f;
        auto face = [&](V p, V q, V r, V opposite) {
            const V n = V::Cross(q - p, r - p);
            if (!flat && Dot(p, n) * Dot(opposite - p, n) < 0.0f) {
                return;  // -p·n and (opposite - p)·n agree: the origin is inside this face
            }
            Simplex s;
            const V x = Triangle(p, q, r, &s);
            const float dist = Dot(x, x);
            if (!outside || dist < best) {
                outside = true;
                best = dist;
                nearest = x;
                keep = s;
            }
        };
        face(a, b, d, c);
        face(b, c, d, a);
        face(c, a, d, b);
        if (flat) {
            face(a, b, c, d);
        }
        return outside;
    }
};

// Distance search (GJK) from the origin to the zonotope, stopped as soon as the answer to
// "within radius?" is certain.
bool OriginWithin(const Difference& z) {
    const float r2 = z.radius * z.radius;
    V v = z.center;
    Simplex simplex;
    constexpr int kMaxIterations = 64;
    for (int i = 0; i < kMaxIterations; ++i) {
        const float vv = Dot(v, v);
        if (vv <= r2) {
            return true;
        }
        const V w = z.Support(-v);
        const float vw = Dot(v, w);
        // Every point p of the zonotope has v·p >= v·w, so its distance is at least v·w / |v|.
        if (vw > 0.0f && vw * vw > r2 * vv) {
            return false;
        }
        if (vv - vw <= 1e-6f * vv) {
            return false;  // v is (nearly) the nearest point, and it is farther than radius
        }
        simplex.p[static_cast<size_t>(simplex.n++)] = w;
        switch (simplex.n) {
            case 1:
                v = w;
                simplex.Keep1(w);
                break;
            case 2:
                v = Simplex::Segment(simplex.p[0], simplex.p[1], &simplex);
                break;
            case 3:
                v = Simplex::Triangle(simplex.p[0], simplex.p[1], simplex.p[2], &simplex);
                break;
            default: {
                Simplex keep;
                V nearest;
                if (!Simplex::Tetrahedron(simplex.p[0], simplex.p[1], simplex.p[2], simplex.p[3],
                                          nearest, keep)) {
                    return true;
                }
                simplex = keep;
                v = nearest;
                break;
            }
        }
    }
    return Dot(v, v) <= r2 * 1.0001f;
}

// --- closed forms for the common pairs --------------------------------------------------
// Each decides whether the origin lies within reach of centre + generators, like the search.

// Squared distance between segments p1-q1 and p2-q2 (Ericson, Real-Time Collision Detection).
float SegmentSegmentDistance2(V p1, V q1, V p2, V q2) {
    const V d1 = q1 - p1;
    const V d2 = q2 - p2;
    const V r = p1 - p2;
    const float a = Dot(d1, d1);
    const float e = Dot(d2, d2);
    const float f = Dot(d2, r);
    constexpr float kTiny = 1e-12f;
    float s = 0.0f;
    float t = 0.0f;
    if (a <= kTiny && e <= kTiny) {
        return Dot(r, r);
    }
    if (a <= kTiny) {
        t = std::clamp(f / e, 0.0f, 1.0f);
    } else {
        const float c = Dot(d1, r);
        if (e <= kTiny) {
            s = std::clamp(-c / a, 0.0f, 1.0f);
        } else {
            const float b = Dot(d1, d2);
            const float denom = a * e - b * b;
            s = denom > 0.0f ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
            t = (b * s + f) / e;
            if (t < 0.0f) {
                t = 0.0f;
                s = std::clamp(-c / a, 0.0f, 1.0f);
            } else if (t > 1.0f) {
                t = 1.0f;
                s = std::clamp((b - c) / a, 0.0f, 1.0f);
            }
        }
    }
    const V gap = (p1 + d1 * s) - (p2 + d2 * t);
    return Dot(gap, gap);
}

// c + s·g1 + t·g2 reaches the origin when segment c ± g1 meets segment ±g2.
bool SegmentsWithin(V c, V g1, V g2, float reach) {
    return SegmentSegmentDistance2(c - g1, c + g1, -g2, g2) <= reach * reach;
}

// A box's unit axes and half extents.
struct Frame {
    const std::array<V, 3>& axis;
    const std::array<float, 3>& extent;
};

bool IsBox(const ConvexShape& s) {
    // Boxes built from vectors of zero length have no usable axis there.
    return s.generatorCount == 3 && Dot(s.axes[0], s.axes[0]) > 0.5f &&
           Dot(s.axes[1], s.axes[1]) > 0.5f && Dot(s.axes[2], s.axes[2]) > 0.5f;
}

// What settles segment pl ± dl (in the box's frame) against the box without the search.
enum class Settled { Open, Near, Far };
Settled SettleWithoutSearch(const float pl[3], const float dl[3], const Frame& box, float reach) {
    // Most pairs tested touch, and most of those deeply: the middle is in the box.
    bool middleInside = true;
    for (size_t k = 0; k < 3; ++k) {
        middleInside = middleInside && std::fabs(pl[k]) <= box.extent[k];
    }
    if (middleInside) {
        return Settled::Near;
    }
    // Out of reach along one of the box's axes, or crossing the box (clipped to each pair of
    // faces in turn, something of the segment is left).
    float enter = -1.0f;
    float leave = 1.0f;
    for (size_t k = 0; k < 3; ++k) {
        const float e = box.extent[k];
        if (std::fabs(pl[k]) - std::fabs(dl[k]) > e + reach) {
            return Settled::Far;
        }
        if (dl[k] == 0.0f) {
            leave = std::fabs(pl[k]) > e ? -2.0f : leave;
            continue;
        }
        const float a = (-e - pl[k]) / dl[k];
        const float b = (e - pl[k]) / dl[k];
        enter = std::max(enter, std::min(a, b));
        leave = std::min(leave, std::max(a, b));
    }
    return enter <= leave ? Settled::Near : Settled::Open;
}

// Whether segment p ± d comes within reach of the box centred at the origin.
bool SegmentNearBox(V p, V d, const Frame& box, float reach) {
    float pl[3], dl[3];
    for (int k = 0; k < 3; ++k) {
        pl[k] = Dot(p, box.axis[static_cast<size_t>(k)]);
        dl[k] = Dot(d, box.axis[static_cast<size_t>(k)]);
    }
    if (const Settled settled = SettleWithoutSearch(pl, dl, box, reach); settled != Settled::Open) {
        return settled == Settled::Near;
    }
    // Squared distance to the box is convex in t and quadratic between the points where the
    // segment crosses a face plane: minimise it piece by piece.
    float t[8];
    int n = 0;
    t[n++] = -1.0f;
    t[n++] = 1.0f;
    for (int k = 0; k < 3; ++k) {
        if (dl[k] != 0.0f) {
            const float e = box.extent[static_cast<size_t>(k)];
            for (const float bound : {e, -e}) {
                const float x = (bound - pl[k]) / dl[k];
                if (x > -1.0f && x < 1.0f) {
                    t[n++] = x;
                }
            }
        }
    }
    for (int i = 1; i < n; ++i) {  // at most eight: insertion sort
        for (int j = i; j > 0 && t[j] < t[j - 1]; --j) {
            std::swap(t[j], t[j - 1]);
        }
    }
    const float r2 = reach * reach;
    for (int i = 0; i + 1 < n; ++i) {
        const float t0 = t[i];
        const float t1 = t[i + 1];
        const float mid = 0.5f * (t0 + t1);
        float num = 0.0f;
        float den = 0.0f;
        float off[3];
        bool active[3];
        for (int k = 0; k < 3; ++k) {
            const float e = box.extent[static_cast<size_t>(k)];
            const float x = pl[k] + mid * dl[k];
            active[k] = x > e || x < -e;
            off[k] = x > e ? pl[k] - e : pl[k] + e;
            if (active[k]) {
                num += off[k] * dl[k];
                den += dl[k] * dl[k];
            }
        }
        const float best = den > 0.0f ? std::clamp(-num / den, t0, t1) : mid;
        float dist2 = 0.0f;
        for (int k = 0; k < 3; ++k) {
            if (active[k]) {
                const float q = off[k] + best * dl[k];
                dist2 += q * q;
            }
        }
        if (dist2 <= r2) {
            return true;
        }
    }
    return false;
}

// Room given to the separating axes of two boxes, so that nearly parallel edges, whose cross
// product is all rounding, never separate them.
constexpr float kParallel = 1e-6f;

// Separating axes between two boxes that move against each other by ±h (zero when still):
// the faces and edge pairs of both, and each edge swept along h. Exact for boxes.
bool BoxesOverlap(V c, const Frame& a, const Frame& b, V h) {
    const auto& ea = a.extent;
    const auto& eb = b.extent;
    float t[3];
    for (size_t i = 0; i < 3; ++i) {
        t[i] = Dot(c, a.axis[i]);
    }
    // Most pairs tested touch, and most of those deeply: one centre, halfway along the
    // sweep, lies in the other box. Settled before the axes' products are made.
    const auto within = [](const std::array<float, 3>& extent, float x, float y, float z) {
        return std::fabs(x) <= extent[0] && std::fabs(y) <= extent[1] && std::fabs(z) <= extent[2];
    };
    if (within(ea, t[0], t[1], t[2]) ||
        within(eb, Dot(c, b.axis[0]), Dot(c, b.axis[1]), Dot(c, b.axis[2]))) {
        return true;
    }
    float r[3][3], ar[3][3], ha[3];
    for (size_t i = 0; i < 3; ++i) {
        for (size_t j = 0; j < 3; ++j) {
            r[i][j] = Dot(a.axis[i], b.axis[j]);
            ar[i][j] = std::fabs(r[i][j]) + kParallel;
        }
        ha[i] = Dot(h, a.axis[i]);
    }
    for (size_t i = 0; i < 3; ++i) {
        if (std::fabs(t[i]) >
            ea[i] + eb[0] * ar[i][0] + eb[1] * ar[i][1] + eb[2] * ar[i][2] + std::fabs(ha[i])) {
            return false;
        }
    }
    for (size_t j = 0; j < 3; ++j) {
        const float tb = t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j];
        const float hb = ha[0] * r[0][j] + ha[1] * r[1][j] + ha[2] * r[2][j];
        if (std::fabs(tb) >
            eb[j] + ea[0] * ar[0][j] + ea[1] * ar[1][j] + ea[2] * ar[2][j] + std::fabs(hb)) {
            return false;
        }
    }
    // Edge i of a against edge j of b, with the indices spelled out so that the nine are
    // unrolled rather than looped over with remainders.
    const auto edgesSeparate = [&](size_t i, size_t j) {
        constexpr size_t kNext[3] = {1, 2, 0};
        const size_t i1 = kNext[i], i2 = kNext[i1], j1 = kNext[j], j2 = kNext[j1];
        const float dist = std::fabs(t[i2] * r[i1][j] - t[i1] * r[i2][j]);
        const float reach = ea[i1] * ar[i2][j] + ea[i2] * ar[i1][j] + eb[j1] * ar[i][j2] +
                            eb[j2] * ar[i][j1] + std::fabs(ha[i2] * r[i1][j] - ha[i1] * r[i2][j]);
        return dist > reach;
    };
    if (edgesSeparate(0, 0) || edgesSeparate(0, 1) || edgesSeparate(0, 2) || edgesSeparate(1, 0) ||
        edgesSeparate(1, 1) || edgesSeparate(1, 2) || edgesSeparate(2, 0) || edgesSeparate(2, 1) ||
        edgesSeparate(2, 2)) {
        return false;
    }
    if (Dot(h, h) == 0.0f) {
        return true;
    }
    const V all[6] = {a.axis[0], a.axis[1], a.axis[2], b.axis[0], b.axis[1], b.axis[2]};
    for (const V edge : all) {
        const V l = V::Cross(h, edge);
        const float ll = Dot(l, l);
        if (ll <= kParallel * kParallel * Dot(h, h)) {
            continue;  // the sweep runs along this edge: no new face
        }
        float reach = kParallel * std::sqrt(ll);
        for (size_t k = 0; k < 3; ++k) {
            reach += ea[k] * std::fabs(Dot(a.axis[k], l)) + eb[k] * std::fabs(Dot(b.axis[k], l));
        }
        if (std::fabs(Dot(c, l)) > reach) {
            return false;
        }
    }
    return true;
}

// Four floats side by side: the three axes of a box at once, each lane worked out as the test
// above works out the same quantity for one axis, so that the answers agree to the bit. The
// fourth lane is never looked at.
using Lanes = float __attribute__((vector_size(16)));
using LaneBits = int32_t __attribute__((vector_size(16)));

[[gnu::always_inline]] inline Lanes Lanes3(float x, float y, float z) {
    return Lanes{x, y, z, 0.0f};
}
[[gnu::always_inline]] inline Lanes AbsLanes(Lanes v) {
    return __builtin_bit_cast(Lanes, __builtin_bit_cast(LaneBits, v) & 0x7fffffff);  // as fabs
}
[[gnu::always_inline]] inline bool Any3(LaneBits m) {
    return (m[0] | m[1] | m[2]) != 0;
}
[[gnu::always_inline]] inline bool All3(LaneBits m) {
    return (m[0] & m[1] & m[2]) != 0;
}
// The three lanes turned round by one (lane k takes lane k + 1) and by two (lane k + 2).
[[gnu::always_inline]] inline Lanes Next(Lanes v) {
    return __builtin_shufflevector(v, v, 1, 2, 0, 3);
}
[[gnu::always_inline]] inline Lanes AfterNext(Lanes v) {
    return __builtin_shufflevector(v, v, 2, 0, 1, 3);
}

// A box's three axes by coordinate: x lane i is axis i's x.
struct BoxLanes {
    Lanes x, y, z;

    explicit BoxLanes(const std::array<V, 3>& axes)
        : x(Lanes3(axes[0].x, axes[1].x, axes[2].x)),
          y(Lanes3(axes[0].y, axes[1].y, axes[2].y)),
          z(Lanes3(axes[0].z, axes[1].z, axes[2].z)) {}
};

// The first of a box's axes that h runs along, or -1, asked of the three at once as MergeSweep
// asks of each in turn: Cross(axis, h) and its squared length, lane by lane.
int EdgeAlong(const BoxLanes& axes, V h, float hh) {
    const Lanes cx = axes.y * h.z - axes.z * h.y;
    const Lanes cy = axes.z * h.x - axes.x * h.z;
    const Lanes cz = axes.x * h.y - axes.y * h.x;
    const LaneBits along = cx * cx + cy * cy + cz * cz <= 1e-10f * hh;
    return along[0] != 0 ? 0 : (along[1] != 0 ? 1 : (along[2] != 0 ? 2 : -1));
}

// BoxesOverlap for two boxes at rest against each other (h zero), three axes at a time: t and
// the products r by rows (lanes j) and by columns (lanes i), so that every sum of the plain
// test is made lane by lane in its order. The terms of h are left out: with axes of bounded
// length (see ShapeFacts) each of them is a zero, which adds nothing.
bool BoxesAtRest(V c, const BoxLanes& la, const Frame& a, const BoxLanes& lb, const Frame& b) {
    const auto& A = a.axis;
    const auto& B = b.axis;
    const Lanes ax = la.x, ay = la.y, az = la.z;
    const Lanes bx = lb.x, by = lb.y, bz = lb.z;
    const Lanes ea = Lanes3(a.extent[0], a.extent[1], a.extent[2]);
    const Lanes eb = Lanes3(b.extent[0], b.extent[1], b.extent[2]);
    const Lanes t = c.x * ax + c.y * ay + c.z * az;
    if (All3(AbsLanes(t) <= ea) || All3(AbsLanes(c.x * bx + c.y * by + c.z * bz) <= eb)) {
        return true;
    }
    std::array<Lanes, 3> row;  // row[i] lane j: r[i][j]
    std::array<Lanes, 3> col;  // col[j] lane i: r[i][j]
    std::array<Lanes, 3> arRow;
    std::array<Lanes, 3> arCol;
    for (size_t k = 0; k < 3; ++k) {
        row[k] = A[k].x * bx + A[k].y * by + A[k].z * bz;
        col[k] = ax * B[k].x + ay * B[k].y + az * B[k].z;
        arRow[k] = AbsLanes(row[k]) + kParallel;
        arCol[k] = AbsLanes(col[k]) + kParallel;
    }
    const float e0 = a.extent[0], e1 = a.extent[1], e2 = a.extent[2];
    if (Any3(AbsLanes(t) >
             ea + b.extent[0] * arCol[0] + b.extent[1] * arCol[1] + b.extent[2] * arCol[2])) {
        return false;
    }
    const float t0 = t[0], t1 = t[1], t2 = t[2];
    const Lanes tb = t0 * row[0] + t1 * row[1] + t2 * row[2];
    if (Any3(AbsLanes(tb) > eb + e0 * arRow[0] + e1 * arRow[1] + e2 * arRow[2])) {
        return false;
    }
    // Edge i of a against the three of b.
    const std::array<float, 3> ts{t0, t1, t2};
    const Lanes ebNext = Next(eb);
    const Lanes ebAfterNext = AfterNext(eb);
    for (size_t i = 0; i < 3; ++i) {
        constexpr size_t kNext[3] = {1, 2, 0};
        const size_t i1 = kNext[i], i2 = kNext[i1];
        const Lanes dist = AbsLanes(ts[i2] * row[i1] - ts[i1] * row[i2]);
        const Lanes reach = a.extent[i1] * arRow[i2] + a.extent[i2] * arRow[i1] +
                            ebNext * AfterNext(arRow[i]) + ebAfterNext * Next(arRow[i]);
        if (Any3(dist > reach)) {
            return false;
        }
    }
    return true;
}

// The sweep folded into that edge of the shape (none: -1), which it only lengthens.
bool Lengthen(const std::array<V, 3>& axes, std::array<float, 3>& extents, int edge, V h) {
    if (edge < 0) {
        return false;
    }
    const auto i = static_cast<size_t>(edge);
    extents[i] += std::fabs(Dot(axes[i], h));
    return true;
}

// A sweep along one of the shape's own edges (a bullet flying lengthwise) only lengthens it.
bool MergeSweep(const std::array<V, 3>& axes, std::array<float, 3>& extents, int count, V h) {
    const float hh = Dot(h, h);
    for (size_t i = 0; i < static_cast<size_t>(count); ++i) {
        const V cross = V::Cross(axes[i], h);
        if (Dot(cross, cross) <= 1e-10f * hh) {
            return Lengthen(axes, extents, static_cast<int>(i), h);
        }
    }
    return false;
}

// Two boxes as the test below takes them: a sweep along an edge of either folds into that
// edge, tried three axes at a time.
bool BoxPairOverlap(V c, const ConvexShape& a, ShapeFacts factsA, const ConvexShape& b,
                    ShapeFacts factsB, V h) {
    const BoxLanes la(a.axes);
    const BoxLanes lb(b.axes);
    std::array<float, 3> ea = a.extents;
    std::array<float, 3> eb = b.extents;
    const float hh = Dot(h, h);
    const bool folded = hh > 0.0f && (Lengthen(a.axes, ea, EdgeAlong(la, h, hh), h) ||
                                      Lengthen(b.axes, eb, EdgeAlong(lb, h, hh), h));
    const V rest = folded ? V{} : h;
    const bool restMoves = Dot(rest, rest) > 0.0f;
    if (!restMoves && factsA.boundedAxes && factsB.boundedAxes) {
        return BoxesAtRest(c, la, {a.axes, ea}, lb, {b.axes, eb});
    }
    return BoxesOverlap(c, {a.axes, ea}, {b.axes, eb}, restMoves ? rest : V{});
}

bool MergeSweep(ConvexShape& s, V h) {
    return MergeSweep(s.axes, s.extents, s.generatorCount, h);
}

// The pairs that have a closed form; false when this one has none. Boxes are the shapes with
// three generators; every other generator, and the sweep, is a segment.
bool ClosedForm(V c, const ConvexShape& a, const ConvexShape& b, V h, float reach, bool& result) {
    const bool boxA = IsBox(a);
    const bool boxB = IsBox(b);
    if ((a.generatorCount == 3 && !boxA) || (b.generatorCount == 3 && !boxB)) {
        return false;
    }
    std::array<V, 3> segments{};
    size_t count = 0;
    for (const ConvexShape* s : {&a, &b}) {
        if (s->generatorCount != 3) {
            for (int i = 0; i < s->generatorCount; ++i) {
                segments[count++] = s->Generator(i);
            }
        }
    }
    if (Dot(h, h) > 0.0f) {
        segments[count++] = h;
    }
    if (!boxA && !boxB && count <= 2) {
        result = SegmentsWithin(c, segments[0], segments[1], reach);
        return true;
    }
    if (boxA && !boxB && count <= 1) {
        result = SegmentNearBox(-c, segments[0], {a.axes, a.extents}, reach);
        return true;
    }
    if (boxB && !boxA && count <= 1) {
        result = SegmentNearBox(c, segments[0], {b.axes, b.extents}, reach);
        return true;
    }
    if (boxA && boxB && count <= 1 && reach == 0.0f) {
        result = BoxesOverlap(c, {a.axes, a.extents}, {b.axes, b.extents}, segments[0]);
        return true;
    }
    return false;
}

}  // namespace

ConvexShape ConvexShape::Sphere(Vector3 c, float r) {
    ConvexShape s;
    s.center = c;
    s.radius = r;
    return s;
}

ConvexShape ConvexShape::Capsule(Vector3 c, Vector3 halfAxis, float r) {
    ConvexShape s = Sphere(c, r);
    const float length = halfAxis.magnitude();
    if (length > 0.0f) {
        s.axes[0] = halfAxis / length;
        s.extents[0] = length;
        s.generatorCount = 1;
    }
    return s;
}

ConvexShape ConvexShape::Box(Vector3 c, Vector3 halfX, Vector3 halfY, Vector3 halfZ) {
    ConvexShape s;
    s.center = c;
    s.generatorCount = 3;
    const std::array<V, 3> half{halfX, halfY, halfZ};
    for (size_t i = 0; i < 3; ++i) {
        const float length = half[i].magnitude();
        s.axes[i] = length > 0.0f ? half[i] / length : V{};
        s.extents[i] = length;
    }
    return s;
}

ConvexShape ConvexShape::Box(Vector3 c, const Quaternion& rotation, Vector3 halfExtents) {
    ConvexShape s;
    s.center = c;
    s.generatorCount = 3;
    s.axes = {rotation * V::right(), rotation * V::up(), rotation * V::forward()};
    s.extents = {halfExtents.x, halfExtents.y, halfExtents.z};
    return s;
}

Aabb ConvexShape::Bounds() const {
    V half{radius, radius, radius};
    if (generatorCount == kMaxGenerators) {
        // A box, the most common by far: the same sums, without the loop.
        half += Abs(Generator(0));
        half += Abs(Generator(1));
        half += Abs(Generator(2));
        return {center - half, center + half};
    }
    for (int i = 0; i < generatorCount; ++i) {
        half += Abs(Generator(i));
    }
    return {center - half, center + half};
}

Aabb ConvexShape::SweptBounds(Vector3 sweep) const {
    Aabb b = Bounds();
    const Aabb from{b.min - sweep, b.max - sweep};
    return {{std::min(b.min.x, from.min.x), std::min(b.min.y, from.min.y),
             std::min(b.min.z, from.min.z)},
            {std::max(b.max.x, from.max.x), std::max(b.max.y, from.max.y),
             std::max(b.max.z, from.max.z)}};
}

bool ConvexOverlap(const ConvexShape& a, const ConvexShape& b, Vector3 sweepA, Vector3 sweepB) {
    // Over the step a runs from a - sweepA to a; relative to b that is a straight segment, so
    // the swept difference is the difference at the end, stretched back along half the path.
    V h = (sweepA - sweepB) * 0.5f;
    const V c = a.center - b.center - h;
    const float reach = a.radius + b.radius;
    // Two boxes (a crowd's bullets against its dinosaurs) the same way as below, without
    // copying either shape: only their extents can change.
    if (reach == 0.0f && IsBox(a) && IsBox(b)) {
        std::array<float, 3> ea = a.extents;
        std::array<float, 3> eb = b.extents;
        if (Dot(h, h) > 0.0f && (MergeSweep(a.axes, ea, 3, h) || MergeSweep(b.axes, eb, 3, h))) {
            h = V{};
        }
        return BoxesOverlap(c, {a.axes, ea}, {b.axes, eb}, Dot(h, h) > 0.0f ? h : V{});
    }
    ConvexShape sa = a;
    ConvexShape sb = b;
    // A sweep along an edge of either shape folds into that edge, so that two boxes need
    // none of the sweep's own separating axes (a bullet flies lengthwise).
    if (Dot(h, h) > 0.0f && (MergeSweep(sa, h) || MergeSweep(sb, h))) {
        h = V{};
    }
    bool result = false;
    if (ClosedForm(c, sa, sb, h, reach, result)) {
        return result;
    }
    Difference z;
    z.center = c;
    z.radius = reach;
    for (int i = 0; i < sa.generatorCount; ++i) {
        z.Add(sa.Generator(i));
    }
    for (int i = 0; i < sb.generatorCount; ++i) {
        z.Add(sb.Generator(i));
    }
    z.Add(h);
    return OriginWithin(z);
}

ShapeFacts FactsOf(const ConvexShape& s) {
    // The squared lengths IsBox asks for, worked out once for both facts. One of at most
    // kAxisBound² bounds every component (and is no NaN).
    const float d0 = Dot(s.axes[0], s.axes[0]);
    const float d1 = Dot(s.axes[1], s.axes[1]);
    const float d2 = Dot(s.axes[2], s.axes[2]);
    constexpr float kBound2 = ShapeFacts::kAxisBound * ShapeFacts::kAxisBound;
    ShapeFacts facts;
    facts.box = s.generatorCount == 3 && d0 > 0.5f && d1 > 0.5f && d2 > 0.5f;
    facts.boundedAxes = (d0 <= kBound2) & (d1 <= kBound2) & (d2 <= kBound2);
    return facts;
}

bool ConvexOverlap(const ConvexShape& a, ShapeFacts factsA, const ConvexShape& b, ShapeFacts factsB,
                   Vector3 sweepA, Vector3 sweepB) {
    const V h = (sweepA - sweepB) * 0.5f;
    const V c = a.center - b.center - h;
    const float reach = a.radius + b.radius;
    // Two boxes (a crowd's bullets against its dinosaurs), or a box against a capsule or
    // sphere, the same way as the closed forms, reading both shapes where they lie.
    const bool boxes = reach == 0.0f && factsA.box && factsB.box;
    const ConvexShape& round = factsA.box ? b : a;
    if (boxes) {
        return BoxPairOverlap(c, a, factsA, b, factsB, h);
    }
    if (factsA.box == factsB.box || round.generatorCount > 1) {
        return ConvexOverlap(a, b, sweepA, sweepB);
    }
    std::array<float, 3> ea = a.extents;
    std::array<float, 3> eb = b.extents;
    // As below: a sweep along an edge of either folds into that edge.
    const bool folded = Dot(h, h) > 0.0f && (MergeSweep(a.axes, ea, a.generatorCount, h) ||
                                             MergeSweep(b.axes, eb, b.generatorCount, h));
    const V rest = folded ? V{} : h;
    const bool restMoves = Dot(rest, rest) > 0.0f;
    if (round.generatorCount == 1 && restMoves) {
        return ConvexOverlap(a, b, sweepA, sweepB);  // two segments: the search
    }
    const std::array<float, 3>& roundExtents = factsA.box ? eb : ea;
    const V segment = round.generatorCount == 1 ? round.axes[0] * roundExtents[0]
                      : restMoves               ? rest
                                                : V{};
    return factsA.box ? SegmentNearBox(-c, segment, {a.axes, ea}, reach)
                      : SegmentNearBox(c, segment, {b.axes, eb}, reach);
}

}  // namespace dg
