/*
 * Turns a SceneView into OpenGL calls. The constructor links a lit and a sky program, uploads the
 * shared cube and cylinder, and computes the sky cube maps on the CPU. Each frame, draw() clears
 * the target, issues the sky and, when the view holds a level or the garage, the tracks and then
 * the list of simple shapes, both through the lit program. Track meshes are converted on first use
 * by trackBuffers(), which caches them by shape and ages them with the frame counter. GL objects
 * that outlive a call sit in a GlName, which deletes them with the renderer.
 */
#include "window/renderer.hpp"

#include <cmath>
#include <cstdio>
#include <numbers>
#include <stdexcept>
#include <string>
#include <vector>

#include <epoxy/gl.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "game/track.hpp"

namespace sd::window {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
// Texels along one edge of a cube map face. A row takes 128 * 3 = 384 bytes, a multiple of 4,
// which suits OpenGL's default unpack alignment; a size such as 130 gives rows of 390 bytes and
// needs a glPixelStorei call before the upload.
constexpr int kSkySize = 128;
// Fog begins at this share of the far clip distance and is whole at the far clip itself, so that
// the world fades into the sky's horizon instead of being cut off.
constexpr float kFogStartShare = 0.35f;
// In world units. The far clip has to stay beyond it for a valid projection;
// SceneView::gatherLevel() holds the far clip at 1 or more.
constexpr float kNear = 0.3f;
// Degrees, measured vertically as glm::perspective takes it, so a wider window shows more at the
// sides and the same height.
constexpr float kFieldOfView = 60.0f;

// clang-format off
const char* const kLitVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in float aKind;
uniform mat4 uModel;
uniform mat4 uViewProj;
out vec3 vWorld;
out vec3 vNormal;
out vec3 vLocal;
flat out int vKind;
void main() {
    vKind = int(aKind + 0.5);
    vec4 world = uModel * vec4(aPos, 1.0);
    vWorld = world.xyz;
    vNormal = transpose(inverse(mat3(uModel))) * aNormal;
    vLocal = aPos;
    gl_Position = uViewProj * world;
}
)";

// The numbers compared with uPaint must match the values of Paint, which draw() passes as plain
// integers. Paint 1 measures its edge lines in the unit cube's own space, so they cover the outer
// 3% of the width on each side whatever the box's size, while its dashes run in world units, 4 on
// and 4 off. Paint 4 skips the lighting but still takes the fog. Elsewhere light is 0.28 for a
// face turned straight down and 1.1 for one facing straight up under an overhead sun. Only paint 5
// reads vKind.
const char* const kLitFragment = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
in vec3 vLocal;
flat in int vKind;
uniform vec3 uColor;
uniform int uPaint;
uniform vec3 uEye;
uniform vec3 uFogColor;
uniform vec3 uSun;
uniform float uFogStart;
uniform float uFogEnd;
out vec4 fragColor;
void main() {
    vec3 n = normalize(vNormal);
    vec3 c = uColor;
    if (uPaint == 1) {
        // Road: white edge lines and a dashed centre line on its top, darker sides.
        if (abs(n.y) < 0.5) {
            c *= 0.55;
        } else if (abs(vLocal.x) > 0.47) {
            c = vec3(0.92);
        } else if (abs(vLocal.x) < 0.006 && fract(vWorld.z / 8.0) < 0.5) {
            c = vec3(0.95, 0.82, 0.2);
        }
    } else if (uPaint == 2) {
        vec3 q = floor(vWorld * 1.0);
        c = mod(q.x + q.y + q.z, 2.0) < 1.0 ? vec3(0.06) : vec3(0.96);
    } else if (uPaint == 3) {
        vec2 g = abs(fract(vWorld.xz / 24.0) - 0.5);
        if (min(g.x, g.y) < 0.015) c *= 0.82;
    } else if (uPaint == 5) {
        // A track's surface by its kind: road, kerb, ramp, beam, platform, ground, wall.
        float stripe = mod(floor((vWorld.x + vWorld.z) * 0.5), 2.0);
        if (vKind == 0) {
            c = vec3(0.34, 0.35, 0.38);
        } else if (vKind == 1) {
            c = abs(n.y) > 0.5 ? (stripe < 1.0 ? vec3(0.86, 0.16, 0.12) : vec3(0.95))
                               : vec3(0.30, 0.30, 0.33);
        } else if (vKind == 2) {
            // Bands across the slope, two metres apart.
            c = mod(floor((vWorld.z + vWorld.x) * 0.5), 2.0) < 1.0 ? vec3(0.98, 0.68, 0.12)
                                                         : vec3(0.90, 0.42, 0.08);
        } else if (vKind == 3) {
            c = vec3(0.18, 0.42, 0.92);
        } else if (vKind == 4) {
            c = stripe < 1.0 ? vec3(0.12, 0.68, 0.62) : vec3(0.10, 0.58, 0.55);
        } else if (vKind == 5) {
            c = vec3(0.33, 0.55, 0.27);
            vec2 g = abs(fract(vWorld.xz / 16.0) - 0.5);
            if (min(g.x, g.y) < 0.02) c *= 0.85;
        } else {
            c = vec3(0.72, 0.72, 0.75);
        }
    }
    vec3 lit;
    if (uPaint == 4) {
        lit = c;
    } else {
        float diffuse = max(dot(n, uSun), 0.0);
        float sky = 0.5 + 0.5 * n.y;
        lit = c * (0.28 + 0.22 * sky + 0.6 * diffuse);
    }
    float d = length(vWorld - uEye);
    float fog = clamp((d - uFogStart) / max(uFogEnd - uFogStart, 1.0), 0.0, 1.0);
    fragColor = vec4(mix(lit, uFogColor, fog), 1.0);
}
)";

