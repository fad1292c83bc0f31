/*
 * Turns a FrameData into a picture with OpenGL ES 3.0 shaders. Init builds the programs and shared
 * buffers and has to succeed before Render draws anything. Render first brings the GPU copies
 * level with the ModelCache, indexed by the same model ids, and bakes card pictures for models
 * that need them. It then paints in a fixed order: sky, models, cards, blended sprites, glowing
 * sprites, the gun over a cleared depth buffer, and the tint. The passes share GL's global state,
 * so several rely on what an earlier one left set, such as culling and the depth mask.
 */
#include "frontend/render/GlRenderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace dg::render {
namespace {

// The part number picks the motion, and parts 0 and 8 get an angle of 0 and stay still. With phase
// pi/2 and swing 0.5, part 1 turns by +0.5 radians about x and part 2, half a turn out of step, by
// -0.5. The turn is about the corner's pivot, before the instance's matrix. A corner colour's
// alpha above 0.5 marks it as taking the instance's tint. The matrix fills locations 5 to 8, which
// InstanceAttributes must match.
constexpr const char* kModelVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aPart;
layout(location = 4) in vec3 aPivot;
layout(location = 5) in mat4 iModel;
layout(location = 9) in vec4 iTint;
layout(location = 10) in vec4 iAnim;
uniform mat4 uViewProj;
out vec3 vColor;
out vec3 vWorld;
#ifdef PATCHES
out vec2 vPatch;  // where on the patches, below 0 off them
#endif

void main() {
    int part = int(aPart + 0.5);
    float phase = iAnim.x;
    float swing = iAnim.y;
    // One angle about one axis for every corner, picked without branches, so that a wide
    // vertex unit runs one sine and one turn whatever mix of parts it holds. Diagonal leg
    // pairs move together (front-left with back-right); the tail sways about y a quarter
    // stride late, the head nods twice a stride, a spinner turns about z.
    bool leg = part >= 1 && part <= 4;
    float shift = (part == 2 || part == 3) ? 3.14159265 : (part == 5 ? 1.5707963 : 0.0);
    float rate = part == 6 ? 2.0 : 1.0;
    float amount = leg ? 1.0 : (part == 5 ? 0.45 : (part == 6 ? 0.12 : 0.0));
    float angle = part == 7 ? iAnim.z : sin(phase * rate + shift) * swing * amount;
    vec3 axis = part == 5 ? vec3(0.0, 1.0, 0.0)
                          : (part == 7 ? vec3(0.0, 0.0, 1.0) : vec3(1.0, 0.0, 0.0));
    vec3 d = aPosition - aPivot;
    float c = cos(angle);
    float s = sin(angle);
    vec3 p = aPivot + d * c + cross(axis, d) * s + axis * (dot(axis, d) * (1.0 - c));
    vec4 world = iModel * vec4(p, 1.0);
    vColor = aColor.a > 0.5 ? aColor.rgb * iTint.rgb : aColor.rgb;
    vWorld = world.xyz;
#ifdef PATCHES
    vPatch = part == 8 ? aPosition.xz + 0.5 : vec2(-1.0);
#endif
    gl_Position = uViewProj * world;
}
)";

// FogKeep gives the share of a surface's own colour that survives: 1 up to the start, 0 from the
// end on. With start 100 and end 300, a point 200 away keeps 0.5. FrameData::LostInFog counts on
// the clamp to 0 past the end. This text also declares uEye and uFogColor for the bodies put after
// it.
constexpr const char* kFogFunction = R"(
uniform vec3 uEye;
uniform vec4 uFog;  // start, end, on
uniform vec3 uFogColor;
float FogKeep(vec3 world) {
    if (uFog.z < 0.5) { return 1.0; }
    float d = distance(world, uEye);
    return clamp((uFog.y - d) / (uFog.y - uFog.x), 0.0, 1.0);
}
)";

// The normal from the derivatives may point either way, so it is turned towards the eye before
// lighting. The bounce raises ambient light by 0.25 on a face looking straight down, 0.15 on an
// upright one and nothing on one facing up. kCardFragment repeats this lighting sum, so a change
// here belongs there too, or figures will change shade when they switch to cards.
constexpr const char* kModelFragment = R"(
in vec3 vColor;
in vec3 vWorld;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
#ifdef PATCHES
in vec2 vPatch;
uniform sampler2D uPatches;
#endif
out vec4 fragColor;
void main() {
    vec3 color = vColor;
#ifdef PATCHES
    if (vPatch.x >= 0.0) {
        color *= texture(uPatches, vPatch).rgb;
    }
#endif
    // The face's own normal, from how the surface runs across the pixel: flat low-poly facets
    // without a normal per corner, so corners are shared.
    vec3 n = normalize(cross(dFdx(vWorld), dFdy(vWorld)));
    if (dot(n, uEye - vWorld) < 0.0) {
        n = -n;
    }
    float direct = max(dot(n, -uLightDir), 0.0);
    // A little light from below-ish keeps shadowed sides from going flat.
    float bounce = 0.25 * max(n.y * -1.0, 0.0) + 0.15 * (1.0 - abs(n.y));
    vec3 c = color * (uAmbient * (1.0 + bounce) + uLightColor * direct * 0.8);
    fragColor = vec4(mix(uFogColor, c, FogKeep(vWorld)), 1.0);
}
)";

// The models' shaders for a mesh with patches (the ground): the same, with the patches' colours.
constexpr const char* kPatches = "#define PATCHES\n";

