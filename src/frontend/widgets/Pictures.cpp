/*
 * Paints small scenes in software from a recipe of motif, palette, count and seed, and returns
 * them as RGBA pixels. PaintPicture layers backdrop, weather, the motif's figures and, for dark
 * scenes, a vignette; each layer blends over the last, so the order of calls decides what hides
 * what. The layers share one Painter and one Dice, and the same recipe depends on the dice being
 * drawn in the same sequence. PaintIcon uses the same shapes with fixed colours and then cuts
 * rounded corners into the alpha.
 */
#include "frontend/widgets/Pictures.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "platform/math/Vector2.h"

namespace dg::render {
namespace {

constexpr float kPi = 3.14159265f;

Color Mix(Color a, Color b, float t) {
    // Holds values outside the span at the end colours instead of extrapolating past them.
    t = std::clamp(t, 0.0f, 1.0f);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}

// Factors above 1 brighten, with each channel capped at 1; alpha stays as it is.
Color Shade(Color c, float s) {
    return {std::clamp(c.r * s, 0.0f, 1.0f), std::clamp(c.g * s, 0.0f, 1.0f),
            std::clamp(c.b * s, 0.0f, 1.0f), c.a};
}

Color Alpha(Color c, float a) {
    return {c.r, c.g, c.b, a};
}

// Deterministic draws from the recipe's seed.
class Dice {
  public:
    // The cast to unsigned makes negative seeds valid and lets the multiplication wrap; it also
    // sets neighbouring seeds far apart.
    explicit Dice(int seed) : state_(static_cast<uint32_t>(seed) * 2654435761u + 0x9E3779B9u) {}
    // An xorshift step. The low 24 bits divided by 2 to the 24th give a value from 0 up to but not
    // including 1, which a float holds exactly. Each call advances the state, so adding or
    // removing a draw anywhere changes everything random painted after it.
    float Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<float>(state_ & 0xFFFFFF) / static_cast<float>(0x1000000);
    }
    float Range(float lo, float hi) { return lo + (hi - lo) * Next(); }

  private:
    uint32_t state_;
};

// Paints at twice the size and averages down, which smooths every edge. Coordinates are in
// picture heights: y from 0 at the top to 1 at the bottom, x from 0 to the aspect ratio.
class Painter {
  public:
    // The pixel buffer is sized from w_ and h_, which works because they are declared before
    // pixels_ and so initialised first.
    Painter(int width, int height)
        : w_(width * 2), h_(height * 2), pixels_(static_cast<size_t>(w_ * h_)) {}

    float aspect() const { return static_cast<float>(w_) / static_cast<float>(h_); }

    // Blends rather than overwrites, so colours with low alpha tint what is already there. Rows
    // from y0 up to but not including y1 are touched, and y0 must differ from y1 for the division.
    void Gradient(Color top, Color bottom, float y0 = 0.0f, float y1 = 1.0f) {
        for (int y = Row(y0); y < Row(y1); ++y) {
            const float t = (static_cast<float>(y) / static_cast<float>(h_) - y0) / (y1 - y0);
            const Color c = Mix(top, bottom, t);
            for (int x = 0; x < w_; ++x) {
                Blend(x, y, c);
            }
        }
    }

    void Ellipse(Vector2 c, float rx, float ry, Color color, float degrees = 0.0f) {
        const float s = static_cast<float>(h_);
        const float a = degrees * kPi / 180.0f;
        const float ca = std::cos(a);
        const float sa = std::sin(a);
        // The larger radius bounds the shape in every direction, so the box holds it at any
        // rotation; the box is then clipped to the picture.
        const float r = std::max(rx, ry) * s;
        const int x0 = std::max(0, static_cast<int>(c.x * s - r));
        const int x1 = std::min(w_ - 1, static_cast<int>(c.x * s + r) + 1);
        const int yA = std::max(0, static_cast<int>(c.y * s - r));
        const int yB = std::min(h_ - 1, static_cast<int>(c.y * s + r) + 1);
        for (int y = yA; y <= yB; ++y) {
            for (int x = x0; x <= x1; ++x) {
                // Tests the pixel's centre, converted back to picture heights.
                const float dx = (static_cast<float>(x) + 0.5f) / s - c.x;
                const float dy = (static_cast<float>(y) + 0.5f) / s - c.y;
                // Turns the offset into the ellipse's own axes and divides by the radii, so the
                // inside is a unit circle. As y points down, positive degrees turn clockwise on
                // screen.
                const float u = (dx * ca + dy * sa) / rx;
                const float v = (-dx * sa + dy * ca) / ry;
                if (u * u + v * v <= 1.0f) {
                    Blend(x, y, color);
                }
            }
        }
    }