// The corner position doubles as the direction for the cube map lookup. That holds because draw()
// strips the camera's translation, which leaves the eye at the cube's centre.
const char* const kSkyVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
uniform mat4 uViewProj;
out vec3 vDir;
void main() {
    vDir = aPos;
    vec4 p = uViewProj * vec4(aPos, 1.0);
    gl_Position = p.xyww;
}
)";

const char* const kSkyFragment = R"(#version 330 core
in vec3 vDir;
uniform samplerCube uSky;
out vec4 fragColor;
void main() {
    fragColor = vec4(texture(uSky, normalize(vDir)).rgb, 1.0);
}
)";
// clang-format on

void deleteProgram(unsigned n) {
    glDeleteProgram(n);
}
// GlName calls its deleter with a single name, while this GL call and the two below take a count
// and an array. The wrappers pass a count of 1 and the address of their own parameter.
void deleteVertexArray(unsigned n) {
    glDeleteVertexArrays(1, &n);
}
void deleteBuffer(unsigned n) {
    glDeleteBuffers(1, &n);
}
void deleteTexture(unsigned n) {
    glDeleteTextures(1, &n);
}

// Returns a shader the caller must delete. When compilation fails it deletes the shader itself and
// throws with the driver's log, cut to the 1024 byte buffer.
unsigned compile(GLenum kind, const char* source) {
    const unsigned shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024];
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        glDeleteShader(shader);
        throw std::runtime_error(std::string("a shader of the window did not compile: ") + log);
    }
    return shader;
}

GlName link(const char* vertex, const char* fragment) {
    const unsigned vs = compile(GL_VERTEX_SHADER, vertex);
    const unsigned fs = compile(GL_FRAGMENT_SHADER, fragment);
    const unsigned program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // The shaders are still attached, so this only marks them: OpenGL frees them once the program
    // is deleted, and nothing else has to remember them.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024];
        glGetProgramInfoLog(program, sizeof log, nullptr, log);
        glDeleteProgram(program);
        throw std::runtime_error(std::string("a shader of the window did not link: ") + log);
    }
    // From here the GlName owns the program. The failure branch above deletes it by hand because
    // no owner exists yet.
    return {program, deleteProgram};
}

// Positions and normals, interleaved.
void pushVertex(std::vector<float>& v, glm::vec3 p, glm::vec3 n) {
    v.insert(v.end(), {p.x, p.y, p.z, n.x, n.y, n.z});
}