// Needs no vertex data: ids 0, 1 and 2 give the corners (-1,-1), (3,-1) and (-1,3), which cover
// the screen after clipping. The depth of 0.9999 lies just inside the far plane.
constexpr const char* kFullScreenVertex = R"(#version 300 es
out vec2 vNdc;
void main() {
    // One triangle over the whole screen.
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vNdc = p;
    gl_Position = vec4(p, 0.9999, 1.0);
}
)";

// Each pixel is carried back to the far plane by the inverse matrix, and the line from the eye to
// it is the direction looked in. Below the horizon the colour darkens to three quarters, reached
// at up = -0.25. The sun is two powers of one cosine: 300 gives the tight disc and 12 the wide
// halo.
constexpr const char* kSkyFragment = R"(#version 300 es
precision highp float;
in vec2 vNdc;
uniform mat4 uInvViewProj;
uniform vec3 uEye;
uniform vec3 uSkyTop;
uniform vec3 uSkyHorizon;
uniform vec3 uLightDir;
out vec4 fragColor;
void main() {
    vec4 far = uInvViewProj * vec4(vNdc, 1.0, 1.0);
    vec3 dir = normalize(far.xyz / far.w - uEye);
    float up = dir.y;
    vec3 c = up >= 0.0 ? mix(uSkyHorizon, uSkyTop, pow(up, 0.55))
                       : mix(uSkyHorizon, uSkyHorizon * 0.75, clamp(-up * 4.0, 0.0, 1.0));
    float sun = max(dot(dir, -uLightDir), 0.0);
    c += vec3(1.0, 0.9, 0.7) * (pow(sun, 300.0) * 1.2 + pow(sun, 12.0) * 0.18);
    fragColor = vec4(c, 1.0);
}
)";

// The corners come already placed in the world, so there is no model matrix; the world position is
// passed on for the fog.
constexpr const char* kSpriteVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vUv;
out vec4 vColor;
out vec3 vWorld;
void main() {
    vUv = aUv;
    vColor = aColor;
    vWorld = aPosition;
    gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

constexpr const char* kSpriteFragment = R"(
in vec2 vUv;
in vec4 vColor;
in vec3 vWorld;
uniform vec4 uColor;  // x: 1 for added light
uniform vec2 uBarFrame;
out vec4 fragColor;
void main() {
    vec3 rgb = vColor.rgb;
    float a;
    if (vUv.x >= 2.0) {
        // A health bar: the dark frame, and the fill from the bar's left as far as alpha says.
        vec2 p = (vUv - 2.0) * uBarFrame - (uBarFrame - 1.0) * 0.5;
        bool filled = p.x >= 0.0 && p.x < vColor.a && p.y >= 0.0 && p.y <= 1.0;
        rgb = filled ? vColor.rgb : vec3(0.05);
        a = filled ? 1.0 : 0.75;
    } else {
        float d = length(vUv - vec2(0.5)) * 2.0;
        a = vColor.a * (1.0 - smoothstep(0.35, 1.0, d));
    }
    float keep = FogKeep(vWorld);
    if (uColor.x > 0.5) {
        fragColor = vec4(rgb * a * keep, 1.0);
    } else {
        fragColor = vec4(mix(uFogColor, rgb, keep), a);
    }
}
)";

// One colour for the whole screen; its alpha sets how strongly DrawTint's blending covers the
// picture.
constexpr const char* kTintFragment = R"(#version 300 es
precision mediump float;
in vec2 vNdc;
uniform vec4 uColor;
out vec4 fragColor;
void main() { fragColor = uColor; }
)";

// A model's pictures for cards: each view of it drawn flat from the side, its own vertex
// colours and the facing of its surface kept apart so that the card can be lit and tinted as
// the model would be. At rest: a figure this small does not show its stride.
constexpr const char* kBakeVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec4 aColor;
uniform vec3 uCenter;
uniform float uRadius;
uniform vec3 uRight;
uniform vec3 uUp;
uniform vec3 uForward;
out vec4 vColor;
out vec3 vLocal;
void main() {
    vec3 d = aPosition - uCenter;
    vColor = aColor;
    vLocal = aPosition;
    gl_Position = vec4(dot(d, uRight), dot(d, uUp), dot(d, uForward), uRadius);
}
)";

// Outputs 0 and 1 go to the two textures BakeCards attaches. Alpha 1 in the colour marks a covered
// texel against the cleared 0 around it. The normal is squeezed from -1..1 into 0..1 to fit an
// unsigned texture, and its alpha records whether the surface takes the tint.
constexpr const char* kBakeFragment = R"(#version 300 es
precision highp float;
in vec4 vColor;
in vec3 vLocal;
uniform vec3 uForward;
layout(location = 0) out vec4 outColor;
layout(location = 1) out vec4 outNormal;
void main() {
    vec3 n = normalize(cross(dFdx(vLocal), dFdy(vLocal)));
    if (dot(n, uForward) > 0.0) {
        n = -n;  // the side the picture is taken from
    }
    outColor = vec4(vColor.rgb, 1.0);
    outNormal = vec4(n * 0.5 + 0.5, vColor.a > 0.5 ? 1.0 : 0.0);
}
)";