    // Any simple polygon, filled by scanlines with the even-odd rule.
    void Polygon(std::initializer_list<Vector2> points, Color color) {
        std::vector<Vector2> p(points);
        PolygonV(p, color);
    }
    void PolygonV(const std::vector<Vector2>& p, Color color) {
        if (p.size() < 3) {
            return;
        }
        const float s = static_cast<float>(h_);
        float top = 1e9f;
        float bottom = -1e9f;
        for (const Vector2 v : p) {
            top = std::min(top, v.y);
            bottom = std::max(bottom, v.y);
        }
        std::vector<float> xs;
        // Clamped to the picture's rows, so shapes may stick out above or below.
        for (int y = std::max(0, Row(top)); y <= std::min(h_ - 1, Row(bottom)); ++y) {
            const float fy = (static_cast<float>(y) + 0.5f) / s;
            xs.clear();
            for (size_t i = 0; i < p.size(); ++i) {
                const Vector2 a = p[i];
                const Vector2 b = p[(i + 1) % p.size()];
                // An edge counts from its smaller y up to but not including its larger one. A
                // corner shared by two edges on the way down is thus counted once, and a
                // horizontal edge never passes, which keeps the division below from dividing by
                // zero.
                if ((a.y <= fy && b.y > fy) || (b.y <= fy && a.y > fy)) {
                    // An edge from (0, 0) to (1, 0.5) meets the row at y 0.25 at x 0.5.
                    xs.push_back(a.x + (fy - a.y) / (b.y - a.y) * (b.x - a.x));
                }
            }
            std::sort(xs.begin(), xs.end());
            // After sorting, the crossings pair up as entering and leaving, and the gaps between
            // pairs stay unpainted.
            for (size_t i = 0; i + 1 < xs.size(); i += 2) {
                // Takes the pixels whose centres lie between the crossings: 2.3 and 5.6 in pixels
                // give 2 to 5, with centres from 2.5 to 5.5.
                const int xa = std::max(0, static_cast<int>(std::ceil(xs[i] * s - 0.5f)));
                const int xb = std::min(w_ - 1, static_cast<int>(std::floor(xs[i + 1] * s - 0.5f)));
                for (int x = xa; x <= xb; ++x) {
                    Blend(x, y, color);
                }
            }
        }
    }

    // A rectangle along the segment plus a disc at each end, so joined segments show no notch at
    // the bend.
    void Line(Vector2 a, Vector2 b, float width, Color color) {
        Vector2 d = b - a;
        const float len = d.magnitude();
        // A segment without length has no direction to divide by, and draws nothing, not even its
        // round ends.
        if (len <= 0.0f) {
            return;
        }
        // The perpendicular, scaled to half the width, gives the offset to either side.
        const Vector2 n{-d.y / len * width * 0.5f, d.x / len * width * 0.5f};
        Polygon({a + n, b + n, b - n, a - n}, color);
        Ellipse(a, width * 0.5f, width * 0.5f, color);
        Ellipse(b, width * 0.5f, width * 0.5f, color);
    }