// A cube of edge 1 around the origin, so that a model matrix's scale is the box's size. Each face
// has its own corners with a flat normal: 6 faces * 6 vertices * 6 floats = 216 floats.
void cubeVertices(std::vector<float>& v) {
    const glm::vec3 normals[6] = {{1, 0, 0},  {-1, 0, 0}, {0, 1, 0},
                                  {0, -1, 0}, {0, 0, 1},  {0, 0, -1}};
    for (const glm::vec3& n : normals) {
        // Two axes across the face, in an order that winds the face outwards.
        const glm::vec3 a = std::abs(n.y) > 0.5f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
        // With a at right angles to n, a x (n x a) gives n back, so the order p00, p10, p11 is
        // counter-clockwise seen from outside. For n = (1, 0, 0), a = (0, 1, 0) and b = (0, 0, 1).
        // draw() culls back faces, so swapping the operands would show the cube's inside.
        const glm::vec3 b = glm::cross(n, a);
        const glm::vec3 c = n * 0.5f;
        const glm::vec3 p00 = c - a * 0.5f - b * 0.5f, p10 = c + a * 0.5f - b * 0.5f;
        const glm::vec3 p11 = c + a * 0.5f + b * 0.5f, p01 = c - a * 0.5f + b * 0.5f;
        for (const glm::vec3& p : {p00, p10, p11, p00, p11, p01}) pushVertex(v, p, n);
    }
}

// A cylinder of length 1 and diameter 1 lying along x, the axle of a wheel. Scaling by (width, 2r,
// 2r) therefore gives a wheel of radius r. Its 24 sides of 12 vertices make 288 vertices.
void cylinderVertices(std::vector<float>& v) {
    constexpr int kSides = 24;
    for (int i = 0; i < kSides; ++i) {
        const float a0 = 2.0f * kPi * static_cast<float>(i) / kSides;
        const float a1 = 2.0f * kPi * static_cast<float>(i + 1) / kSides;
        const glm::vec3 r0{0.0f, std::cos(a0) * 0.5f, std::sin(a0) * 0.5f};
        const glm::vec3 r1{0.0f, std::cos(a1) * 0.5f, std::sin(a1) * 0.5f};
        const glm::vec3 l{0.5f, 0.0f, 0.0f};
        // Radial normals, shared by neighbouring sides, make the side shade as round. The caps
        // repeat the same rim points with a flat normal so that the edge stays sharp.
        const glm::vec3 n0 = glm::normalize(r0), n1 = glm::normalize(r1);
        // The side.
        pushVertex(v, r0 - l, n0);
        pushVertex(v, r1 - l, n1);
        pushVertex(v, r1 + l, n1);
        pushVertex(v, r0 - l, n0);
        pushVertex(v, r1 + l, n1);
        pushVertex(v, r0 + l, n0);
        // The two caps.
        pushVertex(v, l, {1, 0, 0});
        pushVertex(v, r0 + l, {1, 0, 0});
        pushVertex(v, r1 + l, {1, 0, 0});
        pushVertex(v, -l, {-1, 0, 0});
        pushVertex(v, r1 - l, {-1, 0, 0});
        pushVertex(v, r0 - l, {-1, 0, 0});
    }
}

// A repeatable value from 0 to 1 for a lattice point. The casts to unsigned make negative
// coordinates and overflow wrap in a defined way, and the same input gives the same value, which
// lets neighbouring cells of noise() meet without a seam.
float hash(int x, int y, int z) {
    unsigned h = static_cast<unsigned>(x) * 73856093u ^ static_cast<unsigned>(y) * 19349663u ^
                 static_cast<unsigned>(z) * 83492791u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return static_cast<float>(h & 0xffffu) / 65535.0f;
}

// Smooth value noise over a lattice, for the clouds.
float noise(glm::vec3 p) {
    // floor rather than a cast to int, because a cast rounds towards zero: for -0.3 the cell must
    // be -1 with a fraction of 0.7.
    const glm::vec3 i = glm::floor(p), f = p - i;
    // Smoothstep weights. Their slope is zero at 0 and 1, so the blend shows no creases where
    // cells meet; 0.25 becomes 0.15625 and 0.5 stays 0.5.
    const glm::vec3 u = f * f * (3.0f - 2.0f * f);
    const int x = static_cast<int>(i.x), y = static_cast<int>(i.y), z = static_cast<int>(i.z);
    const auto lerp = [](float a, float b, float t) { return a + (b - a) * t; };
    const float a = lerp(hash(x, y, z), hash(x + 1, y, z), u.x);
    const float b = lerp(hash(x, y + 1, z), hash(x + 1, y + 1, z), u.x);
    const float c = lerp(hash(x, y, z + 1), hash(x + 1, y, z + 1), u.x);
    const float d = lerp(hash(x, y + 1, z + 1), hash(x + 1, y + 1, z + 1), u.x);
    return lerp(lerp(a, b, u.y), lerp(c, d, u.y), u.z);
}