// A card stands at the middle of its figure's bounds, square to the camera and as large as
// the bounds' sphere, and shows the picture of the view nearest to the way it is seen.
constexpr const char* kCardVertex = R"(#version 300 es
layout(location = 5) in mat4 iModel;
layout(location = 9) in vec4 iTint;
uniform mat4 uViewProj;
uniform vec3 uEye;
uniform vec3 uCameraRight;
uniform vec3 uCameraUp;
uniform vec3 uLightDir;
uniform vec4 uCard;  // the bounds' middle in the model's frame, and their radius
uniform float uViews;
out vec2 vUv;
out vec3 vWorld;
flat out vec3 vLight;  // towards the light, in the figure's own frame
flat out vec3 vUp;     // the world's up, in the figure's own frame
flat out vec3 vTint;
void main() {
    mat3 m = mat3(iModel);
    float scale = max(length(m[0]), max(length(m[1]), length(m[2])));
    mat3 toLocal = transpose(mat3(normalize(m[0]), normalize(m[1]), normalize(m[2])));
    vec3 center = (iModel * vec4(uCard.xyz, 1.0)).xyz;
    vec3 look = toLocal * (center - uEye);
    float view = mod(floor(atan(look.x, look.z) / 6.2831853 * uViews + 0.5), uViews);
    // Corners 0..3 round the card from its bottom left.
    vec2 corner = vec2(float((gl_VertexID + 1) / 2 % 2), float(gl_VertexID / 2));
    vec2 c = corner * 2.0 - 1.0;
    // Upright on the screen as the figure's own up is, so that a falling one topples.
    vec3 figureUp = normalize(m[1]);
    vec2 up = normalize(vec2(dot(figureUp, uCameraRight), dot(figureUp, uCameraUp)) +
                        vec2(0.0, 0.05));
    vec3 cardUp = uCameraRight * up.x + uCameraUp * up.y;
    vec3 cardRight = uCameraRight * up.y - uCameraUp * up.x;
    vec3 world = center + (cardRight * c.x + cardUp * c.y) * (uCard.w * scale);
    vUv = vec2((corner.x + view) / uViews, corner.y);
    vWorld = world;
    vLight = toLocal * -uLightDir;
    vUp = toLocal * vec3(0.0, 1.0, 0.0);
    vTint = iTint.rgb;
    gl_Position = uViewProj * vec4(world, 1.0);
}
)";

// Empty texels are all zeros, so dividing by the averaged coverage restores the figure's own
// values: a colour of 0.5 at coverage 0.8 is stored as 0.4, and 0.4 / 0.8 gives 0.5 back. Texels
// less than half covered are discarded instead of blended, so cards can write depth and need no
// sorting. The normals are in the model's frame, which is why the vertex shader brings the light
// and the up direction into that frame.
constexpr const char* kCardFragment = R"(
in vec2 vUv;
in vec3 vWorld;
flat in vec3 vLight;
flat in vec3 vUp;
flat in vec3 vTint;
uniform sampler2D uColorMap;
uniform sampler2D uNormalMap;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
out vec4 fragColor;
void main() {
    vec4 albedo = texture(uColorMap, vUv);
    if (albedo.a < 0.5) {
        discard;
    }
    // Both pictures are averaged with the empty space round the figure as they shrink.
    vec4 facing = texture(uNormalMap, vUv) / albedo.a;
    vec3 n = normalize(facing.xyz * 2.0 - 1.0);
    vec3 base = albedo.rgb / albedo.a;
    vec3 color = facing.a > 0.5 ? base * vTint : base;
    float direct = max(dot(n, vLight), 0.0);
    float up = dot(n, vUp);
    float bounce = 0.25 * max(-up, 0.0) + 0.15 * (1.0 - abs(up));
    vec3 c = color * (uAmbient * (1.0 + bounce) + uLightColor * direct * 0.8);
    fragColor = vec4(mix(uFogColor, c, FogKeep(vWorld)), 1.0);
}
)";

// The pictures: one row of views round the model, each a square as wide as its bounds' sphere.
constexpr int kCardViews = 12;
// Pixels along one view's side, so a whole strip is 12 * 96 = 1152 by 96.
constexpr int kCardCell = 96;
// The cell halves as 96, 48, 24, 12, 6, 3. A seventh level would give each view 1.5 pixels, and
// neighbouring views would mix.
constexpr int kCardLevels = 6;      // down to three pixels a view, each level still whole views
constexpr float kCardPitch = 6.0f;  // degrees the pictures look down, as the player's eye does

// The order matters: the version line has to come first, the defines before any #ifdef that tests
// them, the default float precision before the first float, and the fog text before the body that
// calls FogKeep.
std::string FragmentWithFog(const char* body, const char* defines = "") {
    return std::string("#version 300 es\n") + defines + "precision highp float;\n" + kFogFunction +
           body;
}

// A vertex shader's source with `defines` after its version line.
std::string Defining(const char* defines, const char* source) {
    const std::string text(source);
    // The position just past the first newline, so the defines begin the second line and #version
    // stays first.
    const size_t line = text.find('\n') + 1;
    return text.substr(0, line) + defines + text.substr(line);
}

// Returns 0 on failure, with the driver's log in `error` cut to 2047 characters. On success the
// caller owns the shader and must delete it.
unsigned Compile(GLenum type, const std::string& source, std::string& error) {
    const GLuint shader = glCreateShader(type);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        error = log;
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// Fills `program` and returns true once both stages compile and link; otherwise returns false with
// the log in `error`. If a stage does not compile, `program` is left as it was.
bool Link(const std::string& vertex, const std::string& fragment, unsigned& program,
          std::string& error) {
    const unsigned vs = Compile(GL_VERTEX_SHADER, vertex, error);
    if (!vs) {
        return false;
    }
    const unsigned fs = Compile(GL_FRAGMENT_SHADER, fragment, error);
    if (!fs) {
        glDeleteShader(vs);
        return false;
    }
    program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // A shader still attached is only marked for deletion here and goes when its program is
    // deleted, so the program keeps working.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(program, sizeof log, nullptr, log);
        error = log;
        return false;
    }
    return true;
}

