/*
 * Turns a model's name into a mesh put together from boxes, cylinders, balls and prisms.
 * BuildModel chooses a builder by prefix or whole name. For a dinosaur it looks up the recipe, and
 * Dinosaur finds the shape in kDinoShapes, builds a two- or four-legged body, then passes the
 * returned BipedFrame to the shape's extras, which hang crests, spikes and horns on it. Props come
 * from a second table, and the other pieces have one function each. An empty mesh is how the inner
 * builders say they don't know a name, and BuildModel turns that into nullopt.
 */
#include "frontend/models/ModelLibrary.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <type_traits>
#include <variant>

#include "content/assembly/LevelAssembly.h"

namespace dg::render {
namespace {

using Style = MeshBuilder::Style;

// Turns about the x axis in degrees, from upright towards the front: 0 leaves a cylinder standing,
// 90 lays it along +z and -90 along -z.
Quaternion Tilt(float degrees) {
    return Quaternion::Euler(degrees, 0.0f, 0.0f);
}

// The far end of a cylinder of this length built with the same Tilt, measured from its base.
// Along(40, 0.42) is about (0, 0.32, 0.27), which is how the next piece finds its place.
Vector3 Along(float tiltDegrees, float length) {
    return Tilt(tiltDegrees) * Vector3{0.0f, length, 0.0f};
}

// A grey that the material colour is multiplied into, so 0.8 gives a darker version of whatever
// colour the instance has.
Style Tinted(float shade = 1.0f, AnimPart part = AnimPart::Static, Vector3 pivot = {}) {
    return {Color{shade, shade, shade}, true, part, pivot};
}

// Keeps its own colour whatever the material is, as the tint flag is off.
Style Fixed(Color c, AnimPart part = AnimPart::Static, Vector3 pivot = {}) {
    return {c, false, part, pivot};
}

// Takes the style by value, so the palette's entry is unchanged; colour, tint and seating carry
// over. The pivot is a point in the model's space, the joint the part moves about.
Style WithPart(Style s, AnimPart part, Vector3 pivot) {
    s.part = part;
    s.pivot = pivot;
    return s;
}

// For a part that grows out of the body or stands on the ground.
Style Seated(Style s) {
    s.seated = true;
    return s;
}

constexpr Color kEye{0.08f, 0.07f, 0.06f};
constexpr Color kTooth{0.95f, 0.93f, 0.85f};
constexpr Color kClaw{0.25f, 0.22f, 0.2f};

// ---------------------------------------------------------------------------------------------
// Dinosaurs. Authored facing +z with the feet on y = 0, about 1.8 tall and 2.4 long at size 1,
// the box the body's collider covers.

struct DinoPalette {
    Style body = Tinted(1.0f);
    Style shade = Tinted(0.8f);
    Style belly = Tinted(1.15f);
    // Left at the default until Dinosaur fills it in from the recipe.
    Style accent;
    Style eye = Fixed(kEye);
    Style tooth = Fixed(kTooth);
    Style claw = Fixed(kClaw);
    // The far version keeps the silhouette and leaves out what is smaller than a pixel there.
    bool far = false;
};

// Lengths are in model units and angles in degrees. The shape table names only the fields that
// differ from these defaults, so changing a default changes each two-legged shape that leaves it
// out.
struct BipedSpec {
    float hip = 0.9f;
    // Full width, height and length; Biped halves them into radii.
    Vector3 torso{0.55f, 0.62f, 1.1f};
    float neckLength = 0.42f;
    float neckTilt = 40.0f;  // from upright towards the front
    float neckRadius = 0.14f;
    Vector3 head{0.3f, 0.3f, 0.55f};
    float tailLength = 1.25f;
    float tailRadius = 0.2f;
    // Degrees below level.
    float tailDroop = 6.0f;
    float legThickness = 0.22f;
    // Zero or less leaves the arms out.
    float armLength = 0.3f;
    bool teeth = true;
};

// Where the biped's pieces ended up, for the shape's own extras.
struct BipedFrame {
    Vector3 torso;
    Vector3 neckBase;
    Vector3 head;
    Vector3 tailBase;
};

// Builds from the torso outwards, each piece placed from the one before, so a new hip height or
// torso size carries the rest along. Pieces on the centre line come first and one left side
// follows, which MirrorX doubles. The returned points let the extras attach without working out
// the proportions again.
BipedFrame Biped(MeshBuilder& b, const BipedSpec& s, const DinoPalette& pal) {
    BipedFrame f;
    // The body's middle sits a little above the hip: with the defaults, 0.9 + 0.62 x 0.18 is about
    // 1.01.
    f.torso = {0.0f, s.hip + s.torso.y * 0.18f, 0.05f};
    b.Sphere(f.torso, s.torso * 0.5f, 8, 6, pal.body, Tilt(-6.0f));
    if (!pal.far) {
        // A lighter belly under the chest.
        b.Sphere(f.torso + Vector3{0.0f, -s.torso.y * 0.16f, s.torso.z * 0.1f},
                 Vector3{s.torso.x * 0.42f, s.torso.y * 0.36f, s.torso.z * 0.38f}, 8, 4, pal.belly);
    }

    // This point is also the pivot of the neck, head, jaw, teeth and eyes. They must share it, or
    // they would drift apart when the head nods.
    f.neckBase = f.torso + Vector3{0.0f, s.torso.y * 0.22f, s.torso.z * 0.38f};
    const Style neck = Seated(WithPart(pal.body, AnimPart::Head, f.neckBase));
    b.Cylinder(f.neckBase, s.neckRadius * 1.2f, s.neckRadius, s.neckLength, 6, neck,
               Tilt(s.neckTilt));
    // With the defaults the neck starts near (0, 1.15, 0.47) and ends near (0, 1.47, 0.74); the
    // head's centre then goes a little further up and forward.
    const Vector3 neckEnd = f.neckBase + Along(s.neckTilt, s.neckLength);
    f.head = neckEnd + Vector3{0.0f, s.head.y * 0.15f, s.head.z * 0.32f};
    const Style head = WithPart(pal.body, AnimPart::Head, f.neckBase);
    b.Box(f.head, s.head, head, Tilt(4.0f));
    // Lower jaw in the belly colour, teeth between.
    const Style jaw = WithPart(pal.belly, AnimPart::Head, f.neckBase);
    if (!pal.far) {
        b.Box(f.head + Vector3{0.0f, -s.head.y * 0.45f, s.head.z * 0.08f},
              Vector3{s.head.x * 0.85f, s.head.y * 0.3f, s.head.z * 0.8f}, jaw, Tilt(8.0f));
    }
    if (s.teeth && !pal.far) {
        b.Box(f.head + Vector3{0.0f, -s.head.y * 0.32f, s.head.z * 0.2f},
              Vector3{s.head.x * 0.9f, s.head.y * 0.1f, s.head.z * 0.55f},
              WithPart(pal.tooth, AnimPart::Head, f.neckBase));
    }

    f.tailBase = f.torso + Vector3{0.0f, s.torso.y * 0.05f, -s.torso.z * 0.4f};
    // -90 points straight back and the droop lowers the tip: the default 6 degrees over a length
    // of 1.25 drops it by about 0.13.
    b.Cylinder(f.tailBase, s.tailRadius, 0.02f, s.tailLength, 6,
               Seated(WithPart(pal.body, AnimPart::Tail, f.tailBase)), Tilt(-90.0f - s.tailDroop));

    // The left side; mirrored below.
    const size_t sideStart = b.vertexCount();
    // The leg offsets below are written for a hip at 0.9. A hip at 1.05 stretches them by about
    // 1.17, and one at 0.75 shrinks them to 0.83.
    const float legScale = s.hip / 0.9f;
    // Negative x is the left side. This is the pivot of the whole leg, so thigh, shin, foot and
    // claw swing together.
    const Vector3 hip{-s.torso.x * 0.34f, s.hip, f.torso.z - 0.12f};
    // The walking legs use the back-leg parts, and the arms further down use the front-leg ones.
    const Style leg = WithPart(pal.body, AnimPart::LegBackLeft, hip);
    const Style legShade = WithPart(pal.shade, AnimPart::LegBackLeft, hip);
    const float t = s.legThickness;
    if (pal.far) {
        // One tapering post from hip to ground.
        b.Box(Vector3{hip.x, s.hip * 0.5f, hip.z}, Vector3{t * 0.8f, s.hip, t * 1.1f}, leg);
        // This path returns early, so it has to mirror its own leg; arms and eyes are left out at
        // this distance.
        b.MirrorX(sideStart);
        return f;
    }
    // Thigh and shin lean opposite ways to make a knee. At scale 1 they cover heights of about 0.4
    // to 1.0 and 0.07 to 0.53, and the overlap hides the joint.
    b.Box(hip + Vector3{0.0f, -0.2f, 0.06f} * legScale, Vector3{t, 0.52f * legScale, t * 1.5f}, leg,
          Tilt(-18.0f));
    b.Box(hip + Vector3{0.0f, -0.6f, -0.04f} * legScale,
          Vector3{t * 0.6f, 0.45f * legScale, t * 0.6f}, legShade, Tilt(22.0f));
    // Height and thickness are not scaled, so the sole stays on y = 0 for any hip: 0.05 - 0.1 / 2
    // = 0.
    b.Box(Vector3{hip.x, 0.05f, hip.z + 0.1f * legScale}, Vector3{t * 0.8f, 0.1f, 0.36f * legScale},
          legShade);
    b.Box(Vector3{hip.x, 0.04f, hip.z + 0.3f * legScale}, Vector3{t * 0.7f, 0.07f, 0.08f},
          WithPart(pal.claw, AnimPart::LegBackLeft, hip));

    if (s.armLength > 0.0f) {
        const Vector3 shoulder =
            f.torso + Vector3{-s.torso.x * 0.36f, -s.torso.y * 0.05f, s.torso.z * 0.3f};
        // 150 degrees points down and forward. The box is centred half an arm's length along that
        // line, so its upper end stays at the shoulder it swings about.
        b.Box(shoulder + Along(150.0f, s.armLength * 0.5f), Vector3{0.07f, s.armLength, 0.07f},
              WithPart(pal.shade, AnimPart::LegFrontLeft, shoulder), Tilt(150.0f));
    }
    // Eye.
    b.Box(f.head + Vector3{-s.head.x * 0.5f, s.head.y * 0.18f, s.head.z * 0.12f},
          Vector3{0.04f, 0.07f, 0.07f}, WithPart(pal.eye, AnimPart::Head, f.neckBase));
    // Doubles the leg, arm and eye added since sideStart. A centred piece added in between would
    // be drawn twice in the same place.
    b.MirrorX(sideStart);
    return f;
}

// The four-legged counterpart of BipedSpec, with the same units; it has separate heights for the
// front and rear leg joints.
struct QuadSpec {
    float shoulder = 0.75f;  // height where the front legs join
    float hip = 0.85f;
    Vector3 torso{0.9f, 0.8f, 1.5f};
    float legRadius = 0.14f;
    float neckLength = 0.4f;
    float neckTilt = 70.0f;
    float neckRadius = 0.2f;
    Vector3 head{0.35f, 0.32f, 0.5f};
    float tailLength = 1.0f;
    float tailRadius = 0.25f;
    float tailDroop = 14.0f;
};

// Follows the same order as Biped and returns the same kind of frame, so extras can be written
// without knowing which body they get.
BipedFrame Quadruped(MeshBuilder& b, const QuadSpec& s, const DinoPalette& pal) {
    BipedFrame f;
    const float back = (s.shoulder + s.hip) * 0.5f;
    f.torso = {0.0f, back + s.torso.y * 0.25f, 0.0f};
    // Slopes the back to join the two leg heights. The defaults give atan2(0.1, 1.5), about 3.8
    // degrees, front end lower; a shoulder higher than the hip gives a negative angle and lifts
    // the front.
    const float pitch = std::atan2(s.hip - s.shoulder, s.torso.z) * 57.2958f;
    b.Sphere(f.torso, s.torso * 0.5f, 9, 6, pal.body, Tilt(pitch));
    if (!pal.far) {
        b.Sphere(f.torso + Vector3{0.0f, -s.torso.y * 0.2f, 0.0f},
                 Vector3{s.torso.x * 0.4f, s.torso.y * 0.3f, s.torso.z * 0.42f}, 8, 4, pal.belly);
    }

    f.neckBase = f.torso + Vector3{0.0f, s.torso.y * 0.1f, s.torso.z * 0.42f};
    b.Cylinder(f.neckBase, s.neckRadius * 1.3f, s.neckRadius, s.neckLength, 6,
               Seated(WithPart(pal.body, AnimPart::Head, f.neckBase)), Tilt(s.neckTilt));
    // A tilt past 90 carries the head below the neck's base: 105 degrees over 0.3 lowers it by
    // about 0.08.
    const Vector3 neckEnd = f.neckBase + Along(s.neckTilt, s.neckLength);
    f.head = neckEnd + Vector3{0.0f, 0.0f, s.head.z * 0.3f};
    b.Box(f.head, s.head, WithPart(pal.body, AnimPart::Head, f.neckBase), Tilt(10.0f));
    if (!pal.far) {
        b.Box(f.head + Vector3{0.0f, -s.head.y * 0.35f, s.head.z * 0.1f},
              Vector3{s.head.x * 0.8f, s.head.y * 0.3f, s.head.z * 0.8f},
              WithPart(pal.belly, AnimPart::Head, f.neckBase), Tilt(12.0f));
    }

    f.tailBase = f.torso + Vector3{0.0f, 0.0f, -s.torso.z * 0.42f};
    b.Cylinder(f.tailBase, s.tailRadius, 0.03f, s.tailLength, 6,
               Seated(WithPart(pal.body, AnimPart::Tail, f.tailBase)), Tilt(-90.0f - s.tailDroop));

    const size_t sideStart = b.vertexCount();
    const float x = -s.torso.x * 0.3f;
    const Vector3 front{x, s.shoulder, s.torso.z * 0.3f};
    const Vector3 rear{x, s.hip, -s.torso.z * 0.3f};
    // Legs stand on y = 0 and run 0.05 past the joint, so their tops are buried in the body. The
    // pivot is the joint at the top, not the foot.
    b.Cylinder(Vector3{x, 0.0f, front.z}, s.legRadius, s.legRadius * 1.15f, s.shoulder + 0.05f, 6,
               Seated(WithPart(pal.shade, AnimPart::LegFrontLeft, front)));
    b.Cylinder(Vector3{x, 0.0f, rear.z}, s.legRadius * 1.1f, s.legRadius * 1.35f, s.hip + 0.05f, 6,
               Seated(WithPart(pal.shade, AnimPart::LegBackLeft, rear)));
    // Each foot takes its leg's joint as pivot, so it swings with the leg.
    for (const Vector3 foot : {front, rear}) {
        if (pal.far) {
            break;
        }
        // The front joint has positive z and the rear one negative, so the sign tells which leg
        // the foot belongs to.
        const AnimPart part = foot.z > 0.0f ? AnimPart::LegFrontLeft : AnimPart::LegBackLeft;
        b.Box(Vector3{x, 0.04f, foot.z + s.legRadius * 0.6f},
              Vector3{s.legRadius * 2.2f, 0.08f, s.legRadius * 1.4f},
              WithPart(pal.claw, part, foot));
    }
    if (!pal.far) {
        b.Box(f.head + Vector3{-s.head.x * 0.5f, s.head.y * 0.15f, 0.0f},
              Vector3{0.04f, 0.07f, 0.07f}, WithPart(pal.eye, AnimPart::Head, f.neckBase));
    }
    // Runs for the far version as well, which still has its two left legs to copy.
    b.MirrorX(sideStart);
    return f;
}

// A row of spikes or plates along the back, alternating sides when `stagger` is set.
void BackRow(MeshBuilder& b, const BipedFrame& f, float startZ, float endZ, int count, float height,
             float baseY, const Style& style, bool stagger, bool plates) {
    for (int i = 0; i < count; ++i) {
        // Position along the row from 0 to 1. A single spike goes in the middle, which also avoids
        // dividing by zero.
        const float t = count > 1 ? static_cast<float>(i) / static_cast<float>(count - 1) : 0.5f;
        const float z = startZ + (endZ - startZ) * t;
        // 1 in the middle of the row and 0.4 at its ends. The height factor below then runs from
        // 0.55 + 0.45 x 0.4 = 0.73 up to 1, so a height of 0.5 gives 0.365 at the ends.
        const float arch = 1.0f - std::fabs(t - 0.5f) * 1.2f;
        const float h = height * (0.55f + 0.45f * arch);
        const float x = stagger ? (i % 2 == 0 ? -0.06f : 0.06f) : 0.0f;
        // The row's base is raised with the same arch, up to 0.08 in the middle, to follow the
        // curve of the back.
        const Vector3 at{x, baseY + arch * 0.08f, z};
        if (plates) {
            // A thin upright triangle whose base runs along the spine; the flat sides face left
            // and right.
            b.Prism(at, {0.0f, 0.0f, -h * 0.45f}, {0.0f, 0.0f, h * 0.45f}, {0.0f, h, 0.0f}, 0.05f,
                    style);
        } else {
            b.Cylinder(at, h * 0.25f, 0.0f, h, 4, Seated(style));
        }
    }
    (void)f;
}

// The tyrant's build, which the boss shares.
BipedSpec TyrantSpec() {
    return BipedSpec{.torso = {0.7f, 0.72f, 1.2f},
                     .neckLength = 0.3f,
                     .neckTilt = 50.0f,
                     .neckRadius = 0.2f,
                     .head = {0.42f, 0.42f, 0.66f},
                     .tailLength = 1.2f,
                     .tailRadius = 0.26f,
                     .legThickness = 0.28f,
                     .armLength = 0.14f};
}

// What a shape adds to its body: crests, plates, horns, stripes.
using DinoExtras = void (*)(MeshBuilder& b, const BipedFrame& f, const DinoPalette& pal);

// Offsets in the extras are written for their own shape's proportions. This torso is 0.45 high, so
// its top is 0.225 above the centre and the strip at 0.22 lies half sunk in it. Resize the body
// and these need checking too.
void CompyExtras(MeshBuilder& b, const BipedFrame& f, const DinoPalette& pal) {
    b.Box(f.torso + Vector3{0.0f, 0.22f, -0.1f}, {0.16f, 0.06f, 0.7f}, pal.accent);
}

// Stripes across the back and a feather crest.
void RaptorExtras(MeshBuilder& b, const BipedFrame& f, const DinoPalette& pal) {
    // Four bands at z offsets 0.3, 0.1, -0.1 and -0.3, tilted by the same -6 degrees as the torso.
    for (int i = 0; i < 4; ++i) {
        b.Box(f.torso + Vector3{0.0f, 0.27f, 0.3f - 0.2f * static_cast<float>(i)},
              {0.42f, 0.06f, 0.07f}, pal.accent, Tilt(-6.0f));
    }
    b.Prism(f.head + Vector3{0.0f, 0.12f, -0.2f}, {0, 0, -0.18f}, {0, 0, 0.1f}, {0, 0.16f, -0.2f},
            0.05f, WithPart(pal.accent, AnimPart::Head, f.neckBase));
}

void CrestExtras(MeshBuilder& b, const BipedFrame& f, const DinoPalette& pal) {
    const size_t start = b.vertexCount();
    b.Prism(f.head + Vector3{-0.08f, 0.14f, 0.0f}, {0, 0, -0.26f}, {0, 0, 0.22f},
            {0, 0.24f, -0.08f}, 0.03f, WithPart(pal.accent, AnimPart::Head, f.neckBase));
    b.MirrorX(start);
    // A frill behind the head.
    b.Cylinder(f.neckBase + Along(40.0f, 0.3f), 0.26f, 0.2f, 0.05f, 8,
               WithPart(pal.accent, AnimPart::Head, f.neckBase), Tilt(-40.0f));
}

void RunnerExtras(MeshBuilder& b, const BipedFrame& f, const DinoPalette& pal) {
    // Mostly buried: its top is 0.16 + 0.12 = 0.28 above the torso's centre, where the body itself
    // ends at 0.25, so only a low saddle shows.
    b.Sphere(f.torso + Vector3{0.0f, 0.16f, 0.0f}, {0.2f, 0.12f, 0.42f}, 6, 4, pal.accent);
}

void DomeExtras(MeshBuilder& b, const BipedFrame& f, const DinoPalette& pal) {
    const Style dome = WithPart(pal.accent, AnimPart::Head, f.neckBase);
    // The head is 0.28 high, so the ball's centre lies just above its top at 0.14 and roughly the
    // upper half shows as the dome.
    b.Sphere(f.head + Vector3{0.0f, 0.16f, -0.04f}, {0.2f, 0.18f, 0.24f}, 8, 5, dome);
    for (const float x : {-0.16f, 0.16f}) {
        b.Cylinder(f.head + Vector3{x, 0.1f, -0.2f}, 0.05f, 0.0f, 0.1f, 4, Seated(dome),
                   Tilt(-60.0f));
    }
}

// The swept-back tube crest.
void HadroExtras(MeshBuilder& b, const BipedFrame& f, const DinoPalette& pal) {
    // Tilted back 55 degrees, a length of 0.7 ends about 0.4 above and 0.57 behind its base. It
    // turns with the head because it shares the neck's pivot.
    b.Cylinder(f.head + Vector3{0.0f, 0.12f, 0.0f}, 0.07f, 0.05f, 0.7f, 6,
               Seated(WithPart(pal.accent, AnimPart::Head, f.neckBase)), Tilt(-55.0f));
    b.Box(f.head + Vector3{0.0f, -0.05f, 0.3f}, {0.32f, 0.1f, 0.2f},
          WithPart(pal.belly, AnimPart::Head, f.neckBase));
}

void TheropodExtras(MeshBuilder& b, const BipedFrame& f, const DinoPalette& pal) {
    const size_t start = b.vertexCount();
    // A positive turn about z leans the left horn outwards, to -x; the mirrored copy leans the
    // other way.
    b.Cylinder(f.head + Vector3{-0.12f, 0.14f, -0.08f}, 0.06f, 0.0f, 0.2f, 4,
               Seated(WithPart(pal.accent, AnimPart::Head, f.neckBase)),
               Quaternion::Euler(0.0f, 0.0f, 35.0f));
    b.MirrorX(start);
    // Comes after MirrorX on purpose: the row lies on the centre line and would otherwise be
    // doubled.
    BackRow(b, f, 0.4f, -0.9f, 6, 0.08f, f.torso.y + 0.3f, pal.accent, false, false);
}

void StegoExtras(MeshBuilder& b, const BipedFrame& f, const DinoPalette& pal) {
    // Nine plates, alternately 0.06 left and right of the spine.
    BackRow(b, f, 0.55f, -0.95f, 9, 0.5f, f.torso.y + 0.3f, pal.accent, true, true);
    // Four tail spikes leaning outwards by the sign of x. Their pivot is the tail's base, so they
    // sway with the tail instead of hanging in the air behind it.
    for (const float x : {-0.12f, 0.12f}) {
        for (const float z : {-1.0f, -1.15f}) {
            b.Cylinder(Vector3{x, f.torso.y - 0.15f, z}, 0.04f, 0.0f, 0.32f, 4,
                       Seated(WithPart(pal.tooth, AnimPart::Tail, f.tailBase)),
                       Quaternion::Euler(0.0f, 0.0f, x < 0 ? 50.0f : -50.0f));
        }
    }
}

void TrikeExtras(MeshBuilder& b, const BipedFrame& f, const DinoPalette& pal) {
    const Style frill = WithPart(pal.accent, AnimPart::Head, f.neckBase);
    // A wide, short frustum makes the frill: a disc 0.07 thick, tipped back 70 degrees so its flat
    // face stands up behind the head.
    b.Cylinder(f.head + Vector3{0.0f, 0.12f, -0.28f}, 0.5f, 0.42f, 0.07f, 9, frill, Tilt(-70.0f));
    const Style horn = Seated(WithPart(pal.tooth, AnimPart::Head, f.neckBase));
    for (const float x : {-0.13f, 0.13f}) {
        b.Cylinder(f.head + Vector3{x, 0.18f, 0.05f}, 0.05f, 0.0f, 0.45f, 5, horn, Tilt(60.0f));
    }
    // The nose horn is on the centre line at z = 0.3, which is the front of a head 0.6 long.
    b.Cylinder(f.head + Vector3{0.0f, 0.0f, 0.3f}, 0.05f, 0.0f, 0.18f, 5, horn, Tilt(30.0f));
}

void AnkyloExtras(MeshBuilder& b, const BipedFrame& f, const DinoPalette& pal) {
    b.Sphere(f.torso + Vector3{0.0f, 0.1f, 0.0f}, {0.62f, 0.3f, 0.74f}, 9, 4, pal.shade);
    const size_t start = b.vertexCount();
    // Five spikes down the left flank, at z offsets from 0.55 to -0.53, turned 80 degrees so they
    // stick out almost level.
    for (int i = 0; i < 5; ++i) {
        b.Cylinder(f.torso + Vector3{-0.55f, 0.0f, 0.55f - 0.27f * static_cast<float>(i)}, 0.07f,
                   0.0f, 0.22f, 4, Seated(pal.accent), Quaternion::Euler(0.0f, 0.0f, 80.0f));
    }
    b.MirrorX(start);
    // The tail is 1.0 long and droops only 2 degrees, so an offset of -1.0 puts the club round its
    // tip. It is added after the mirroring because it is centred.
    b.Sphere(f.tailBase + Vector3{0.0f, -0.05f, -1.0f}, {0.22f, 0.16f, 0.2f}, 6, 4,
             WithPart(pal.accent, AnimPart::Tail, f.tailBase));
}

void TrexExtras(MeshBuilder& b, const BipedFrame& f, const DinoPalette& pal) {
    BackRow(b, f, 0.45f, -1.1f, 7, 0.1f, f.torso.y + 0.32f, pal.accent, false, false);
}

// The tyrant's bigger spikes and its horns.
void BossExtras(MeshBuilder& b, const BipedFrame& f, const DinoPalette& pal) {
    // Added before `start` is taken, so the spikes stay outside the range that is mirrored.
    BackRow(b, f, 0.45f, -1.1f, 10, 0.3f, f.torso.y + 0.32f, pal.accent, false, false);
    const size_t start = b.vertexCount();
    b.Cylinder(f.head + Vector3{-0.16f, 0.18f, -0.2f}, 0.07f, 0.0f, 0.32f, 4,
               Seated(WithPart(pal.tooth, AnimPart::Head, f.neckBase)),
               Quaternion::Euler(-40.0f, 0.0f, 30.0f));
    b.MirrorX(start);
}

// The sail.
void SpinoExtras(MeshBuilder& b, const BipedFrame& f, const DinoPalette& pal) {
    // The base is 0.25 above the torso's centre while the body reaches 0.33 there, so the sail's
    // lower edge is hidden in the back.
    b.Prism(f.torso + Vector3{0.0f, 0.25f, 0.0f}, {0, 0, -0.7f}, {0, 0, 0.55f}, {0, 0.75f, -0.05f},
            0.04f, pal.accent);
}

void BrontoExtras(MeshBuilder& b, const BipedFrame& f, const DinoPalette& pal) {
    // Three bands across the back, 0.3 apart, set just below the torso's top at 0.425 so that they
    // stand out only slightly.
    for (int i = 0; i < 3; ++i) {
        b.Box(f.torso + Vector3{0.0f, 0.4f, 0.3f - 0.3f * static_cast<float>(i)},
              {0.5f, 0.05f, 0.12f}, pal.accent);
    }
}

// A dinosaur shape: its body's proportions, on two legs or four, and its own extras.
struct DinoShape {
    std::string_view name;
    // The type held here decides the body: a BipedSpec is built by Biped, a QuadSpec by Quadruped.
    std::variant<BipedSpec, QuadSpec> body;
    DinoExtras extras;
    // Empty keeps the palette's dark eye.
    std::optional<Color> eye;  // the shape's own eye colour
};

// The shapes a recipe can ask for. The search takes the first match, so a repeated name would hide
// the later row. Fields a row leaves out come from the spec's defaults.
const DinoShape kDinoShapes[] = {
    {"compy",
     BipedSpec{.hip = 0.75f,
               .torso = {0.42f, 0.45f, 0.85f},
               .neckLength = 0.38f,
               .head = {0.22f, 0.22f, 0.4f},
               .tailLength = 1.2f,
               .tailRadius = 0.14f,
               .legThickness = 0.16f,
               .armLength = 0.22f},
     CompyExtras,
     {}},
    {"raptor",
     BipedSpec{.torso = {0.5f, 0.56f, 1.05f}, .head = {0.26f, 0.26f, 0.58f}, .armLength = 0.36f},
     RaptorExtras,
     {}},
    {"crest", BipedSpec{.head = {0.28f, 0.28f, 0.52f}}, CrestExtras, {}},
    {"runner",
     BipedSpec{.hip = 1.05f,
               .torso = {0.46f, 0.5f, 0.95f},
               .neckLength = 0.6f,
               .neckTilt = 22.0f,
               .neckRadius = 0.1f,
               .head = {0.2f, 0.2f, 0.36f},
               .tailLength = 1.1f,
               .tailRadius = 0.16f,
               .legThickness = 0.18f,
               .teeth = false},
     RunnerExtras,
     {}},
    {"dome",
     BipedSpec{.torso = {0.62f, 0.66f, 1.05f},
               .neckTilt = 30.0f,
               .head = {0.32f, 0.28f, 0.42f},
               .teeth = false},
     DomeExtras,
     {}},
    {"hadro",
     QuadSpec{.shoulder = 0.7f,
              .hip = 1.0f,
              .torso = {0.8f, 0.85f, 1.5f},
              .neckLength = 0.5f,
              .neckTilt = 45.0f,
              .head = {0.3f, 0.3f, 0.55f},
              .tailLength = 0.8f},
     HadroExtras,
     {}},
    {"theropod",
     BipedSpec{.torso = {0.6f, 0.66f, 1.15f},
               .neckLength = 0.32f,
               .head = {0.34f, 0.34f, 0.5f},
               .armLength = 0.16f},
     TheropodExtras,
     {}},
    {"stego",
     QuadSpec{.shoulder = 0.55f,
              .hip = 0.8f,
              .torso = {0.85f, 0.9f, 1.6f},
              .neckLength = 0.3f,
              .neckTilt = 105.0f,
              .head = {0.24f, 0.22f, 0.38f},
              .tailLength = 0.85f},
     StegoExtras,
     {}},
    {"trike",
     QuadSpec{.shoulder = 0.65f,
              .hip = 0.8f,
              .torso = {0.95f, 0.85f, 1.5f},
              .neckLength = 0.25f,
              .neckTilt = 90.0f,
              .head = {0.42f, 0.4f, 0.6f},
              .tailLength = 0.8f},
     TrikeExtras,
     {}},
    {"ankylo",
     QuadSpec{.shoulder = 0.45f,
              .hip = 0.5f,
              .torso = {1.2f, 0.6f, 1.5f},
              .legRadius = 0.15f,
              .neckLength = 0.2f,
              .neckTilt = 90.0f,
              .head = {0.4f, 0.28f, 0.4f},
              .tailLength = 1.0f,
              .tailRadius = 0.18f,
              .tailDroop = 2.0f},
     AnkyloExtras,
     {}},
    {"trex", TyrantSpec(), TrexExtras, {}},
    {"boss", TyrantSpec(), BossExtras, Color{1.0f, 0.25f, 0.1f}},
    {"spino",
     BipedSpec{.torso = {0.6f, 0.66f, 1.2f},
               .neckTilt = 45.0f,
               .head = {0.26f, 0.26f, 0.8f},
               .tailLength = 1.0f,
               .armLength = 0.32f},
     SpinoExtras,
     {}},
    {"bronto",
     QuadSpec{.shoulder = 0.95f,
              .hip = 0.85f,
              .torso = {0.85f, 0.85f, 1.3f},
              .legRadius = 0.15f,
              .neckLength = 1.05f,
              .neckTilt = 28.0f,
              .neckRadius = 0.13f,
              .head = {0.2f, 0.18f, 0.32f},
              .tailLength = 0.95f,
              .tailRadius = 0.22f,
              .tailDroop = 10.0f},
     BrontoExtras,
     {}},
};

// The pointer leads into the constant table, so it stays valid; an unknown name gives null.
const DinoShape* FindDinoShape(std::string_view name) {
    for (const DinoShape& shape : kDinoShapes) {
        if (shape.name == name) {
            return &shape;
        }
    }
    return nullptr;
}

// Sets up the palette, builds the body, then adds the extras. An unknown shape returns an empty
// mesh for the caller to notice.
MeshData Dinosaur(std::string_view shape, Color bodyColor, Color accentColor, Detail detail) {
    (void)bodyColor;  // the material colour tints the body; only the accent is baked in
    const DinoShape* found = FindDinoShape(shape);
    if (!found) {
        return {};
    }
    MeshBuilder b;
    // Must come before the first primitive, as the setting is read while each one is being built.
    b.SetCoarse(detail == Detail::Far);
    DinoPalette pal;
    // The accent is stored in the vertices as a fixed colour, so the material's tint does not
    // touch it.
    pal.accent = Fixed(accentColor);
    pal.far = detail == Detail::Far;
    if (found->eye) {
        pal.eye = Fixed(*found->eye);
    }
    // Both branches return a BipedFrame, which std::visit requires: its result must have the same
    // type for each alternative.
    const BipedFrame f = std::visit(
        [&](const auto& spec) {
            if constexpr (std::is_same_v<std::decay_t<decltype(spec)>, BipedSpec>) {
                return Biped(b, spec, pal);
            } else {
                return Quadruped(b, spec, pal);
            }
        },
        found->body);
    // Runs at both levels of detail, as the extras shape the outline; their round parts are
    // coarsened by the builder.
    found->extras(b, f, pal);
    return b.Build();
}

// ---------------------------------------------------------------------------------------------
// Props: about one unit across, standing on y = 0 (their collider is a unit box on the ground).

constexpr Color kWood{0.45f, 0.3f, 0.18f};
constexpr Color kDarkWood{0.32f, 0.21f, 0.12f};
constexpr Color kMetal{0.32f, 0.34f, 0.36f};
constexpr Color kBrass{0.85f, 0.65f, 0.25f};
constexpr Color kGold{1.0f, 0.8f, 0.2f};
constexpr Color kLava{1.0f, 0.45f, 0.1f};

void RockProp(MeshBuilder& b) {
    // The ball reaches about 0.08 below y = 0, so no gap shows under its curved side.
    b.Sphere({0.0f, 0.3f, 0.0f}, {0.55f, 0.38f, 0.5f}, 7, 4, Tinted(1.0f),
             Quaternion::Euler(8.0f, 20.0f, 5.0f));
    b.Sphere({0.3f, 0.18f, 0.2f}, {0.25f, 0.2f, 0.25f}, 5, 3, Tinted(0.85f));
}

void BoulderProp(MeshBuilder& b) {
    b.Sphere({0.0f, 0.48f, 0.0f}, {0.55f, 0.52f, 0.55f}, 8, 5, Tinted(1.0f),
             Quaternion::Euler(12.0f, 40.0f, 0.0f));
}

void TreeProp(MeshBuilder& b) {
    b.Cylinder({0.0f, 0.0f, 0.0f}, 0.12f, 0.08f, 1.3f, 6, Fixed(kWood));
    // The crown starts at 1.55 - 0.55 = 1.0 while the trunk goes on to 1.3, so the two stay
    // joined.
    b.Sphere({0.0f, 1.55f, 0.0f}, {0.62f, 0.55f, 0.62f}, 8, 5, Tinted(1.0f));
    b.Sphere({0.3f, 1.25f, 0.15f}, {0.35f, 0.32f, 0.35f}, 6, 4, Tinted(0.85f));
    b.Sphere({-0.28f, 1.3f, -0.2f}, {0.34f, 0.3f, 0.34f}, 6, 4, Tinted(0.9f));
}

void PineProp(MeshBuilder& b) {
    b.Cylinder({0.0f, 0.0f, 0.0f}, 0.1f, 0.07f, 0.6f, 6, Fixed(kWood));
    for (int i = 0; i < 3; ++i) {
        const float fi = static_cast<float>(i);
        // Three stacked cones starting at 0.4, 0.85 and 1.3, each 0.8 high, so the next one begins
        // before the last has ended. The base radius shrinks from 0.6 to 0.45 to 0.3, and the tip
        // is at 2.1.
        b.Cylinder({0.0f, 0.4f + fi * 0.45f, 0.0f}, 0.6f - fi * 0.15f, 0.0f, 0.8f, 7,
                   Tinted(1.0f - fi * 0.07f));
    }
}

void PalmProp(MeshBuilder& b) {
    Vector3 at{0.0f, 0.0f, 0.0f};
    // Each trunk piece leans 6 degrees more than the one below, which bends the palm forward.
    for (int i = 0; i < 5; ++i) {
        const float lean = 6.0f * static_cast<float>(i);
        b.Cylinder(at, 0.1f - 0.01f * static_cast<float>(i), 0.09f - 0.01f * static_cast<float>(i),
                   0.36f, 6, Fixed(i % 2 ? kWood : kDarkWood), Tilt(lean));
        // Moves up 0.34 although a piece is 0.36 long; the small overlap closes the seam at each
        // bend. After the loop `at` is the top of the trunk, near (0, 1.64, 0.35), where the
        // leaves start.
        at += Along(lean, 0.34f);
    }
    for (int i = 0; i < 6; ++i) {
        const float yaw = 60.0f * static_cast<float>(i);
        // The tilt acts first and lays the leaf 10 degrees below level; the yaw then turns it
        // round the trunk.
        const Quaternion r = Quaternion::Euler(0.0f, yaw, 0.0f) * Tilt(100.0f);
        // The leaf is centred half its length out, so its inner end meets the trunk.
        b.Box(at + r * Vector3{0.0f, 0.4f, 0.0f}, {0.22f, 0.8f, 0.03f}, Tinted(1.0f), r);
    }
}

void BushProp(MeshBuilder& b) {
    b.Sphere({0.0f, 0.3f, 0.0f}, {0.45f, 0.32f, 0.45f}, 7, 4, Tinted(1.0f));
    b.Sphere({0.3f, 0.25f, 0.15f}, {0.28f, 0.24f, 0.28f}, 6, 4, Tinted(0.85f));
    b.Sphere({-0.25f, 0.22f, -0.2f}, {0.3f, 0.22f, 0.3f}, 6, 4, Tinted(0.92f));
}

void FenceProp(MeshBuilder& b) {
    for (const float z : {-0.5f, 0.0f, 0.5f}) {
        b.Box({0.0f, 0.45f, z}, {0.1f, 0.9f, 0.1f}, Tinted(0.85f));
    }
    // The rails reach 0.525 and the end posts 0.55, so the rail ends stay hidden inside the posts.
    for (const float y : {0.35f, 0.7f}) {
        b.Box({0.0f, y, 0.0f}, {0.05f, 0.1f, 1.05f}, Tinted(1.0f));
    }
}

void HutProp(MeshBuilder& b) {
    b.Box({0.0f, 0.5f, 0.0f}, {1.6f, 1.0f, 1.4f}, Tinted(1.0f));
    // The roof stands on the wall tops at 1.0, with its ridge at 1.75, and overhangs by 0.1 at the
    // sides and 0.15 at front and back.
    b.Prism({0.0f, 1.0f, 0.0f}, {0, 0, -0.85f}, {0, 0, 0.85f}, {0, 0.75f, 0}, 1.8f,
            Fixed(Color{0.55f, 0.38f, 0.2f}), Quaternion::Euler(0.0f, 0.0f, 0.0f));
    // The wall's face is at z = 0.7 and the door covers 0.695 to 0.725: sunk in a little and
    // standing proud, so the two surfaces never share a plane and flicker.
    b.Box({0.0f, 0.35f, 0.71f}, {0.4f, 0.7f, 0.03f}, Fixed(kDarkWood));
    b.Box({0.5f, 0.6f, 0.71f}, {0.3f, 0.25f, 0.03f}, Fixed(Color{0.95f, 0.85f, 0.5f}));
}

void TowerProp(MeshBuilder& b) {
    for (const float x : {-0.4f, 0.4f}) {
        for (const float z : {-0.4f, 0.4f}) {
            b.Box({x, 0.5f, z}, {0.1f, 1.0f, 0.1f}, Tinted(0.85f));
        }
    }
    b.Box({0.0f, 1.0f, 0.0f}, {1.1f, 0.08f, 1.1f}, Tinted(1.0f));
    // Each pass adds one rail facing x and one facing z, four in all. They start at 1.15 - 0.11 =
    // 1.04, exactly on top of the platform.
    for (const float s : {-1.0f, 1.0f}) {
        b.Box({0.55f * s, 1.15f, 0.0f}, {0.04f, 0.22f, 1.1f}, Tinted(0.9f));
        b.Box({0.0f, 1.15f, 0.55f * s}, {1.1f, 0.22f, 0.04f}, Tinted(0.9f));
    }
    b.Box({0.0f, 0.55f, 0.0f}, {0.9f, 0.05f, 0.05f}, Tinted(0.75f),
          Quaternion::Euler(0.0f, 0.0f, 45.0f));
}

void LogProp(MeshBuilder& b) {
    // -90 degrees about z lays the axis along +x, so the log runs from -0.5 to 0.5; a radius of
    // 0.2 at height 0.2 lets it touch the ground.
    b.Cylinder({-0.5f, 0.2f, 0.0f}, 0.2f, 0.2f, 1.0f, 7, Tinted(1.0f),
               Quaternion::Euler(0.0f, 0.0f, -90.0f));
    b.Cylinder({0.5f, 0.2f, 0.0f}, 0.16f, 0.16f, 0.02f, 7, Fixed(Color{0.8f, 0.65f, 0.4f}),
               Quaternion::Euler(0.0f, 0.0f, -90.0f));
}

void BonesProp(MeshBuilder& b) {
    b.Box({0.0f, 0.06f, 0.0f}, {0.08f, 0.08f, 1.0f}, Tinted(1.0f));
    for (int i = 0; i < 5; ++i) {
        const float z = -0.35f + 0.18f * static_cast<float>(i);
        for (const float s : {-1.0f, 1.0f}) {
            // The turn changes sign with the side, so the ribs open outwards towards the top.
            b.Box({0.18f * s, 0.18f, z}, {0.05f, 0.36f, 0.05f}, Tinted(0.95f),
                  Quaternion::Euler(0.0f, 0.0f, -30.0f * s));
        }
    }
    b.Sphere({0.0f, 0.12f, 0.6f}, {0.14f, 0.12f, 0.2f}, 6, 4, Tinted(1.0f));
}

void CrateProp(MeshBuilder& b) {
    b.Box({0.0f, 0.4f, 0.0f}, {0.8f, 0.8f, 0.8f}, Tinted(1.0f));
    for (const float s : {-1.0f, 1.0f}) {
        // The braces cover 0.40 to 0.42 from the centre, lying on the crate's faces at 0.40.
        b.Box({0.0f, 0.4f, 0.41f * s}, {0.1f, 0.82f, 0.02f}, Tinted(0.7f),
              Quaternion::Euler(0.0f, 0.0f, 45.0f));
        b.Box({0.41f * s, 0.4f, 0.0f}, {0.02f, 0.82f, 0.1f}, Tinted(0.7f),
              Quaternion::Euler(45.0f, 0.0f, 0.0f));
    }
}

void CatProp(MeshBuilder& b) {
    // Sitting, looking along +z.
    b.Sphere({0.0f, 0.22f, -0.05f}, {0.18f, 0.22f, 0.24f}, 7, 5, Tinted(1.0f));
    b.Sphere({0.0f, 0.5f, 0.08f}, {0.14f, 0.13f, 0.13f}, 7, 5, Tinted(1.0f));
    b.Sphere({0.0f, 0.44f, 0.18f}, {0.07f, 0.05f, 0.05f}, 5, 3, Tinted(1.2f));
    const size_t start = b.vertexCount();
    b.Cylinder({-0.08f, 0.58f, 0.08f}, 0.045f, 0.0f, 0.12f, 4, Tinted(0.9f),
               Quaternion::Euler(0.0f, 0.0f, 15.0f));
    b.Box({-0.055f, 0.52f, 0.2f}, {0.035f, 0.035f, 0.02f}, Fixed(Color{0.45f, 0.8f, 0.2f}));
    b.Box({-0.08f, 0.04f, 0.14f}, {0.07f, 0.08f, 0.12f}, Tinted(1.1f));
    b.MirrorX(start);
    // The tail is centred, so it comes after MirrorX; the ear, eye and paw above are the pieces
    // that needed a twin.
    b.Cylinder({0.0f, 0.06f, -0.25f}, 0.04f, 0.03f, 0.35f, 5, Tinted(0.9f), Tilt(-70.0f));
}

void VolcanoProp(MeshBuilder& b) {
    b.Cylinder({0.0f, 0.0f, 0.0f}, 0.5f, 0.12f, 0.9f, 9, Tinted(1.0f));
    // A thin disc on the cone's flat top, starting at the same radius of 0.12.
    b.Cylinder({0.0f, 0.9f, 0.0f}, 0.12f, 0.1f, 0.02f, 9, Fixed(kLava));
    for (int i = 0; i < 3; ++i) {
        const Quaternion r = Quaternion::Euler(0.0f, 120.0f * static_cast<float>(i), 0.0f);
        b.Box(r * Vector3{0.0f, 0.7f, 0.2f}, {0.05f, 0.35f, 0.02f}, Fixed(kLava), r * Tilt(28.0f));
    }
}

// The props by kind, each built about one unit across.
using PropBuilder = void (*)(MeshBuilder& b);
struct PropShape {
    std::string_view kind;
    PropBuilder build;
};
// A kind without a row builds an empty mesh. Since RequiredModelNames lists what is in kPropKinds,
// a new kind there needs a row here as well.
constexpr PropShape kPropShapes[] = {
    {"rock", RockProp},   {"boulder", BoulderProp}, {"tree", TreeProp},   {"pine", PineProp},
    {"palm", PalmProp},   {"bush", BushProp},       {"fence", FenceProp}, {"hut", HutProp},
    {"tower", TowerProp}, {"log", LogProp},         {"bones", BonesProp}, {"crate", CrateProp},
    {"cat", CatProp},     {"volcano", VolcanoProp},
};

// Sets the detail before the kind's function runs, so the functions themselves need not know about
// it.
MeshData Prop(std::string_view kind, Detail detail) {
    for (const PropShape& shape : kPropShapes) {
        if (shape.kind == kind) {
            MeshBuilder b;
            b.SetCoarse(detail == Detail::Far);
            shape.build(b);
            return b.Build();
        }
    }
    return {};
}

// ---------------------------------------------------------------------------------------------
// Level-play pieces.

MeshData Ground() {
    MeshBuilder b;
    // 26 x 26 gives 676 patches. The seed is constant, so the ground looks the same each time it
    // is built.
    b.Grid(26, Tinted(1.0f), 0x6A7Bu);
    return b.Build();
}

MeshData Turret() {
    MeshBuilder b;
    b.Cylinder({0.0f, 0.0f, 0.0f}, 0.5f, 0.42f, 0.3f, 8, Tinted(0.8f));
    b.Cylinder({0.0f, 0.3f, 0.0f}, 0.12f, 0.12f, 0.5f, 6, Fixed(kMetal));
    // The housing starts at 0.75 and the post ends at 0.8, so they overlap; the barrels likewise
    // start at z = 0.3, inside a housing that reaches 0.35.
    b.Box({0.0f, 0.95f, 0.0f}, {0.6f, 0.4f, 0.7f}, Tinted(1.0f));
    b.Box({0.0f, 1.2f, -0.1f}, {0.4f, 0.12f, 0.4f}, Tinted(0.85f));
    for (const float x : {-0.14f, 0.14f}) {
        b.Cylinder({x, 0.95f, 0.3f}, 0.06f, 0.05f, 0.8f, 6, Fixed(kMetal), Tilt(90.0f));
    }
    b.Box({0.0f, 0.8f, -0.4f}, {0.35f, 0.3f, 0.12f}, Fixed(Color{0.35f, 0.42f, 0.2f}));
    return b.Build();
}

MeshData Barrel() {
    MeshBuilder b;
    b.Cylinder({0.0f, 0.0f, 0.0f}, 0.38f, 0.38f, 1.1f, 10, Tinted(1.0f));
    for (const float y : {0.15f, 0.55f, 0.95f}) {
        // The hoops are 0.02 wider than the barrel so that they show, and taking off half their
        // height centres them on y.
        b.Cylinder({0.0f, y - 0.03f, 0.0f}, 0.4f, 0.4f, 0.06f, 10, Fixed(kMetal));
    }
    b.Box({0.0f, 0.75f, 0.385f}, {0.3f, 0.3f, 0.02f}, Fixed(Color{1.0f, 0.85f, 0.1f}),
          Quaternion::Euler(0.0f, 0.0f, 45.0f));
    b.Cylinder({0.0f, 1.1f, 0.0f}, 0.3f, 0.3f, 0.02f, 10, Fixed(kMetal));
    return b.Build();
}

MeshData Pickup(std::string_view kind) {
    MeshBuilder b;
    // The kind is the part of the name after "pickup/"; one that matches no branch returns an
    // empty mesh.
    if (kind == "gold") {
        for (int i = 0; i < 3; ++i) {
            const float fi = static_cast<float>(i);
            // Coins 0.07 thick are stacked 0.08 apart, each shifted 0.05 sideways so that the pile
            // looks loose.
            b.Cylinder({0.05f * fi, 0.08f * fi, 0.0f}, 0.32f, 0.32f, 0.07f, 10, Fixed(kGold));
        }
        b.Cylinder({0.0f, 0.3f, 0.0f}, 0.28f, 0.28f, 0.05f, 10, Fixed(kGold), Tilt(90.0f));
    } else if (kind == "ammo") {
        b.Box({0.0f, 0.2f, 0.0f}, {0.7f, 0.4f, 0.45f}, Fixed(Color{0.33f, 0.4f, 0.2f}));
        for (int i = 0; i < 4; ++i) {
            const float x = -0.24f + 0.16f * static_cast<float>(i);
            // The cases stand on the box's top at 0.4, and the tips start at 0.4 + 0.22 = 0.62,
            // where the cases end.
            b.Cylinder({x, 0.4f, 0.0f}, 0.05f, 0.05f, 0.22f, 6, Fixed(kBrass));
            b.Cylinder({x, 0.62f, 0.0f}, 0.05f, 0.0f, 0.1f, 6, Fixed(kBrass));
        }
    } else if (kind == "rocket") {
        b.Cylinder({0.0f, 0.05f, 0.0f}, 0.1f, 0.1f, 0.7f, 8, Fixed(Color{0.85f, 0.85f, 0.8f}));
        // The nose starts where the tube ends, at 0.05 + 0.7 = 0.75.
        b.Cylinder({0.0f, 0.75f, 0.0f}, 0.1f, 0.0f, 0.25f, 8, Fixed(Color{0.9f, 0.2f, 0.15f}));
        for (int i = 0; i < 4; ++i) {
            const Quaternion r = Quaternion::Euler(0.0f, 90.0f * static_cast<float>(i), 0.0f);
            b.Box(r * Vector3{0.0f, 0.12f, 0.14f}, {0.02f, 0.2f, 0.12f},
                  Fixed(Color{0.9f, 0.2f, 0.15f}), r);
        }
    } else {
        return {};
    }
    return b.Build();
}

// The player's machine gun with the rocket tube on top, seen from behind: the grip at the
// origin, the muzzle at z = 0.9.
MeshData Gun() {
    MeshBuilder b;
    const Style body = Fixed(Color{0.22f, 0.23f, 0.25f});
    const Style dark = Fixed(Color{0.12f, 0.12f, 0.13f});
    const Style olive = Fixed(Color{0.35f, 0.4f, 0.22f});
    b.Box({0.0f, 0.0f, 0.1f}, {0.16f, 0.18f, 0.6f}, body);
    b.Box({0.0f, -0.14f, -0.02f}, {0.08f, 0.2f, 0.1f}, dark, Tilt(-15.0f));
    b.Box({0.0f, -0.02f, -0.35f}, {0.1f, 0.14f, 0.36f}, olive);
    // The common pivot of the barrels and the ring round them. With a pivot of its own, a barrel
    // would turn in place instead of circling the axis.
    const Vector3 hub{0.0f, 0.0f, 0.4f};
    for (int i = 0; i < 6; ++i) {
        const float a = 60.0f * static_cast<float>(i) * 3.14159265f / 180.0f;
        const Vector3 at = hub + Vector3{std::cos(a) * 0.045f, std::sin(a) * 0.045f, 0.0f};
        // Six barrels 60 degrees apart and 0.045 from the axis, running from z = 0.4 to the muzzle
        // at 0.9.
        b.Cylinder(at, 0.018f, 0.018f, 0.5f, 5,
                   Fixed(Color{0.3f, 0.31f, 0.33f}, AnimPart::Spinner, hub), Tilt(90.0f));
    }
    b.Cylinder(hub + Vector3{0.0f, 0.0f, 0.38f}, 0.075f, 0.075f, 0.05f, 8,
               Fixed(Color{0.18f, 0.18f, 0.2f}, AnimPart::Spinner, hub), Tilt(90.0f));
    b.Cylinder({0.0f, 0.15f, 0.12f}, 0.05f, 0.05f, 0.5f, 8, olive, Tilt(90.0f));
    b.Box({0.0f, 0.15f, 0.62f}, {0.08f, 0.08f, 0.03f}, Fixed(Color{0.8f, 0.3f, 0.1f}));
    b.Box({0.0f, 0.12f, 0.05f}, {0.04f, 0.06f, 0.12f}, dark);
    return b.Build();
}

MeshData Bullet() {
    MeshBuilder b;
    // Long along y and centred on the origin, unlike Rocket, which points along +z; whoever places
    // it has to turn it to suit.
    b.Box({0.0f, 0.0f, 0.0f}, {0.05f, 0.4f, 0.05f}, Fixed(Color{1.0f, 0.9f, 0.5f}));
    return b.Build();
}

MeshData Rocket() {
    MeshBuilder b;
    b.Cylinder({0.0f, 0.0f, -0.3f}, 0.07f, 0.07f, 0.5f, 8, Fixed(Color{0.4f, 0.45f, 0.3f}),
               Tilt(90.0f));
    b.Cylinder({0.0f, 0.0f, 0.2f}, 0.07f, 0.0f, 0.16f, 8, Fixed(Color{0.85f, 0.2f, 0.1f}),
               Tilt(90.0f));
    for (int i = 0; i < 4; ++i) {
        // Turning about z, the rocket's own axis, spaces the four fins evenly round it. They start
        // 0.05 from the axis, inside a body of radius 0.07.
        const Quaternion r = Quaternion::Euler(0.0f, 0.0f, 90.0f * static_cast<float>(i));
        b.Box(r * Vector3{0.0f, 0.1f, -0.26f}, {0.015f, 0.1f, 0.12f}, Fixed(kMetal), r);
    }
    return b.Build();
}

}  // namespace

// Builds straight from a shape and colours without a recipe; an unknown shape gives an empty mesh,
// not nullopt.
MeshData BuildDinosaur(std::string_view shape, Color body, Color accent, Detail detail) {
    return Dinosaur(shape, body, accent, detail);
}

MeshData BuildProp(std::string_view kind, Detail detail) {
    return Prop(kind, detail);
}

// Keeps two results apart: nullopt for a name that cannot be built, and an empty mesh for a known
// thing with nothing to draw. Only dinosaurs and props use `detail`; the other models come out the
// same at both levels.
std::optional<MeshData> BuildModel(std::string_view name, const Catalogues& catalogues,
                                   Detail detail) {
    MeshData mesh;
    if (name.starts_with(assembly::kDinosaurModelPrefix)) {
        // What follows the prefix names a recipe, not a shape, so several recipes can share one
        // shape in different colours.
        const std::string recipeName(name.substr(assembly::kDinosaurModelPrefix.size()));
        const DinosaurModelRecipe* recipe = catalogues.dinosaurModels.Find(recipeName);
        if (!recipe) {
            return std::nullopt;
        }
        mesh = Dinosaur(recipe->shape, recipe->bodyColor, recipe->accentColor, detail);
    } else if (name.starts_with(assembly::kPropModelPrefix)) {
        mesh = Prop(name.substr(assembly::kPropModelPrefix.size()), detail);
    } else if (name.starts_with("pickup/")) {
        // 7 is the length of "pickup/".
        mesh = Pickup(name.substr(7));
    } else if (name == "ground") {
        mesh = Ground();
    } else if (name == "turret") {
        mesh = Turret();
    } else if (name == "barrel") {
        mesh = Barrel();
    } else if (name == models::kGun) {
        mesh = Gun();
    } else if (name == models::kBullet) {
        mesh = Bullet();
    } else if (name == models::kRocket) {
        mesh = Rocket();
    } else if (name == models::kFinish) {
        // Returns at once, because the emptiness check below would report this name as unknown.
        return MeshData{};  // the escape volume is felt, not seen
    }
    // Catches an unknown shape, prop or pickup as well as a name that matched no branch, since
    // `mesh` is then still empty.
    if (mesh.empty()) {
        return std::nullopt;
    }
    return mesh;
}

// Lists the names BuildModel is expected to build: one per recipe, one per prop kind and the fixed
// pieces. models::kFinish is left out, having nothing to draw. A new fixed branch in BuildModel
// has to be added here by hand.
std::vector<std::string> RequiredModelNames(const Catalogues& catalogues) {
    std::vector<std::string> names;
    for (const DinosaurModelRecipe& recipe : catalogues.dinosaurModels.recipes) {
        names.push_back(std::string(assembly::kDinosaurModelPrefix) + recipe.name);
    }
    for (const std::string_view kind : kPropKinds) {
        names.push_back(std::string(assembly::kPropModelPrefix) + std::string(kind));
    }
    for (const char* fixed :
         {"ground", "turret", "barrel", "pickup/gold", "pickup/ammo", "pickup/rocket"}) {
        names.emplace_back(fixed);
    }
    for (const std::string_view rig : {models::kGun, models::kBullet, models::kRocket}) {
        names.emplace_back(rig);
    }
    return names;
}

}  // namespace dg::render