// The colour seen along d, which must have length 1: the height d.y and the dot product with the
// sun are used directly as a sine and a cosine. buildSkies() calls it once per texel.
glm::vec3 skyColor(Sky sky, glm::vec3 d) {
    const SkyColors& s = skyColors(sky);
    glm::vec3 c;
    if (d.y >= 0.0f) {
        // The exponent below 1 moves the colour away from the horizon quickly: at d.y = 0.1 the
        // mix is already about 28% zenith.
        c = glm::mix(s.horizon, s.zenith, std::pow(d.y, 0.55f));
    } else {
        // The ground colour is reached in full at d.y = -0.25, about 14 degrees below the horizon.
        c = glm::mix(s.horizon, s.below, std::min(1.0f, -d.y * 4.0f));
    }
    const float toSun = glm::dot(d, s.sunDirection);
    // Two lobes: the power of 400 halves about 3.4 degrees from the sun and makes the disc, the
    // power of 12 halves at about 19 degrees and makes the glow. The test keeps the half of the
    // sky behind the sun out, where an even power would light a second sun.
    if (toSun > 0.0f)
        c += s.sun * (std::pow(toSun, 400.0f) * 1.2f + std::pow(toSun, 12.0f) * 0.25f);
    if (sky != Sky::Season && d.y > 0.02f) {
        // Clouds on the day skies.
        const glm::vec3 q = d / std::max(d.y, 0.15f) * 1.6f;
        // Dividing by d.y lays the clouds on a flat sheet overhead, and the floor of 0.15 stops
        // the sheet from stretching endlessly near the horizon. The three weights add up to 1, so
        // n stays from 0 to 1.
        float n = noise(q) * 0.6f + noise(q * 2.3f) * 0.3f + noise(q * 5.1f) * 0.1f;
        // Noise up to 0.52 is clear sky and from about 0.85 full cloud. The second factor fades
        // clouds in from the horizon up to d.y = 1/6, so that the sheet has no hard edge.
        n = glm::clamp((n - 0.52f) * 3.0f, 0.0f, 1.0f) * std::min(1.0f, d.y * 6.0f);
        c = glm::mix(c, glm::vec3(0.97f, 0.97f, 1.0f), n * 0.8f);
    }
    return glm::clamp(c, 0.0f, 1.0f);
}

}  // namespace

const SkyColors& skyColors(Sky sky) {
    // The scene's own sky: a plain blue day. Riro Dedo: a bright day with clouds. Season: a warm
    // summer dusk.
    static const SkyColors kSkies[3] = {
        {{0.25f, 0.45f, 0.80f},
         {0.70f, 0.80f, 0.90f},
         {0.35f, 0.40f, 0.35f},
         {1.0f, 0.95f, 0.8f},
         glm::normalize(glm::vec3(0.4f, 0.6f, 0.7f))},
        {{0.10f, 0.42f, 0.95f},
         {0.62f, 0.85f, 1.00f},
         {0.30f, 0.45f, 0.30f},
         {1.0f, 1.0f, 0.85f},
         glm::normalize(glm::vec3(-0.5f, 0.7f, 0.5f))},
        {{0.22f, 0.10f, 0.38f},
         {1.00f, 0.55f, 0.30f},
         {0.30f, 0.18f, 0.22f},
         {1.0f, 0.8f, 0.4f},
         glm::normalize(glm::vec3(0.2f, 0.12f, 1.0f))},
    };
    // The enum value is the row, so the rows must stay in the order of Sky. buildSkies() numbers
    // its cube maps the same way, and a new sky needs a row here, a larger skies_ array and a
    // longer loop there.
    return kSkies[static_cast<int>(sky)];
}