// One list of names serves all the programs. A uniform that a program does not use gets location
// -1, and GL silently ignores values sent there, so SetLighting can be shared by shaders that take
// only some of them. A misspelt name is just as silent, so each string must match the shader text
// exactly.
void Locate(unsigned id, auto& p) {
    p.id = id;
    p.viewProj = glGetUniformLocation(id, "uViewProj");
    p.lightDir = glGetUniformLocation(id, "uLightDir");
    p.lightColor = glGetUniformLocation(id, "uLightColor");
    p.ambient = glGetUniformLocation(id, "uAmbient");
    p.eye = glGetUniformLocation(id, "uEye");
    p.fog = glGetUniformLocation(id, "uFog");
    p.fogColor = glGetUniformLocation(id, "uFogColor");
    p.patches = glGetUniformLocation(id, "uPatches");
    p.invViewProj = glGetUniformLocation(id, "uInvViewProj");
    p.skyTop = glGetUniformLocation(id, "uSkyTop");
    p.skyHorizon = glGetUniformLocation(id, "uSkyHorizon");
    p.color = glGetUniformLocation(id, "uColor");
    p.center = glGetUniformLocation(id, "uCenter");
    p.radius = glGetUniformLocation(id, "uRadius");
    p.right = glGetUniformLocation(id, "uRight");
    p.up = glGetUniformLocation(id, "uUp");
    p.forward = glGetUniformLocation(id, "uForward");
    p.cameraRight = glGetUniformLocation(id, "uCameraRight");
    p.cameraUp = glGetUniformLocation(id, "uCameraUp");
    p.card = glGetUniformLocation(id, "uCard");
    p.views = glGetUniformLocation(id, "uViews");
    p.colorMap = glGetUniformLocation(id, "uColorMap");
    p.normalMap = glGetUniformLocation(id, "uNormalMap");
    p.barFrame = glGetUniformLocation(id, "uBarFrame");
}

void Uniform3(int location, Vector3 v) {
    glUniform3f(location, v.x, v.y, v.z);
}

// Alpha is left out, as these uniforms are vec3 in the shaders.
void Uniform3(int location, Color c) {
    glUniform3f(location, c.r, c.g, c.b);
}

// With a buffer bound, glVertexAttribPointer reads its last argument as a byte offset into that
// buffer, though its type is a pointer.
const void* Offset(size_t bytes) {
    return reinterpret_cast<const void*>(bytes);
}

// Points the bound vertex array's per-instance attributes into `buffer`.
void InstanceAttributes(unsigned buffer) {
    // Each glVertexAttribPointer call records the buffer bound at that moment, so this must come
    // before them. Later uploads refill the same buffer name, and the recorded attributes stay
    // valid.
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    const auto stride = static_cast<GLsizei>(sizeof(Instance));
    // A mat4 attribute takes four locations, one per column: column 2 is location 7, 32 bytes into
    // the matrix.
    for (int column = 0; column < 4; ++column) {
        const auto loc = static_cast<GLuint>(5 + column);
        glEnableVertexAttribArray(loc);
        glVertexAttribPointer(
            loc, 4, GL_FLOAT, GL_FALSE, stride,
            Offset(offsetof(Instance, model) + sizeof(float) * 4 * static_cast<size_t>(column)));
        // A divisor of 1 moves the attribute on once per instance instead of once per corner.
        glVertexAttribDivisor(loc, 1);
    }
    glEnableVertexAttribArray(9);
    glVertexAttribPointer(9, 4, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(Instance, tint)));
    glVertexAttribDivisor(9, 1);
    glEnableVertexAttribArray(10);
    glVertexAttribPointer(10, 4, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(Instance, anim)));
    glVertexAttribDivisor(10, 1);
}

// An empty picture of every view, shrinking to a pixel a view.
unsigned NewPicture() {
    unsigned texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // The storage's size and level count are fixed here; the contents come from BakeCards, which
    // draws level 0 and then generates the rest.
    glTexStorage2D(GL_TEXTURE_2D, kCardLevels, GL_RGBA8, kCardViews * kCardCell, kCardCell);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Without clamping, filtering at the strip's ends would wrap round and mix the first view with
    // the last.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, kCardLevels - 1);
    return texture;
}

// A mesh's patches, a texel each, shown as they are: no blending between them, as between the
// quads they stand for.
unsigned PatchPicture(const MeshData& mesh) {
    // The mesh must supply n * n colours of four bytes each. The shader looks them up by the
    // corner's x and z plus 0.5, so the first texel stands at the patches' -0.5, -0.5 corner.
    const int n = mesh.patchCells;
    unsigned texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexStorage2D(GL_TEXTURE_2D, 1, GL_RGBA8, n, n);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, n, n, GL_RGBA, GL_UNSIGNED_BYTE,
                    mesh.patchColors.data());
    // Pixel store settings belong to the context, so the default goes back for later uploads.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
    return texture;
}

