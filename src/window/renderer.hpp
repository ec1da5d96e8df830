#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "window/scene_view.hpp"

namespace sd::window {

// An OpenGL name with its deleter: owned, moved, never copied.
class GlName {
  public:
    using Deleter = void (*)(unsigned);
    GlName() = default;
    GlName(unsigned name, Deleter deleter) : name_(name), deleter_(deleter) {}
    ~GlName() {
        if (name_ && deleter_) deleter_(name_);
    }
    GlName(GlName&& o) noexcept : name_(o.name_), deleter_(o.deleter_) { o.name_ = 0; }
    GlName& operator=(GlName&& o) noexcept {
        if (this != &o) {
            if (name_ && deleter_) deleter_(name_);
            name_ = o.name_;
            deleter_ = o.deleter_;
            o.name_ = 0;
        }
        return *this;
    }
    GlName(const GlName&) = delete;
    GlName& operator=(const GlName&) = delete;
    [[nodiscard]] unsigned get() const { return name_; }

  private:
    unsigned name_ = 0;
    Deleter deleter_ = nullptr;
};

// The sky's colours for one setting: zenith, horizon, ground below the horizon and the sun.
struct SkyColors {
    glm::vec3 zenith, horizon, below, sun;
    glm::vec3 sunDirection;  // towards the sun
};
[[nodiscard]] const SkyColors& skyColors(Sky sky);

// Draws a SceneView with OpenGL 3.3 core: a sky cube map made in code per sky setting, one lit
// shader with fog that ends at the camera's far clip distance, and two meshes (cube, cylinder).
// Needs a current context for its whole life.
class Renderer {
  public:
    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Clears the viewport and draws the view (the sky only where the view shows no scene).
    void draw(const SceneView& view, int width, int height);

  private:
    struct MeshBuffers {
        GlName vao, vbo;
        int count = 0;
    };
    void buildMeshes();
    void buildSkies();
    // The GL buffers of a track's surfaces, made the first time the track is drawn.
    const MeshBuffers& trackBuffers(const std::shared_ptr<const track::Shape>& shape);

    struct TrackBuffers {
        std::shared_ptr<const track::Shape> shape;  // held: the key must not be reused
        MeshBuffers mesh;
        std::uint64_t drawn = 0;  // the frame it was last drawn in
    };
    std::uint64_t frame_ = 0;
    std::vector<TrackBuffers> tracks_;
    std::vector<float> scratch_;

    GlName litProgram_, skyProgram_;
    MeshBuffers cube_, cylinder_, skyCube_;
    std::array<GlName, 3> skies_;
    // Uniform locations.
    int uModel_ = -1, uViewProj_ = -1, uColor_ = -1, uPaint_ = -1, uEye_ = -1, uFogColor_ = -1,
        uFogStart_ = -1, uFogEnd_ = -1, uSun_ = -1;
    int uSkyViewProj_ = -1, uSkyTex_ = -1;
};

}  // namespace sd::window