// Both programs must be linked before their uniform locations can be asked for. The locations stay
// valid because neither program is linked again. A uniform the driver has dropped gives -1, which
// the glUniform calls ignore.
Renderer::Renderer() {
    litProgram_ = link(kLitVertex, kLitFragment);
    skyProgram_ = link(kSkyVertex, kSkyFragment);
    const unsigned lit = litProgram_.get();
    uModel_ = glGetUniformLocation(lit, "uModel");
    uViewProj_ = glGetUniformLocation(lit, "uViewProj");
    uColor_ = glGetUniformLocation(lit, "uColor");
    uPaint_ = glGetUniformLocation(lit, "uPaint");
    uEye_ = glGetUniformLocation(lit, "uEye");
    uFogColor_ = glGetUniformLocation(lit, "uFogColor");
    uFogStart_ = glGetUniformLocation(lit, "uFogStart");
    uFogEnd_ = glGetUniformLocation(lit, "uFogEnd");
    uSun_ = glGetUniformLocation(lit, "uSun");
    uSkyViewProj_ = glGetUniformLocation(skyProgram_.get(), "uViewProj");
    uSkyTex_ = glGetUniformLocation(skyProgram_.get(), "uSky");
    buildMeshes();
    buildSkies();
}

Renderer::~Renderer() = default;

void Renderer::buildMeshes() {
    const auto upload = [](MeshBuffers& m, const std::vector<float>& v, bool normals) {
        unsigned vao = 0, vbo = 0;
        glGenVertexArrays(1, &vao);
        glGenBuffers(1, &vbo);
        // Each name goes to its owner as soon as it exists, and assigning over an older GlName
        // would delete the object it held.
        m.vao = GlName(vao, deleteVertexArray);
        m.vbo = GlName(vbo, deleteBuffer);
        glBindVertexArray(vao);
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(float)), v.data(),
                     GL_STATIC_DRAW);
        const GLsizei stride = (normals ? 6 : 3) * sizeof(float);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
        // Attribute 2, the surface kind, stays disabled for these meshes. The shader then sees a
        // constant, which does no harm as these meshes are not drawn with the track paint.
        if (normals) {
            glEnableVertexAttribArray(1);
            glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<const void*>(3 * sizeof(float)));
        }
        m.count = static_cast<int>(v.size() / (normals ? 6 : 3));
        glBindVertexArray(0);
    };
    std::vector<float> v;
    cubeVertices(v);
    upload(cube_, v, true);
    // The sky cube: positions only, seen from inside.
    std::vector<float> positions;
    // Steps over the vertices six floats at a time and drops the normals. Doubling takes the
    // corners from 0.5 to 1. The winding still faces outwards, which is why draw() turns culling
    // off for the sky.
    for (std::size_t i = 0; i < v.size(); i += 6) {
        positions.insert(positions.end(), {v[i] * 2.0f, v[i + 1] * 2.0f, v[i + 2] * 2.0f});
    }
    upload(skyCube_, positions, false);
    v.clear();
    cylinderVertices(v);
    upload(cylinder_, v, true);
}

// Fills 3 skies * 6 faces * 128 * 128 texels, 294912 calls of skyColor(), once at start-up. The
// one face buffer can be reused because glTexImage2D copies the pixels before it returns.
void Renderer::buildSkies() {
    std::vector<unsigned char> face(static_cast<std::size_t>(kSkySize) * kSkySize * 3);
    for (int s = 0; s < 3; ++s) {
        unsigned tex = 0;
        glGenTextures(1, &tex);
        skies_[static_cast<std::size_t>(s)] = GlName(tex, deleteTexture);
        glBindTexture(GL_TEXTURE_CUBE_MAP, tex);
        for (int f = 0; f < 6; ++f) {
            for (int y = 0; y < kSkySize; ++y) {
                for (int x = 0; x < kSkySize; ++x) {
                    // Samples the texel's centre, mapped to -1..1: x = 0 gives -0.99609375 and x =
                    // 127 gives 0.99609375.
                    const float u = 2.0f * (static_cast<float>(x) + 0.5f) / kSkySize - 1.0f;
                    const float v = 2.0f * (static_cast<float>(y) + 0.5f) / kSkySize - 1.0f;
                    glm::vec3 d;
                    // Directions follow OpenGL's face order +X, -X, +Y, -Y, +Z, -Z and its axes
                    // for each face. A wrong sign would mirror a face and show as a seam at its
                    // edges.
                    switch (f) {
                        case 0:
                            d = {1.0f, -v, -u};
                            break;
                        case 1:
                            d = {-1.0f, -v, u};
                            break;
                        case 2:
                            d = {u, 1.0f, v};
                            break;
                        case 3:
                            d = {u, -1.0f, -v};
                            break;
                        case 4:
                            d = {u, -v, 1.0f};
                            break;
                        default:
                            d = {-u, -v, -1.0f};
                            break;
                    }
                    const glm::vec3 c = skyColor(static_cast<Sky>(s), glm::normalize(d));
                    unsigned char* p = &face[(static_cast<std::size_t>(y) * kSkySize + x) * 3];
                    for (int k = 0; k < 3; ++k) {
                        // skyColor() clamps to 0..1, so the rounded value fits a byte.
                        p[k] = static_cast<unsigned char>(std::lround(c[k] * 255.0f));
                    }
                }
            }
            glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + static_cast<GLenum>(f), 0, GL_RGB8,
                         kSkySize, kSkySize, 0, GL_RGB, GL_UNSIGNED_BYTE, face.data());
        }
        // Only level 0 is uploaded. The default minifying filter expects mipmaps and would leave
        // the texture incomplete.
        glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);
    }
    glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
}

