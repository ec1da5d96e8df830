#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "platform/ref.hpp"

namespace sd {
class CarDriver;
class Engine;
class GameObject;
class Transform;
}  // namespace sd

namespace sd::track {
struct Shape;
}

namespace sd::window {

enum class Mesh : std::uint8_t { Cube, Cylinder };  // unit cube; cylinder of radius 0.5 along x

// How a surface is painted, on top of its colour.
enum class Paint : std::uint8_t { Plain, Road, Checker, Ground, Glow, Track };

struct Draw {
    Mesh mesh = Mesh::Cube;
    Paint paint = Paint::Plain;
    glm::mat4 model{1.0f};
    glm::vec3 color{1.0f};
};

// A track's surfaces as its builder shaped them, placed by its level root.
struct TrackDraw {
    std::shared_ptr<const track::Shape> shape;
    glm::mat4 model{1.0f};
};

// The skies the window draws: the scene's own and the two of the sky setting.
enum class Sky : std::uint8_t { Scene, RiroDedo, Season };

// What the 3D view shows this frame, gathered from the scene without any GL: the camera, the sky,
// and every solid, coin, line, wall and car as a list of draws. The front end owns one and fills it
// each frame; its buffers are kept, so a steady frame allocates nothing.
class SceneView {
  public:
    // Reads the active scene. `seconds` is the real time since the last gather (for the turning
    // coins, the rolling wheels and the garage's plinth).
    void gather(Engine& engine, float seconds);

    [[nodiscard]] const std::vector<Draw>& draws() const { return draws_; }
    [[nodiscard]] const std::vector<TrackDraw>& tracks() const { return tracks_; }
    [[nodiscard]] bool level() const { return level_; }
    [[nodiscard]] bool garage() const { return garage_; }
    [[nodiscard]] Sky sky() const { return sky_; }
    [[nodiscard]] const glm::vec3& eye() const { return eye_; }
    [[nodiscard]] const glm::vec3& target() const { return target_; }
    [[nodiscard]] float farClip() const { return far_; }
    // Whether the chase camera sits high (the car of the high camera-angle list).
    [[nodiscard]] bool highCamera() const { return high_; }
    // The driven car's speed in metres per second (0 without one), for the engine note.
    [[nodiscard]] float carSpeed() const { return speed_; }
    // The car index of the car shown (driven, or on the garage's plinth); -1 for none.
    [[nodiscard]] int carIndex() const { return carIndex_; }

  private:
    void gatherLevel(Engine& engine, float seconds);
    void gatherGarage(Engine& engine, float seconds);
    void addCar(int index, const glm::mat4& frame, float steer, float wheelTurn,
                const GameObject* car);
    void addBox(const glm::vec3& center, const glm::vec3& size, const glm::vec3& color,
                Paint paint = Paint::Plain);
    void addRigParts(const GameObject& car);

    std::vector<Draw> draws_;
    std::vector<TrackDraw> tracks_;
    bool level_ = false;
    bool garage_ = false;
    bool high_ = false;
    Sky sky_ = Sky::Scene;
    glm::vec3 eye_{0.0f, 3.0f, -8.0f};
    glm::vec3 target_{0.0f, 1.0f, 0.0f};
    float far_ = 1000.0f;
    float speed_ = 0.0f;
    int carIndex_ = -1;
    float spin_ = 0.0f;       // coins and the plinth
    float wheelTurn_ = 0.0f;  // the wheels' roll, radians
    float cameraY_ = 0.0f;    // the chase camera's height, following the car's
    std::vector<const Transform*> rigStack_;
    Ref<GameObject> lastCar_;
    glm::vec3 lastCarPos_{0.0f};
};

}  // namespace sd::window