// The middle of a model's bounds and the radius of the sphere round them.
void CardFrame(const MeshData& mesh, Vector3& center, float& radius) {
    center = (mesh.boundsMin + mesh.boundsMax) * 0.5f;
    // Half the diagonal, so the sphere holds the whole box: a box 2 by 2 by 4 gives about 2.45.
    // The floor keeps the radius above zero for a mesh without extent, since kBakeVertex uses it
    // as the divisor w. BakeCards and DrawCards both call this, so a card is as large as its
    // picture was taken.
    radius = std::max((mesh.boundsMax - mesh.boundsMin).magnitude() * 0.5f, 1e-3f);
}

}  // namespace

// The context Init ran in must be current here. GL ignores deletion of the name 0, so models
// without patches or cards need no checks.
GlRenderer::~GlRenderer() {
    // Init sets this flag as its last step, so without a completed Init no GL call is made.
    if (!ready_) {
        return;
    }
    for (const GpuModel& m : gpu_) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vertexBuffer);
        glDeleteBuffers(1, &m.indexBuffer);
        glDeleteBuffers(1, &m.instanceBuffer);
        glDeleteVertexArrays(1, &m.cardVao);
        glDeleteBuffers(1, &m.cardInstances);
        glDeleteTextures(1, &m.cardColor);
        glDeleteTextures(1, &m.cardNormal);
        glDeleteTextures(1, &m.patches);
    }
    glDeleteBuffers(1, &cardIndices_);
    glDeleteFramebuffers(1, &cardFramebuffer_);
    glDeleteRenderbuffers(1, &cardDepth_);
    glDeleteVertexArrays(1, &emptyVao_);
    glDeleteVertexArrays(1, &spriteVao_);
    glDeleteBuffers(1, &spriteBuffer_);
    glDeleteBuffers(1, &spriteIndices_);
    for (const Program* p :
         {&models_, &patchedModels_, &sky_, &sprites_, &tint_, &bake_, &cards_}) {
        glDeleteProgram(p->id);
    }
}

// Call it with a current GL ES 3 context. On failure it returns false and `error` begins with the
// name of the shader at fault; ready_ then stays unset and Render does nothing.
bool GlRenderer::Init(std::string& error) {
    struct Shader {
        const char* name;
        std::string vertex;
        std::string fragment;
        Program* program;
    };
    // The patched model repeats the model's sources with PATCHES defined in both stages; it has to
    // be both, because vPatch passes from one to the other.
    const Shader shaders[] = {
        {"model", kModelVertex, FragmentWithFog(kModelFragment), &models_},
        {"patched model", Defining(kPatches, kModelVertex),
         FragmentWithFog(kModelFragment, kPatches), &patchedModels_},
        {"sky", kFullScreenVertex, kSkyFragment, &sky_},
        {"sprite", kSpriteVertex, FragmentWithFog(kSpriteFragment), &sprites_},
        {"tint", kFullScreenVertex, kTintFragment, &tint_},
        {"picture", kBakeVertex, kBakeFragment, &bake_},
        {"card", kCardVertex, FragmentWithFog(kCardFragment), &cards_},
    };
    for (const Shader& shader : shaders) {
        unsigned id = 0;
        if (!Link(shader.vertex, shader.fragment, id, error)) {
            error = std::string(shader.name) + " shader: " + error;
            return false;
        }
        Locate(id, *shader.program);
    }
    glGenBuffers(1, &cardIndices_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, cardIndices_);
    // Two triangles over corners 0 to 3. kCardVertex works out each corner from gl_VertexID, which
    // is the index value: 0 to 3 become (0,0), (1,0), (1,1) and (0,1).
    const uint16_t corners[6] = {0, 1, 2, 0, 2, 3};
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);

    // For the full-screen triangle, which reads no attributes.
    glGenVertexArrays(1, &emptyVao_);
    glGenVertexArrays(1, &spriteVao_);
    glGenBuffers(1, &spriteBuffer_);
    glGenBuffers(1, &spriteIndices_);
    glBindVertexArray(spriteVao_);
    // The element buffer binding is part of the vertex array, so it must be made while spriteVao_
    // is bound. ReserveQuads later fills the buffer through this binding.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, spriteIndices_);
    glBindBuffer(GL_ARRAY_BUFFER, spriteBuffer_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex),
                          Offset(offsetof(SpriteVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex),
                          Offset(offsetof(SpriteVertex, uv)));
    glEnableVertexAttribArray(2);
    // Normalised, so a byte of 255 reaches the shader as 1.0.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(SpriteVertex),
                          Offset(offsetof(SpriteVertex, color)));
    // Unbound so that later element buffer bindings do not change the sprites' array.
    glBindVertexArray(0);
    ready_ = true;
    return true;
}