// Finds a track by the identity of its shape, not its contents, and stamps it with the current
// frame. Old entries are dropped only on a miss: one last drawn in frame 100 survives a miss in
// frame 160 and goes at one in frame 161. The reference points into tracks_, so the next call may
// invalidate it; draw() uses it at once.
const Renderer::MeshBuffers& Renderer::trackBuffers(
    const std::shared_ptr<const track::Shape>& shape) {
    for (TrackBuffers& t : tracks_) {
        if (t.shape == shape) {
            t.drawn = frame_;
            return t.mesh;
        }
    }
    // A level scene shows one track at a time: the buffers of tracks not drawn lately go.
    std::erase_if(tracks_, [this](const TrackBuffers& t) { return t.drawn + 60 < frame_; });
    // Flat-shaded triangles: a position, the face's normal and the surface's kind per corner.
    const track::Mesh& mesh = shape->mesh;
    scratch_.clear();
    // Seven floats per index, as each index becomes one corner of its own: 300 indices give 2100
    // floats. The member vector keeps its capacity from track to track.
    scratch_.reserve(mesh.indices.size() * 7);
    // Written as t + 2 < size, the test is also right for an empty list and leaves out an
    // incomplete last triangle.
    for (std::size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        const std::uint32_t ia = mesh.indices[t], ib = mesh.indices[t + 1],
                            ic = mesh.indices[t + 2];
        if (ia >= mesh.vertices.size() || ib >= mesh.vertices.size() ||
            ic >= mesh.vertices.size()) {
            continue;  // an index past the vertices draws nothing rather than reading past them
        }
        const glm::vec3 a = mesh.vertices[ia], b = mesh.vertices[ib], c = mesh.vertices[ic];
        glm::vec3 n = glm::cross(b - a, c - a);
        const float len = glm::length(n);
        // A triangle without area has no direction to normalise; dividing by its zero length would
        // put NaN into the buffer, so it gets an upward normal.
        n = len > 1e-9f ? n / len : glm::vec3(0.0f, 1.0f, 0.0f);
        // Counted from the source index, not from the triangles emitted, so a skipped triangle
        // does not shift the kinds of those after it. A triangle without a kind gets 0, the road
        // colour.
        const std::size_t tri = t / 3;
        const float kind = tri < mesh.kinds.size() ? static_cast<float>(mesh.kinds[tri]) : 0.0f;
        for (const glm::vec3& p : {a, b, c}) {
            scratch_.insert(scratch_.end(), {p.x, p.y, p.z, n.x, n.y, n.z, kind});
        }
    }
    TrackBuffers& made = tracks_.emplace_back();
    made.shape = shape;
    made.drawn = frame_;
    unsigned vao = 0, vbo = 0;
    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &vbo);
    made.mesh.vao = GlName(vao, deleteVertexArray);
    made.mesh.vbo = GlName(vbo, deleteBuffer);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(scratch_.size() * sizeof(float)),
                 scratch_.data(), GL_STATIC_DRAW);
    const GLsizei stride = 7 * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 1, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(6 * sizeof(float)));
    glBindVertexArray(0);
    made.mesh.count = static_cast<int>(scratch_.size() / 7);
    return made.mesh;
}