    // The corners may come in either order, since the fill sorts its crossings. Dinosaur relies on
    // this for legs when facing left, where x0 is greater than x1.
    void Rect(float x0, float y0, float x1, float y1, Color color) {
        Polygon({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, color);
    }

    // Fills everything below a wavy horizon.
    void Hills(float base, float amplitude, float frequency, float phase, Color color) {
        std::vector<Vector2> p;
        const int steps = 48;
        for (int i = 0; i <= steps; ++i) {
            const float x = aspect() * static_cast<float>(i) / static_cast<float>(steps);
            // The two weights add up to 1, so the ridge stays within `amplitude` of `base`: 0.6
            // with 0.05 lies between 0.55 and 0.65.
            p.push_back(
                {x, base - amplitude * (std::sin(x * frequency + phase) * 0.6f +
                                        std::sin(x * frequency * 2.3f + phase * 1.7f) * 0.4f)});
        }
        // Closes the outline just below the picture, so the bottom row is filled; the excess is
        // clipped.
        p.push_back({aspect(), 1.01f});
        p.push_back({0.0f, 1.01f});
        PolygonV(p, color);
    }

    // Averages each block of 2 x 2 painted pixels into one, written row by row from the top as
    // four bytes per pixel.
    Pixmap Resolve() const {
        Pixmap out;
        out.width = w_ / 2;
        out.height = h_ / 2;
        out.rgba.resize(static_cast<size_t>(out.width * out.height * 4));
        for (int y = 0; y < out.height; ++y) {
            for (int x = 0; x < out.width; ++x) {
                float acc[3] = {0, 0, 0};
                for (const int oy : {0, 1}) {
                    for (const int ox : {0, 1}) {
                        const Color& c =
                            pixels_[static_cast<size_t>((y * 2 + oy) * w_ + x * 2 + ox)];
                        acc[0] += c.r;
                        acc[1] += c.g;
                        acc[2] += c.b;
                    }
                }
                uint8_t* px = &out.rgba[static_cast<size_t>((y * out.width + x) * 4)];
                for (int k = 0; k < 3; ++k) {
                    // The quarter makes the mean of four samples, and the added 0.5 rounds to
                    // nearest: a sum of 2.0 gives 128.
                    px[k] = static_cast<uint8_t>(std::clamp(acc[k] * 0.25f, 0.0f, 1.0f) * 255.0f +
                                                 0.5f);
                }
                // The result is opaque throughout; PaintIcon writes its own alpha afterwards.
                px[3] = 255;
            }
        }
        return out;
    }

  private:
    int Row(float y) const { return static_cast<int>(y * static_cast<float>(h_)); }
    // Lays the colour over the pixel by its alpha: 0 leaves the pixel's colour, 1 replaces it. The
    // bounds test lets callers paint past the edges, as the smoke and the rockets do.
    void Blend(int x, int y, Color c) {
        if (x < 0 || y < 0 || x >= w_ || y >= h_) {
            return;
        }
        Color& d = pixels_[static_cast<size_t>(y * w_ + x)];
        d = {d.r + (c.r - d.r) * c.a, d.g + (c.g - d.g) * c.a, d.b + (c.b - d.b) * c.a, 1.0f};
    }

    int w_;
    int h_;
    std::vector<Color> pixels_;
};

enum class Figure { Raptor, TRex, Quad, LongNeck, Boss };

// A dinosaur in profile standing on `ground`, `size` picture-heights tall, facing right when
// `facing` is positive.
void Dinosaur(Painter& p, Figure kind, float x, float ground, float size, float facing, Color c,
              Color eye) {
    // Maps body coordinates to the picture: u runs towards the head, v is negative upwards, and
    // (0, 0) is the point on the ground. With x 0.62, ground 0.86, size 0.5 and facing -1,
    // at(0.44, -0.9) lands on (0.40, 0.41).
    const auto at = [&](float u, float v) {
        return Vector2{x + u * size * facing, ground + v * size};
    };
    // Mirroring reverses the sense of a rotation, so ellipse angles are multiplied by this as
    // well.
    const float f = facing;
    const Color dark = Shade(c, 0.75f);
    switch (kind) {
        case Figure::Raptor:
        case Figure::TRex:
        case Figure::Boss: {
            // Raptor, TRex and Boss share one body; the big ones get a thicker trunk, neck and
            // head, and teeth.
            const bool big = kind != Figure::Raptor;
            const float head = big ? 0.2f : 0.13f;
            // Tail and legs come before the trunk, which covers their joints; the eye comes after
            // the head, or the head would hide it.
            p.Polygon({at(-0.25f, -0.62f), at(-1.0f, -0.72f), at(-0.2f, -0.5f)}, c);  // tail
            p.Line(at(-0.05f, -0.5f), at(0.06f, -0.25f), 0.1f * size, dark);          // thigh
            p.Line(at(0.06f, -0.25f), at(0.0f, 0.0f), 0.06f * size, dark);
            p.Line(at(0.0f, 0.0f), at(0.12f, 0.0f), 0.05f * size, dark);
            p.Ellipse(at(0.0f, -0.58f), 0.36f * size, (big ? 0.2f : 0.15f) * size, c, -12.0f * f);
            p.Line(at(0.2f, -0.66f), at(0.36f, -0.86f), (big ? 0.16f : 0.09f) * size, c);  // neck
            p.Ellipse(at(0.44f, -0.9f), (head + 0.06f) * size, head * 0.6f * size, c, 8.0f * f);
            p.Line(at(0.3f, -0.6f), at(0.42f, -0.5f), 0.035f * size, dark);  // arm
            p.Ellipse(at(0.48f, -0.95f), 0.022f * size, 0.022f * size, eye);
            if (big) {
                p.Polygon({at(0.35f, -0.84f), at(0.66f, -0.86f), at(0.62f, -0.8f)},
                          Color{0.95f, 0.92f, 0.85f, 1.0f});  // teeth
            }
            if (kind == Figure::Boss) {
                for (int i = 0; i < 6; ++i) {
                    // Six spikes along the back, from u -0.3 to 0.3.
                    const float u = -0.3f + 0.12f * static_cast<float>(i);
                    p.Polygon({at(u - 0.04f, -0.74f), at(u + 0.04f, -0.74f), at(u, -0.9f)}, dark);
                }
            }
            break;
        }
        case Figure::Quad: {
            p.Polygon({at(-0.4f, -0.5f), at(-1.0f, -0.45f), at(-0.35f, -0.35f)}, c);
            for (const float u : {-0.28f, -0.18f, 0.2f, 0.3f}) {
                // Works out x by hand because Rect takes plain coordinates; the tops end inside
                // the body ellipse drawn next.
                p.Rect(x + (u - 0.05f) * size * f, ground - 0.36f * size,
                       x + (u + 0.05f) * size * f, ground, dark);
            }
            p.Ellipse(at(0.0f, -0.5f), 0.48f * size, 0.24f * size, c);
            p.Ellipse(at(0.55f, -0.45f), 0.17f * size, 0.12f * size, c, 15.0f * f);
            p.Ellipse(at(0.6f, -0.48f), 0.02f * size, 0.02f * size, eye);
            for (int i = 0; i < 5; ++i) {
                // Five back plates from u -0.3 to 0.22, their bases sunk into the body.
                const float u = -0.3f + 0.13f * static_cast<float>(i);
                p.Polygon({at(u - 0.05f, -0.68f), at(u + 0.05f, -0.68f), at(u, -0.84f)}, dark);
            }
            break;
        }
        case Figure::LongNeck: {
            p.Polygon({at(-0.4f, -0.55f), at(-1.2f, -0.35f), at(-0.35f, -0.42f)}, c);
            for (const float u : {-0.25f, -0.12f, 0.15f, 0.28f}) {
                p.Rect(x + (u - 0.05f) * size * f, ground - 0.4f * size, x + (u + 0.05f) * size * f,
                       ground, dark);
            }
            p.Ellipse(at(0.0f, -0.55f), 0.45f * size, 0.22f * size, c);
            // The neck lifts the head to about 1.3 times `size`, so this figure stands taller than
            // the size it is given.
            p.Line(at(0.3f, -0.62f), at(0.62f, -1.25f), 0.1f * size, c);
            p.Ellipse(at(0.68f, -1.28f), 0.1f * size, 0.06f * size, c);
            p.Ellipse(at(0.7f, -1.3f), 0.015f * size, 0.015f * size, eye);
            break;
        }
    }
}

// A sitting cat seen from the front, placed by the middle of its base. The ears reach 0.8 of
// `size`, the tail goes to the right, and the eyes are painted last to lie on the head.
void Cat(Painter& p, float x, float ground, float size, Color c, Color eye) {
    p.Ellipse({x, ground - 0.22f * size}, 0.2f * size, 0.24f * size, c);
    p.Ellipse({x, ground - 0.55f * size}, 0.15f * size, 0.14f * size, c);
    p.Polygon({{x - 0.14f * size, ground - 0.6f * size},
               {x - 0.05f * size, ground - 0.66f * size},
               {x - 0.12f * size, ground - 0.8f * size}},
              c);
    p.Polygon({{x + 0.14f * size, ground - 0.6f * size},
               {x + 0.05f * size, ground - 0.66f * size},
               {x + 0.12f * size, ground - 0.8f * size}},
              c);
    p.Line({x + 0.18f * size, ground - 0.06f * size}, {x + 0.36f * size, ground - 0.3f * size},
           0.05f * size, c);
    p.Ellipse({x - 0.055f * size, ground - 0.57f * size}, 0.025f * size, 0.03f * size, eye);
    p.Ellipse({x + 0.055f * size, ground - 0.57f * size}, 0.025f * size, 0.03f * size, eye);
}

void Stars(Painter& p, Dice& dice, int count, float maxY, Color c) {
    for (int i = 0; i < count; ++i) {
        // Three draws per star: radius, x, then y, as braces evaluate in order. A different count
        // therefore shifts every random choice after the stars.
        const float r = dice.Range(0.002f, 0.006f);
        p.Ellipse({dice.Range(0.0f, p.aspect()), dice.Range(0.0f, maxY)}, r, r, c);
    }
}

// Lets a recipe give fewer colours than the scene uses, or none at all.
Color PaletteAt(const PictureRecipe& r, size_t i, Color fallback) {
    return i < r.palette.size() ? r.palette[i] : fallback;
}

}  // namespace

Color Pixmap::At(int x, int y) const {
    // The checked access throws for an index outside the buffer. It does not check x by itself, so
    // x must be below `width` or the pixel comes from another row.
    const uint8_t* p = &rgba.at(static_cast<size_t>((y * width + x) * 4));
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

namespace {

// One picture being painted: its painter, its dice and the recipe's colours and figures.
struct PictureCanvas {
    // PaintPicture fills these fields by position, so a field added or moved here has to be
    // matched there.
    Painter& p;
    Dice& dice;
    Color sky;
    Color land;
    Color figure;
    Color highlight;
    Color eye;
    // Width in picture heights, the unit of the painter's x coordinates: 16 by 9 gives about 1.78.
    float w;
    int count;
    // A view into the recipe's string, valid as long as the recipe is.
    std::string_view motif;
    bool dark;
    // The y on which foreground figures stand, counted from the top; smaller values put them
    // further back.
    float ground;
};

// Sky, distant hills, near land.
void PaintBackdrop(PictureCanvas& c) {
    Painter& p = c.p;
    Dice& dice = c.dice;
    const float w = c.w;
    const std::string_view motif = c.motif;
    // Ends at 0.7, below the far hills' lowest ridge of 0.65, so no unpainted strip is left
    // between sky and land.
    p.Gradient(Shade(c.sky, c.dark ? 0.7f : 0.85f),
               Mix(c.sky, Color::white(), c.dark ? 0.1f : 0.35f), 0.0f, 0.7f);
    if (motif == "night" || motif == "boss") {
        Stars(p, dice, 60, 0.5f, Alpha(Color::white(), 0.8f));
        p.Ellipse({w * 0.78f, 0.18f}, 0.08f, 0.08f, Mix(c.highlight, Color::white(), 0.5f));
    } else if (motif == "sunrise" || motif == "victory") {
        p.Ellipse({w * 0.5f, 0.62f}, 0.22f, 0.22f, Alpha(c.highlight, 0.35f));
        p.Ellipse({w * 0.5f, 0.62f}, 0.14f, 0.14f, c.highlight);
    } else if (!c.dark) {
        // This random draw happens only in this branch, so bright scenes use one more number here
        // than dark ones, and their hills differ for the same seed.
        p.Ellipse({w * dice.Range(0.65f, 0.9f), 0.16f}, 0.06f, 0.06f,
                  Mix(c.highlight, Color::white(), 0.6f));
    }
    p.Hills(0.6f, 0.05f, 4.0f + dice.Range(0.0f, 2.0f), dice.Range(0.0f, 6.0f),
            Mix(c.land, c.sky, 0.45f));
    p.Hills(0.72f, 0.025f, 7.0f, dice.Range(0.0f, 6.0f), c.land);
    // Darkens the land towards the viewer, from nothing at 0.72 to 80 percent at the bottom edge.
    p.Gradient(Alpha(Shade(c.land, 1.0f), 0.0f), Alpha(Shade(c.land, 0.65f), 0.8f), 0.72f, 1.0f);
}

// Storm clouds with their lightning, and the volcano with its smoke.
void PaintWeather(PictureCanvas& c) {
    Painter& p = c.p;
    Dice& dice = c.dice;
    const float w = c.w;
    if (c.motif == "storm") {
        p.Ellipse({w * 0.3f, 0.12f}, 0.35f, 0.12f, Shade(c.sky, 0.6f));
        p.Ellipse({w * 0.7f, 0.1f}, 0.4f, 0.13f, Shade(c.sky, 0.5f));
        // One bolt per `count`, each of four joined segments that step down by 0.1 from 0.18 to
        // 0.58 and jitter sideways.
        for (int i = 0; i < c.count; ++i) {
            float x = dice.Range(0.1f, w - 0.1f);
            float y = 0.18f;
            for (int k = 0; k < 4; ++k) {
                const float nx = x + dice.Range(-0.05f, 0.05f);
                const float ny = y + 0.1f;
                p.Line({x, y}, {nx, ny}, 0.008f, c.highlight);
                x = nx;
                y = ny;
            }
        }
    }
    // The "boss" motif gets this on top of its starry sky. The cone comes first, then the glow at
    // its mouth, then the smoke.
    if (c.motif == "volcano" || c.motif == "boss") {
        const float vx = w * 0.62f;
        p.Polygon(
            {{vx - 0.45f, 0.75f}, {vx - 0.08f, 0.3f}, {vx + 0.08f, 0.3f}, {vx + 0.45f, 0.75f}},
            Shade(c.figure, 0.6f));
        p.Polygon(
            {{vx - 0.08f, 0.3f}, {vx + 0.08f, 0.3f}, {vx + 0.03f, 0.42f}, {vx - 0.04f, 0.45f}},
            c.highlight);
        for (int i = 0; i < 6; ++i) {
            // The puffs grow as they rise, from y 0.24 to -0.01, where the last is cut by the top
            // edge.
            p.Ellipse({vx + dice.Range(-0.1f, 0.1f), 0.24f - 0.05f * static_cast<float>(i)},
                      0.06f + 0.015f * static_cast<float>(i), 0.04f + 0.01f * static_cast<float>(i),
                      Alpha(Shade(c.sky, 0.5f), 0.7f));
        }
    }
}

void PaintCats(PictureCanvas& c) {
    for (int i = 0; i < c.count; ++i) {
        // Puts each cat in the middle of an equal share of the width: two cats on a width of 1.6
        // stand at 0.4 and 1.2.
        const float x = c.w * (static_cast<float>(i) + 0.5f) / static_cast<float>(c.count);
        Cat(c.p, x, c.ground, c.dice.Range(0.18f, 0.26f), i % 2 ? c.figure : Shade(c.figure, 0.6f),
            c.highlight);
    }
    if (c.motif == "victory") {
        // Confetti goes on after the cats and so falls in front of them.
        for (int i = 0; i < 40; ++i) {
            const float x = c.dice.Range(0.0f, c.w);
            const float y = c.dice.Range(0.0f, 0.6f);
            c.p.Polygon({{x, y}, {x + 0.015f, y + 0.005f}, {x + 0.01f, y + 0.02f}},
                        i % 2 ? c.highlight : c.figure);
        }
    }
}

void PaintRaptors(PictureCanvas& c) {
    for (int i = 0; i < c.count; ++i) {
        const float x = c.dice.Range(0.15f, c.w - 0.15f);
        // Stands for distance: at 0 a raptor has its feet on the ground line and size 0.28, close
        // to 1 it stands about 0.12 higher and is 0.16 tall. Except at night, distant ones also
        // fade towards the sky's colour.
        const float depth = c.dice.Range(0.0f, 1.0f);
        Dinosaur(c.p, Figure::Raptor, x, c.ground - 0.12f * depth, 0.28f - 0.12f * depth,
                 c.dice.Next() < 0.7f ? 1.0f : -1.0f,
                 c.motif == "night" ? Shade(c.figure, 0.5f) : Mix(c.figure, c.sky, depth * 0.4f),
                 c.motif == "night" ? c.highlight : c.eye);
    }
}

void PaintHerd(PictureCanvas& c) {
    for (int i = 0; i < c.count; ++i) {
        // Each animal keeps to the middle 60 percent of its own share of the width, which spreads
        // the herd without a strict grid.
        const float x =
            c.w * (static_cast<float>(i) + c.dice.Range(0.2f, 0.8f)) / static_cast<float>(c.count);
        const float depth = c.dice.Range(0.0f, 1.0f);
        // Every third animal is a long-neck, so a count below 3 shows none. All of them face left.
        Dinosaur(c.p, i % 3 == 2 ? Figure::LongNeck : Figure::Quad, x, c.ground - 0.1f * depth,
                 0.3f - 0.1f * depth, -1.0f, Mix(c.figure, c.sky, depth * 0.35f), c.eye);
    }
}

void PaintTyrant(PictureCanvas& c) {
    const bool boss = c.motif == "boss";
    Dinosaur(c.p, boss ? Figure::Boss : Figure::TRex, c.w * 0.42f, c.ground, 0.62f, 1.0f, c.figure,
             boss ? Color{1.0f, 0.2f, 0.1f} : c.highlight);
    // Starts at 1 because the tyrant itself is counted; a count of 1 shows it alone.
    for (int i = 1; i < c.count; ++i) {
        Dinosaur(c.p, Figure::Raptor, c.dice.Range(0.1f, c.w - 0.1f), c.ground + 0.02f, 0.16f, 1.0f,
                 Shade(c.figure, 0.8f), c.eye);
    }
}

void PaintVolcanoHerd(PictureCanvas& c) {
    for (int i = 0; i < c.count; ++i) {
        Dinosaur(c.p, Figure::Quad, c.dice.Range(0.1f, c.w * 0.45f), c.ground, 0.16f, 1.0f,
                 Shade(c.figure, 0.7f), c.eye);
    }
}

void PaintMap(PictureCanvas& c) {
    Painter& p = c.p;
    // The sheet covers most of the backdrop, leaving it as a border.
    p.Rect(0.05f, 0.06f, c.w - 0.05f, 0.94f, Mix(c.highlight, Color::white(), 0.55f));
    Vector2 prev{0.15f, 0.8f};
    // At least three stops, so that the route reads as one even with a count of 1.
    const int stops = std::max(3, c.count);
    for (int i = 1; i <= stops; ++i) {
        // The stops are evenly spaced up to 0.15 from the right edge; only their height is random.
        const Vector2 next{0.15f + (c.w - 0.3f) * static_cast<float>(i) / static_cast<float>(stops),
                           c.dice.Range(0.2f, 0.8f)};
        for (int k = 0; k < 8; ++k) {
            // Runs from 0 to 7/8 of the way, leaving the end to the larger stop mark. The mark at
            // the very last stop is red.
            const Vector2 dot = prev + (next - prev) * (static_cast<float>(k) / 8.0f);
            p.Ellipse(dot, 0.008f, 0.008f, Shade(c.figure, 0.6f));
        }
        p.Ellipse(next, 0.025f, 0.025f, i == stops ? Color{0.8f, 0.15f, 0.1f} : c.land);
        prev = next;
    }
}

void PaintTurret(PictureCanvas& c) {
    Painter& p = c.p;
    const float x = c.w * 0.5f;
    const float ground = c.ground;
    p.Rect(x - 0.12f, ground - 0.12f, x + 0.12f, ground, Shade(c.figure, 0.7f));
    p.Rect(x - 0.03f, ground - 0.3f, x + 0.03f, ground - 0.12f, Shade(c.figure, 0.5f));
    p.Rect(x - 0.1f, ground - 0.42f, x + 0.12f, ground - 0.28f, c.figure);
    p.Line({x + 0.1f, ground - 0.37f}, {x + 0.42f, ground - 0.42f}, 0.025f, Shade(c.figure, 0.5f));
    // Starts exactly where the barrel ends and runs to the picture's right edge, so moving the
    // barrel means moving this too.
    p.Line({x + 0.42f, ground - 0.42f}, {c.w, ground - 0.48f}, 0.01f, c.highlight);
}

void PaintAmmo(PictureCanvas& c) {
    Painter& p = c.p;
    const float ground = c.ground;
    // Two more rounds than `count`: a count of 3 gives five, from x 0.2 to 0.72. The crate painted
    // afterwards covers rounds that reach it.
    for (int i = 0; i < c.count + 2; ++i) {
        const float x = 0.2f + static_cast<float>(i) * 0.13f;
        p.Rect(x, ground - 0.3f, x + 0.07f, ground, c.highlight);
        p.Ellipse({x + 0.035f, ground - 0.3f}, 0.035f, 0.06f, Shade(c.highlight, 0.8f));
    }
    p.Rect(c.w - 0.5f, ground - 0.22f, c.w - 0.1f, ground, c.figure);
}

void PaintRockets(PictureCanvas& c) {
    Painter& p = c.p;
    for (int i = 0; i < c.count; ++i) {
        // Each further rocket is lower and further right. High counts run off the picture, where
        // the painter clips them.
        const float y = 0.3f + 0.2f * static_cast<float>(i);
        const float x = 0.25f + 0.3f * static_cast<float>(i);
        p.Line({x - 0.25f, y + 0.06f}, {x, y}, 0.04f, Alpha(c.highlight, 0.6f));
        p.Line({x, y}, {x + 0.22f, y - 0.05f}, 0.05f, Mix(c.figure, Color::white(), 0.5f));
        p.Polygon({{x + 0.22f, y - 0.08f}, {x + 0.3f, y - 0.06f}, {x + 0.22f, y - 0.02f}},
                  c.highlight);
    }
    // Painted after the rockets and facing left, towards them.
    Dinosaur(p, Figure::Quad, c.w * 0.75f, c.ground, 0.3f, -1.0f, c.figure, c.eye);
}

void PaintBarrels(PictureCanvas& c) {
    Painter& p = c.p;
    const float ground = c.ground;
    for (int i = 0; i < c.count + 1; ++i) {
        const float x = 0.2f + static_cast<float>(i) * 0.2f;
        // One barrel more than `count`, each with two dark bands that have to follow its body.
        p.Rect(x, ground - 0.22f, x + 0.14f, ground, c.highlight);
        p.Rect(x, ground - 0.16f, x + 0.14f, ground - 0.14f, Shade(c.highlight, 0.5f));
        p.Rect(x, ground - 0.07f, x + 0.14f, ground - 0.05f, Shade(c.highlight, 0.5f));
    }
}

void PaintDefeat(PictureCanvas& c) {
    Painter& p = c.p;
    const float ground = c.ground;
    for (int i = 0; i < 5; ++i) {
        const float x = 0.15f + 0.25f * static_cast<float>(i);
        p.Line({x, ground}, {x + 0.05f, ground - 0.2f}, 0.02f, Shade(c.figure, 0.6f));
    }
    // Three more marks than `count`, each a larger and a smaller ellipse at a random place on the
    // near ground.
    for (int i = 0; i < c.count + 3; ++i) {
        const float x = c.dice.Range(0.1f, c.w - 0.1f);
        const float y = c.dice.Range(0.8f, 0.95f);
        p.Ellipse({x, y}, 0.03f, 0.015f, Shade(c.land, 0.4f));
        p.Ellipse({x + 0.03f, y - 0.02f}, 0.01f, 0.008f, Shade(c.land, 0.4f));
    }
    // Its ground of 0.68 is well above the usual line and its size small, so it reads as far away.
    Dinosaur(p, Figure::Raptor, c.w * 0.8f, 0.68f, 0.14f, 1.0f, Shade(c.figure, 0.4f), c.highlight);
}

// What stands in the foreground, by motif.
struct MotifFigures {
    std::string_view motif;
    void (*paint)(PictureCanvas& c);
};
// PaintPicture takes the first match. Motifs that share a painter are told apart inside it through
// c.motif. The names must agree with those tested in PaintBackdrop, PaintWeather and the `dark`
// flag; a motif not listed gets a scene without foreground figures.
constexpr MotifFigures kFigures[] = {
    {"cats", PaintCats},           {"victory", PaintCats},   {"raptors", PaintRaptors},
    {"night", PaintRaptors},       {"storm", PaintRaptors},  {"herd", PaintHerd},
    {"sunrise", PaintHerd},        {"trex", PaintTyrant},    {"boss", PaintTyrant},
    {"volcano", PaintVolcanoHerd}, {"map", PaintMap},        {"turret", PaintTurret},
    {"ammo", PaintAmmo},           {"rocket", PaintRockets}, {"barrels", PaintBarrels},
    {"defeat", PaintDefeat},
};

// A vignette deepens the darker scenes.
void PaintVignette(Painter& p) {
    // Six overlapping gradients start between 0.7 and 0.95 and get stronger one by one, so the
    // darkness builds up towards the bottom edge.
    for (int ring = 0; ring < 6; ++ring) {
        const float r = static_cast<float>(ring);
        p.Gradient(Alpha(Color::black(), 0.0f), Alpha(Color::black(), 0.05f + 0.01f * r),
                   0.7f + 0.05f * r, 1.0f);
    }
}

}  // namespace

// The seed makes the result repeatable: the dice start afresh on each call and are shared by the
// layers.
Pixmap PaintPicture(const PictureRecipe& recipe, int width, int height) {
    // Sizes below 8 are raised to 8, so callers should read the dimensions from the returned
    // Pixmap.
    Painter p(std::max(8, width), std::max(8, height));
    Dice dice(recipe.seed);
    const std::string_view motif = recipe.motif;
    // The order follows the struct's fields. Palette entries 0 to 3 are sky, land, figure and
    // highlight, and `count` is held to 1 to 12, which keeps the painters' divisions by it valid.
    PictureCanvas c{p,
                    dice,
                    PaletteAt(recipe, 0, Color{0.6f, 0.8f, 0.95f}),
                    PaletteAt(recipe, 1, Color{0.35f, 0.55f, 0.25f}),
                    PaletteAt(recipe, 2, Color{0.5f, 0.4f, 0.3f}),
                    PaletteAt(recipe, 3, Color{0.95f, 0.8f, 0.3f}),
                    Color{0.05f, 0.05f, 0.05f},
                    p.aspect(),
                    std::clamp(recipe.count, 1, 12),
                    motif,
                    motif == "night" || motif == "storm" || motif == "defeat" || motif == "boss",
                    0.86f};
    PaintBackdrop(c);
    PaintWeather(c);
    for (const MotifFigures& figures : kFigures) {
        if (figures.motif == motif) {
            figures.paint(c);
            break;
        }
    }
    // Comes last, so it darkens the figures along with the land.
    if (c.dark) {
        PaintVignette(p);
    }
    return p.Resolve();
}

Pixmap PaintIcon(int size) {
    // Raised here as well as used for the painter, so the corner loops below match the buffer's
    // real size.
    size = std::max(8, size);
    // A square picture has aspect 1, so x and y both run from 0 to 1 below.
    Painter p(size, size);
    const Color sky{0.98f, 0.62f, 0.28f};
    const Color land{0.22f, 0.42f, 0.2f};
    const Color rex{0.33f, 0.5f, 0.24f};
    const Color sight{0.85f, 0.1f, 0.08f};
    p.Gradient(Shade(sky, 0.8f), Mix(sky, Color::white(), 0.45f), 0.0f, 0.72f);
    p.Ellipse({0.5f, 0.66f}, 0.2f, 0.2f, Mix(sky, Color::white(), 0.7f));
    p.Hills(0.68f, 0.03f, 5.0f, 1.0f, Mix(land, sky, 0.4f));
    p.Rect(0.0f, 0.8f, 1.0f, 1.0f, land);
    // Facing left puts the head's centre near (0.33, 0.27), close to the sight's `aim` below;
    // moving or resizing the dinosaur means moving the sight.
    Dinosaur(p, Figure::TRex, 0.62f, 0.86f, 0.66f, -1.0f, rex, Color{1.0f, 0.85f, 0.2f});
    Cat(p, 0.2f, 0.9f, 0.3f, Color{0.15f, 0.12f, 0.12f}, Color{0.4f, 0.9f, 0.3f});
    // The sight on the tyrannosaur's head, thick enough to read at 16 pixels.
    const Vector2 aim{0.34f, 0.3f};
    const float ring = 0.17f;
    // At 16 pixels this is 0.075, or 1.2 pixels wide; from about 27 pixels upwards the fixed 0.045
    // is the larger.
    const float stroke = std::max(0.045f, 1.2f / static_cast<float>(size));
    // 48 short chords make the ring, and the round ends of Line close the joints.
    for (int i = 0; i < 48; ++i) {
        const float a0 = 2.0f * kPi * static_cast<float>(i) / 48.0f;
        const float a1 = 2.0f * kPi * static_cast<float>(i + 1) / 48.0f;
        p.Line(aim + Vector2{std::cos(a0), std::sin(a0)} * ring,
               aim + Vector2{std::cos(a1), std::sin(a1)} * ring, stroke, sight);
    }
    for (const Vector2 d : {Vector2{1, 0}, Vector2{-1, 0}, Vector2{0, 1}, Vector2{0, -1}}) {
        // Each arm crosses the ring, from 0.45 to 1.35 of its radius, which leaves the centre
        // open.
        p.Line(aim + d * (ring * 0.45f), aim + d * (ring * 1.35f), stroke, sight);
    }
    Pixmap icon = p.Resolve();

    // Rounded corners: each pixel's alpha is how much of it lies inside the tile, from 4 x 4
    // samples.
    const float radius = 0.2f * static_cast<float>(size);
    const float edge = static_cast<float>(size);
    // Measures the distance to the nearest point of the inner square, so only the corners can fall
    // outside. With size 100 and radius 20, (2, 2) is 25.5 from (20, 20) and outside, while (2,
    // 50) is 18 from (20, 50) and inside.
    const auto inside = [&](float x, float y) {
        const float cx = std::clamp(x, radius, edge - radius);
        const float cy = std::clamp(y, radius, edge - radius);
        return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius;
    };
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            int covered = 0;
            for (int s = 0; s < 16; ++s) {
                // The samples sit at 1/8, 3/8, 5/8 and 7/8 of the pixel in each direction.
                covered +=
                    inside(static_cast<float>(x) + (static_cast<float>(s % 4) + 0.5f) / 4.0f,
                           static_cast<float>(y) + (static_cast<float>(s / 4) + 0.5f) / 4.0f);
            }
            // Replaces the full alpha from Resolve and leaves the colours unscaled. All 16 samples
            // give 255, 8 give 127.
            icon.rgba[static_cast<size_t>((y * size + x) * 4 + 3)] =
                static_cast<uint8_t>(covered * 255 / 16);
        }
    }
    return icon;
}

}  // namespace dg::render