// Adds the models that joined the cache since the last call; the next id to upload is gpu_.size(),
// which keeps the two lists in step. Models already uploaded are not looked at again, so a mesh
// changed in place would not show.
void GlRenderer::Upload(const ModelCache& models) {
    while (gpu_.size() < models.size()) {
        const MeshData& source = models.mesh(static_cast<int>(gpu_.size()));
        const IndexedMesh mesh = Index(source);
        GpuModel m;
        m.indexCount = static_cast<int>(mesh.indices.size());
        // With 65535 vertices the highest index is 65534, which still fits 16 bits. The draw calls
        // must pick their index type by this same flag.
        m.shortIndices = mesh.vertices.size() <= 0xFFFF;
        glGenVertexArrays(1, &m.vao);
        glGenBuffers(1, &m.vertexBuffer);
        glGenBuffers(1, &m.indexBuffer);
        glGenBuffers(1, &m.instanceBuffer);
        glBindVertexArray(m.vao);
        glBindBuffer(GL_ARRAY_BUFFER, m.vertexBuffer);
        glBufferData(GL_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(mesh.vertices.size() * sizeof(GpuVertex)),
                     mesh.vertices.data(), GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.indexBuffer);
        if (m.shortIndices) {
            const std::vector<uint16_t> small(mesh.indices.begin(), mesh.indices.end());
            glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                         static_cast<GLsizeiptr>(small.size() * sizeof(uint16_t)), small.data(),
                         GL_STATIC_DRAW);
        } else {
            glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                         static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(uint32_t)),
                         mesh.indices.data(), GL_STATIC_DRAW);
        }
        // Locations 0, 2, 3 and 4 are those kModelVertex declares; kBakeVertex reads 0 and 2 from
        // this same array.
        const auto stride = static_cast<GLsizei>(sizeof(GpuVertex));
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                              Offset(offsetof(GpuVertex, position)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                              Offset(offsetof(GpuVertex, color)));
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(GpuVertex, part)));
        glEnableVertexAttribArray(4);
        glVertexAttribPointer(4, 3, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(GpuVertex, pivot)));

        // Has to run while m.vao is bound. It binds another array buffer, but the attributes above
        // have already recorded theirs.
        InstanceAttributes(m.instanceBuffer);
        glBindVertexArray(0);
        // A patches name of 0 marks a model without patches, and DrawModels chooses the shaders by
        // it.
        if (source.patchCells > 0) {
            m.patches = PatchPicture(source);
        }
        gpu_.push_back(m);
    }
}

// The program must already be in use, since glUniform calls act on the current one. It sets the
// scene's view-projection; DrawModels overwrites that afterwards for the gun.
void GlRenderer::SetLighting(const Program& p, const FrameData& frame) const {
    glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, frame.viewProjection.m.data());
    Uniform3(p.lightDir, frame.lightDirection);
    Uniform3(p.lightColor, frame.lightColor);
    Uniform3(p.ambient, frame.ambient);
    Uniform3(p.eye, frame.cameraPosition);
    glUniform4f(p.fog, frame.fogStart, frame.fogEnd, frame.fog ? 1.0f : 0.0f, 0.0f);
    Uniform3(p.fogColor, frame.fogColor);
}

// Can be called each frame with the context current and the target framebuffer bound. The cache
// must be the one whose ids the frame's batches use.
void GlRenderer::Render(const FrameData& frame, const ModelCache& models) {
    drawCalls_ = 0;
    if (!ready_) {
        return;
    }
    Upload(models);
    // Baking moves the viewport and changes the framebuffer, clear colour and depth state, so it
    // is done before the screen is set up. A model is baked the first time it appears as a card,
    // and its cardVao then shows that it is done.
    for (size_t id = 0; id < frame.cardBatches.size() && id < gpu_.size(); ++id) {
        if (!frame.cardBatches[id].empty() && !gpu_[id].cardVao) {
            BakeCards(id, models.mesh(static_cast<int>(id)));
        }
    }
    glViewport(0, 0, frame.width, frame.height);
    // glClear obeys the scissor and the depth mask, so both must be open for the whole picture to
    // be cleared.
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClearColor(frame.clearColor.r, frame.clearColor.g, frame.clearColor.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Without a camera the picture is the clear colour with the tint over it.
    if (frame.hasCamera) {
        DrawSky(frame);
        DrawModels(frame, frame.batches, frame.viewProjection);
        DrawCards(frame, models);
        // Sprites come after everything solid so that the depth test can hide them behind it. Glow
        // follows the blended ones, so smoke does not dim light already added.
        DrawSprites(frame, frame.shadeSprites, false);
        DrawSprites(frame, frame.glowSprites, true);
        bool gun = false;
        for (const auto& batch : frame.viewBatches) {
            gun = gun || !batch.empty();
        }
        if (gun) {
            // Clears depth but not colour: the scene stays visible, yet nothing in it can hide the
            // gun.
            glDepthMask(GL_TRUE);
            glClear(GL_DEPTH_BUFFER_BIT);
            DrawModels(frame, frame.viewBatches, frame.viewModelViewProjection);
            // The flash is drawn with the scene's projection while the depth buffer now holds the
            // gun's, so the two cannot be compared and the test is off.
            DrawSprites(frame, frame.viewGlowSprites, true, false);
        }
    }
    DrawTint(frame);
    glBindVertexArray(0);
    glUseProgram(0);
}

void GlRenderer::DrawSky(const FrameData& frame) {
    if (!frame.hasSky) {
        return;
    }
    // Drawn first without testing or writing depth, so whatever follows covers it. The depth mask
    // stays off until DrawModels turns it on again.
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glUseProgram(sky_.id);
    const Mat4 inverse = frame.viewProjection.Inverse();
    glUniformMatrix4fv(sky_.invViewProj, 1, GL_FALSE, inverse.m.data());
    Uniform3(sky_.eye, frame.cameraPosition);
    Uniform3(sky_.skyTop, frame.skyTop);
    Uniform3(sky_.skyHorizon, frame.skyHorizon);
    Uniform3(sky_.lightDir, frame.lightDirection);
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++drawCalls_;
}

// Serves both the scene and the gun, which differ in their batches and projection but share the
// lighting. A batch with an id beyond the uploaded models is passed over.
void GlRenderer::DrawModels(const FrameData& frame,
                            const std::vector<std::vector<Instance>>& batches,
                            const Mat4& viewProjection) {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // Faces are wound clockwise as seen from outside in our left-handed frame.
    glFrontFace(GL_CW);
    const auto use = [&](const Program& program) {
        glUseProgram(program.id);
        SetLighting(program, frame);
        // Must follow SetLighting, which has just written the scene's own matrix to the same
        // uniform.
        glUniformMatrix4fv(program.viewProj, 1, GL_FALSE, viewProjection.m.data());
    };
    use(models_);
    bool patched = false;
    for (size_t id = 0; id < batches.size() && id < gpu_.size(); ++id) {
        if (!batches[id].empty()) {
            // Notes whether the second pass has work, so a frame without patches skips the change
            // of program.
            patched = patched || gpu_[id].patches != 0;
            if (gpu_[id].patches == 0) {
                DrawBatch(gpu_[id], batches[id]);
            }
        }
    }
    // The models with patches (the ground) after the rest, with the shaders that read them.
    if (patched) {
        use(patchedModels_);
        glUniform1i(patchedModels_.patches, 0);
        glActiveTexture(GL_TEXTURE0);
        for (size_t id = 0; id < batches.size() && id < gpu_.size(); ++id) {
            if (!batches[id].empty() && gpu_[id].patches != 0) {
                glBindTexture(GL_TEXTURE_2D, gpu_[id].patches);
                DrawBatch(gpu_[id], batches[id]);
            }
        }
    }
    // The full-screen triangle runs counter-clockwise, a back face under GL_CW. Left on, culling
    // would drop the tint and the next frame's sky, neither of which sets it.
    glDisable(GL_CULL_FACE);
}

// The caller has chosen the program and set its uniforms. The null index pointer means offset 0 in
// the element buffer that m.vao holds.
void GlRenderer::DrawBatch(const GpuModel& m, const std::vector<Instance>& batch) {
    glBindVertexArray(m.vao);
    glBindBuffer(GL_ARRAY_BUFFER, m.instanceBuffer);
    // Orphaned each frame, so the driver never waits for last frame's draws.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(batch.size() * sizeof(Instance)),
                 batch.data(), GL_STREAM_DRAW);
    glDrawElementsInstanced(GL_TRIANGLES, m.indexCount,
                            m.shortIndices ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT, nullptr,
                            static_cast<GLsizei>(batch.size()));
    ++drawCalls_;
}

