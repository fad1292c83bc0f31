#include "platform/physics/ConvexShape.h"

#include <cmath>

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

    // Returns false when the origin lies inside the tetrahedron.
    static bool Tetrahedron(V a, V b, V c, V d, V& nearest, Simplex& keep) {
        const V n = V::Cross(b - a, c - a);
        const float volume = Dot(d - a, n);
        const float scale = Dot(b - a, b - a) + Dot(c - a, c - a) + Dot(d - a, d - a);
        const bool flat = std::fabs(volume) <= 1e-7f * scale * std::sqrt(scale);
        // Each face, with the vertex opposite it.
        const std::array<std::array<V, 4>, 4> faces{
            {{a, b, c, d}, {a, c, d, b}, {a, d, b, c}, {b, d, c, a}}};
        bool outside = false;
        float best = 0.0f;
        for (const auto& f : faces) {
            const V fn = V::Cross(f[1] - f[0], f[2] - f[0]);
            const float sideOrigin = -Dot(f[0], fn);
            const float sideOpposite = Dot(f[3] - f[0], fn);
            if (!flat && sideOrigin * sideOpposite > 0.0f) {
                continue;  // the origin is on the inner side of this face
            }
            Simplex s;
            const V q = Triangle(f[0], f[1], f[2], &s);
            const float dist = Dot(q, q);
            if (!outside || dist < best) {
                outside = true;
                best = dist;
                nearest = q;
                keep = s;
            }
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

}  // namespace

ConvexShape ConvexShape::Sphere(Vector3 c, float r) {
    ConvexShape s;
    s.center = c;
    s.radius = r;
    return s;
}

ConvexShape ConvexShape::Capsule(Vector3 c, Vector3 halfAxis, float r) {
    ConvexShape s = Sphere(c, r);
    if (halfAxis.sqrMagnitude() > 0.0f) {
        s.generators[0] = halfAxis;
        s.generatorCount = 1;
    }
    return s;
}

ConvexShape ConvexShape::Box(Vector3 c, Vector3 halfX, Vector3 halfY, Vector3 halfZ) {
    ConvexShape s;
    s.center = c;
    s.generators = {halfX, halfY, halfZ};
    s.generatorCount = 3;
    return s;
}

Aabb ConvexShape::Bounds() const {
    V half{radius, radius, radius};
    for (int i = 0; i < generatorCount; ++i) {
        half += Abs(generators[static_cast<size_t>(i)]);
    }
    return {center - half, center + half};
}

Aabb ConvexShape::SweptBounds(Vector3 sweep) const {
    Aabb b = Bounds();
    const Aabb from{b.min - sweep, b.max - sweep};
    return {{std::fmin(b.min.x, from.min.x), std::fmin(b.min.y, from.min.y),
             std::fmin(b.min.z, from.min.z)},
            {std::fmax(b.max.x, from.max.x), std::fmax(b.max.y, from.max.y),
             std::fmax(b.max.z, from.max.z)}};
}

bool ConvexOverlap(const ConvexShape& a, const ConvexShape& b, Vector3 sweepA, Vector3 sweepB) {
    // Over the step a runs from a - sweepA to a; relative to b that is a straight segment, so
    // the swept difference is the difference at the end, stretched back along half the path.
    const V half = (sweepA - sweepB) * 0.5f;
    Difference z;
    z.center = a.center - b.center - half;
    z.radius = a.radius + b.radius;
    for (int i = 0; i < a.generatorCount; ++i) {
        z.Add(a.generators[static_cast<size_t>(i)]);
    }
    for (int i = 0; i < b.generatorCount; ++i) {
        z.Add(b.generators[static_cast<size_t>(i)]);
    }
    z.Add(half);
    return OriginWithin(z);
}

}  // namespace dg