void Renderer::draw(const SceneView& view, int width, int height) {
    ++frame_;
    glViewport(0, 0, width, height);
    const SkyColors& sky = skyColors(view.sky());
    glClearColor(sky.horizon.r, sky.horizon.g, sky.horizon.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // A height of 0 counts as 1, which avoids a division by zero.
    const float aspect = static_cast<float>(width) / static_cast<float>(std::max(1, height));
    const glm::mat4 proj =
        glm::perspective(glm::radians(kFieldOfView), aspect, kNear, view.farClip());
    // Screens without a 3D scene (the boot screen) show the sky alone, looking at the horizon.
    const bool scene = view.level() || view.garage();
    // The fixed look points about 14 degrees up; with 30 degrees of view on each side of it, the
    // horizon falls in the lower half of the picture.
    const glm::mat4 look =
        scene ? glm::lookAt(view.eye(), view.target(), {0.0f, 1.0f, 0.0f})
              : glm::lookAt(glm::vec3(0.0f), glm::vec3(0.0f, 0.25f, 1.0f), {0.0f, 1.0f, 0.0f});

    glEnable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CCW);

    // The sky first, with no depth written: everything drawn later covers it.
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glUseProgram(skyProgram_.get());
    // Going through mat3 keeps the camera's rotation and removes its position, so the sky does not
    // shift as the camera moves.
    const glm::mat4 skyViewProj = proj * glm::mat4(glm::mat3(look));
    glUniformMatrix4fv(uSkyViewProj_, 1, GL_FALSE, glm::value_ptr(skyViewProj));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_CUBE_MAP, skies_[static_cast<std::size_t>(view.sky())].get());
    glUniform1i(uSkyTex_, 0);
    glBindVertexArray(skyCube_.vao.get());
    glDrawArrays(GL_TRIANGLES, 0, skyCube_.count);
    // Must be on again before the shapes are drawn, and also for the next frame: glClear leaves
    // the depth buffer untouched while the mask is off.
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    if (!scene) {
        glBindVertexArray(0);
        glDisable(GL_CULL_FACE);
        glDisable(GL_DEPTH_TEST);
        return;
    }

    glUseProgram(litProgram_.get());
    const glm::mat4 viewProj = proj * look;
    glUniformMatrix4fv(uViewProj_, 1, GL_FALSE, glm::value_ptr(viewProj));
    glUniform3fv(uEye_, 1, glm::value_ptr(view.eye()));
    glUniform3fv(uFogColor_, 1, glm::value_ptr(sky.horizon));
    glUniform3fv(uSun_, 1, glm::value_ptr(sky.sunDirection));
    // With a far clip of 400 the fog starts at 140 and is half way at 270. It blends to the
    // horizon colour, the same one used for the clear.
    glUniform1f(uFogStart_, view.farClip() * kFogStartShare);
    glUniform1f(uFogEnd_, view.farClip());
    // The track paint picks its colour from the surface kind, so this white is only a defined
    // value for the uniform.
    glUniform3f(uColor_, 1.0f, 1.0f, 1.0f);
    glUniform1i(uPaint_, static_cast<int>(Paint::Track));
    for (const TrackDraw& t : view.tracks()) {
        const MeshBuffers& m = trackBuffers(t.shape);
        glUniformMatrix4fv(uModel_, 1, GL_FALSE, glm::value_ptr(t.model));
        glBindVertexArray(m.vao.get());
        glDrawArrays(GL_TRIANGLES, 0, m.count);
    }
    // Must agree with the vertex array bound on the next line, because the loop rebinds only when
    // the mesh changes. The tracks have left another one bound.
    Mesh bound = Mesh::Cube;
    glBindVertexArray(cube_.vao.get());
    for (const Draw& d : view.draws()) {
        if (d.mesh != bound) {
            bound = d.mesh;
            glBindVertexArray(bound == Mesh::Cube ? cube_.vao.get() : cylinder_.vao.get());
        }
        glUniformMatrix4fv(uModel_, 1, GL_FALSE, glm::value_ptr(d.model));
        glUniform3fv(uColor_, 1, glm::value_ptr(d.color));
        glUniform1i(uPaint_, static_cast<int>(d.paint));
        glDrawArrays(GL_TRIANGLES, 0, bound == Mesh::Cube ? cube_.count : cylinder_.count);
    }
    // Leaves the same state as the early return above: no vertex array bound, culling and depth
    // test off.
    glBindVertexArray(0);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
}

}  // namespace sd::window