// Draws the model once per view into a strip of colours and a strip of normals, then makes the
// vertex array that its cards are drawn with. Upload must already have made gpu_[id], whose
// buffers are reused here.
void GlRenderer::BakeCards(size_t id, const MeshData& mesh) {
    GpuModel& m = gpu_[id];
    const int width = kCardViews * kCardCell;
    m.cardColor = NewPicture();
    m.cardNormal = NewPicture();
    // All strips have the same size, so one framebuffer and one depth buffer serve every model,
    // and only the textures are swapped.
    if (!cardFramebuffer_) {
        glGenFramebuffers(1, &cardFramebuffer_);
        glGenRenderbuffers(1, &cardDepth_);
        glBindRenderbuffer(GL_RENDERBUFFER, cardDepth_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, width, kCardCell);
    }
    GLint screen = 0;
    // The bound framebuffer is remembered and put back because the screen's need not be number 0.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &screen);
    glBindFramebuffer(GL_FRAMEBUFFER, cardFramebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m.cardColor, 0);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT1, GL_TEXTURE_2D, m.cardNormal, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, cardDepth_);
    const GLenum targets[2] = {GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1};
    glDrawBuffers(2, targets);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    // Both sides of each face are drawn; the shader turns the normal towards the viewer.
    glDisable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glViewport(0, 0, width, kCardCell);
    // Zero alpha marks the empty space that kCardFragment discards and divides out.
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glUseProgram(bake_.id);
    Vector3 center;
    float radius = 1.0f;
    CardFrame(mesh, center, radius);
    Uniform3(bake_.center, center);
    glUniform1f(bake_.radius, radius);
    glBindVertexArray(m.vao);
    const float pitch = kCardPitch * 3.14159265f / 180.0f;
    for (int view = 0; view < kCardViews; ++view) {
        // View 3 of 12 looks along 90 degrees, forward about (0.995, -0.105, 0). kCardVertex
        // reverses this: atan(x, z) gives a quarter turn, times 12 is 3, and adding 0.5 before the
        // floor picks the nearest view.
        const float yaw = 2.0f * 3.14159265f * static_cast<float>(view) / kCardViews;
        const Vector3 forward{std::sin(yaw) * std::cos(pitch), -std::sin(pitch),
                              std::cos(yaw) * std::cos(pitch)};
        // The slight pitch never brings forward close to vertical, so this cross product cannot
        // vanish.
        const Vector3 right = Vector3::Cross(Vector3::up(), forward).normalized();
        Uniform3(bake_.forward, forward);
        Uniform3(bake_.right, right);
        Uniform3(bake_.up, Vector3::Cross(forward, right));
        // Each view has its own square: view 3 starts at pixel 288. Positions are divided by the
        // bounds' radius, so the model stays inside its square.
        glViewport(view * kCardCell, 0, kCardCell, kCardCell);
        glDrawElements(GL_TRIANGLES, m.indexCount,
                       m.shortIndices ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT, nullptr);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(screen));
    // The smaller levels are averaged from level 0, so this waits until all the views are drawn.
    for (const unsigned texture : {m.cardColor, m.cardNormal}) {
        glBindTexture(GL_TEXTURE_2D, texture);
        glGenerateMipmap(GL_TEXTURE_2D);
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    // Made last; a cardVao that is not 0 tells Render and DrawCards that the pictures exist.
    glGenVertexArrays(1, &m.cardVao);
    glGenBuffers(1, &m.cardInstances);
    glBindVertexArray(m.cardVao);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, cardIndices_);
    InstanceAttributes(m.cardInstances);
    glBindVertexArray(0);
}

// Cards are solid apart from discarded texels, so they test and write depth like models and can
// come in any order.
void GlRenderer::DrawCards(const FrameData& frame, const ModelCache& models) {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glUseProgram(cards_.id);
    SetLighting(cards_, frame);
    Uniform3(cards_.cameraRight, frame.cameraRight);
    Uniform3(cards_.cameraUp, frame.cameraUp);
    glUniform1f(cards_.views, static_cast<float>(kCardViews));
    glUniform1i(cards_.colorMap, 0);
    glUniform1i(cards_.normalMap, 1);
    for (size_t id = 0; id < frame.cardBatches.size() && id < gpu_.size(); ++id) {
        const std::vector<Instance>& batch = frame.cardBatches[id];
        const GpuModel& m = gpu_[id];
        if (batch.empty() || !m.cardVao) {
            continue;
        }
        Vector3 center;
        float radius = 1.0f;
        // Must give the same middle and radius as when the picture was taken, or the figure would
        // shift or change size against its model.
        CardFrame(models.mesh(static_cast<int>(id)), center, radius);
        glUniform4f(cards_.card, center.x, center.y, center.z, radius);
        // Unit 1 is bound first so that unit 0 is left active, where later texture binds expect to
        // work.
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, m.cardNormal);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, m.cardColor);
        glBindVertexArray(m.cardVao);
        glBindBuffer(GL_ARRAY_BUFFER, m.cardInstances);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(batch.size() * sizeof(Instance)),
                     batch.data(), GL_STREAM_DRAW);
        // Six indices over four corners per figure; everything else comes from the instance's
        // attributes.
        glDrawElementsInstanced(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr,
                                static_cast<GLsizei>(batch.size()));
        ++drawCalls_;
    }
}

// Draws all the quads in one call, either added to the picture or blended over it. The vertices
// must come in whole groups of four.
void GlRenderer::DrawSprites(const FrameData& frame, const std::vector<SpriteVertex>& sprites,
                             bool glow, bool depthTest) {
    if (sprites.empty()) {
        return;
    }
    if (depthTest) {
        glEnable(GL_DEPTH_TEST);
    } else {
        glDisable(GL_DEPTH_TEST);
    }
    // Sprites are still hidden by nearer solid things but do not hide one another, which
    // overlapping soft edges need.
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    if (glow) {
        // Plain addition, which gives the same result in any order; the shader has already
        // multiplied the colour by its alpha.
        glBlendFunc(GL_ONE, GL_ONE);
    } else {
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }
    glUseProgram(sprites_.id);
    SetLighting(sprites_, frame);
    glUniform4f(sprites_.color, glow ? 1.0f : 0.0f, 0.0f, 0.0f, 0.0f);
    glUniform2f(sprites_.barFrame, SpriteVertex::kBarFrame[0], SpriteVertex::kBarFrame[1]);
    glBindVertexArray(spriteVao_);
    glBindBuffer(GL_ARRAY_BUFFER, spriteBuffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(sprites.size() * sizeof(SpriteVertex)),
                 sprites.data(), GL_STREAM_DRAW);
    // Eight vertices make 2 quads and so 12 indices.
    const size_t quads = sprites.size() / SpriteVertex::kPerQuad;
    // Needs spriteVao_ bound, as it writes to whatever element buffer the current vertex array
    // holds.
    ReserveQuads(quads);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(quads * 6), GL_UNSIGNED_INT, nullptr);
    ++drawCalls_;
    glDepthMask(GL_TRUE);
}

// The indices follow one fixed pattern, so they are rebuilt only when a frame has more quads than
// any before: 100 quads reserve 1024, and 2000 reserve 3000.
void GlRenderer::ReserveQuads(size_t quads) {
    if (quads <= spriteQuads_) {
        return;
    }
    // Room to grow, so a busier frame seldom rebuilds it.
    spriteQuads_ = std::max<size_t>(quads + quads / 2, 1024);
    std::vector<uint32_t> indices;
    indices.reserve(spriteQuads_ * 6);
    for (uint32_t q = 0; q < spriteQuads_; ++q) {
        // Quad 2 starts at vertex 8 and gets the indices 8, 9, 10, 8, 10, 11.
        const uint32_t a = q * static_cast<uint32_t>(SpriteVertex::kPerQuad);
        indices.insert(indices.end(), {a, a + 1, a + 2, a, a + 2, a + 3});
    }
    // The sprites' vertex array holds this buffer as its element buffer.
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)), indices.data(),
                 GL_STATIC_DRAW);
}

// Drawn last, so it colours the gun as well as the scene; a fully transparent tint costs no draw.
void GlRenderer::DrawTint(const FrameData& frame) {
    if (!frame.tint || frame.tintColor.a <= 0.0f) {
        return;
    }
    // The triangle lies almost at the far plane, so with the test on it would lose to anything
    // nearer already drawn.
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(tint_.id);
    glUniform4f(tint_.color, frame.tintColor.r, frame.tintColor.g, frame.tintColor.b,
                frame.tintColor.a);
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++drawCalls_;
}

}  // namespace dg::render
