/*
 * Rebuilds, once per frame, a plain description of what the window shows, which Renderer::draw()
 * then reads. gather() clears the lists and picks the level or the garage by which controller
 * object exists; with neither, the view holds only a sky. Level objects become boxes, cylinders
 * and track references in world space, and the car is assembled from parts placed in its own
 * frame. Some state lasts between frames: the coin spin, the wheels' turn, the camera's smoothed
 * height and the car followed last, so gather() should run in frame order with the seconds passed.
 */
#include "window/scene_view.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "game/car_driver.hpp"
#include "game/level_content.hpp"
#include "game/track_model.hpp"
#include "level/active_wall.hpp"
#include "level/car_tag.hpp"
#include "level/coin.hpp"
#include "level/finish_collider.hpp"
#include "level/game_controller.hpp"
#include "level/timer_trigger.hpp"
#include "menu/menu_manager.hpp"
#include "platform/engine.hpp"
#include "platform/physics.hpp"
#include "platform/ui.hpp"
#include "rig/wheel_driver.hpp"
#include "window/car_models.hpp"

namespace sd::window {

namespace {

namespace lc = level_content;

constexpr float kPi = std::numbers::pi_v<float>;
// The land far below the tracks: it shows how far the camera sees.
constexpr float kLandDepth = -32.0f;
// Centred on the origin, so the land ends 3000 units away along each axis.
constexpr float kLandSize = 6000.0f;

// The alive checks come first, so that the flags behind them are read only from objects that still
// exist.
bool usable(const Collider& c) {
    return c.alive() && c.enabled && c.gameObject().alive() && c.gameObject().activeInHierarchy();
}

// An exact match on the name; an empty or different name falls back to the scene's own sky.
Sky skyOf(const std::string& name) {
    if (name == lc::kSkyboxRiroDedo) return Sky::RiroDedo;
    if (name == lc::kSkyboxSeason) return Sky::Season;
    return Sky::Scene;
}

// Position and rotation without scale. Callers set sizes themselves, and addCar() relies on the
// frame being rigid when it inverts it.
glm::mat4 frameOf(const Transform& t) {
    return glm::translate(glm::mat4(1.0f), t.position()) * glm::mat4_cast(t.rotation());
}

// The index of `car` in either camera-angle list, and whether it is in the high one.
int carIndexIn(const GameController* gc, const GameObject* car, bool& high) {
    high = false;
    // Without a controller or car, and for a car in neither list, the answer is 0 and not high, so
    // callers always get an index they can pass to carModel(). The first list wins if a car is in
    // both.
    if (!gc || !car) return 0;
    for (std::size_t i = 0; i < gc->coches1.size(); ++i) {
        if (gc->coches1[i].get() == car) return static_cast<int>(i);
    }
    for (std::size_t i = 0; i < gc->coches2.size(); ++i) {
        if (gc->coches2[i].get() == car) {
            high = true;
            return static_cast<int>(i);
        }
    }
    return 0;
}

}  // namespace

void SceneView::addBox(const glm::vec3& center, const glm::vec3& size, const glm::vec3& color,
                       Paint paint) {
    Draw& d = draws_.emplace_back();
    d.mesh = Mesh::Cube;
    d.paint = paint;
    // The scale acts first and the move second, so center stays in world units whatever the size.
    // The box is aligned with the world axes.
    d.model = glm::scale(glm::translate(glm::mat4(1.0f), center), size);
    d.color = color;
}

void SceneView::gather(Engine& engine, float seconds) {
    // The vectors are cleared, not replaced, so their memory serves the next frame.
    draws_.clear();
    tracks_.clear();
    level_ = false;
    garage_ = false;
    speed_ = 0.0f;
    carIndex_ = -1;
    sky_ = skyOf(engine.render.skybox);
    // Half a turn a second, wrapped at a full turn so that the float does not lose precision over
    // a long session.
    spin_ = std::fmod(spin_ + seconds * kPi, 2.0f * kPi);
    if (engine.findObjectOfType<GameController>()) {
        gatherLevel(engine, seconds);
    } else if (engine.findObjectOfType<MenuManager>()) {
        gatherGarage(engine, seconds);
    }
}

void SceneView::addCar(int index, const glm::mat4& frame, float steer, float wheelTurn,
                       const GameObject* car) {
    const CarModel& m = carModel(index);
    const glm::vec3 body = rgb(m.bodyColor), cabin = rgb(m.cabinColor), trim = rgb(m.trimColor);
    // body holds length, width and height in that order, while boxes take x, y and z, hence {w, h,
    // l} below. In the car's frame z points forward, y up, and y = 0 is the ground under the
    // wheels.
    const float l = m.body.x, w = m.body.y, h = m.body.z;
    const auto part = [&](Mesh mesh, const glm::mat4& local, const glm::vec3& color, Paint paint) {
        Draw& d = draws_.emplace_back();
        d.mesh = mesh;
        d.paint = paint;
        // Parts are placed in the car's frame and only here taken to the world, so a tilted or
        // turned car carries them along.
        d.model = frame * local;
        d.color = color;
    };
    const auto box = [&](glm::vec3 c, glm::vec3 s, const glm::vec3& color,
                         Paint paint = Paint::Plain) {
        part(Mesh::Cube, glm::scale(glm::translate(glm::mat4(1.0f), c), s), color, paint);
    };

    // The deck of the body, on which cabin and trim stand. With a ride of 0.3 and a height of 0.5
    // the body's centre is at 0.55 and the deck at 0.8.
    const float top = m.ride + h;
    box({0.0f, m.ride + h * 0.5f, 0.0f}, {w, h, l}, body);
    const float cabinWidth = m.style == CarStyle::OpenWheel ? w * 0.7f : w * 0.86f;
    box({0.0f, top + m.cabinHeight * 0.5f, m.cabinShift},
        {cabinWidth, m.cabinHeight, m.cabinLength}, cabin);
    switch (m.style) {
        case CarStyle::Racer:
            // The wing's plate starts 0.32 above the deck and its posts end at 0.34, so they reach
            // into the plate without a gap.
            box({0.0f, top + 0.35f, -l * 0.5f + 0.25f}, {w * 0.95f, 0.06f, 0.4f}, trim);
            box({w * 0.3f, top + 0.17f, -l * 0.5f + 0.25f}, {0.06f, 0.34f, 0.1f}, trim);
            box({-w * 0.3f, top + 0.17f, -l * 0.5f + 0.25f}, {0.06f, 0.34f, 0.1f}, trim);
            break;
        case CarStyle::Truck:
            box({w * 0.45f, top + 0.2f, -l * 0.25f}, {0.08f, 0.4f, l * 0.45f}, trim);
            box({-w * 0.45f, top + 0.2f, -l * 0.25f}, {0.08f, 0.4f, l * 0.45f}, trim);
            box({0.0f, top + 0.2f, -l * 0.5f + 0.04f}, {w * 0.98f, 0.4f, 0.08f}, trim);
            break;
        case CarStyle::Muscle:
            box({0.0f, top + 0.08f, l * 0.25f}, {w * 0.3f, 0.16f, l * 0.25f}, trim);
            // The stripes lie on the deck, 0.01 thick, and are slightly longer than the body so
            // that their ends do not share a plane with its ends, which would flicker.
            box({w * 0.2f, top + 0.005f, 0.0f}, {0.18f, 0.01f, l * 1.001f}, trim);
            box({-w * 0.2f, top + 0.005f, 0.0f}, {0.18f, 0.01f, l * 1.001f}, trim);
            break;
        case CarStyle::OpenWheel:
            box({0.0f, top + 0.5f, m.cabinShift - 0.45f}, {0.5f, 0.12f, 0.12f}, trim);
            box({0.0f, m.ride + 0.1f, l * 0.5f + 0.2f}, {w * 2.0f, 0.06f, 0.35f}, trim);
            box({0.0f, top + 0.3f, -l * 0.5f + 0.2f}, {w * 2.0f, 0.06f, 0.4f}, trim);
            break;
        case CarStyle::Pod:
            box({0.0f, m.ride + 0.05f, 0.0f}, {w * 1.02f, 0.1f, l * 1.02f}, trim, Paint::Glow);
            break;
        case CarStyle::Hatch:
        case CarStyle::Coupe:
            box({0.0f, m.ride + 0.12f, l * 0.5f}, {w * 0.98f, 0.18f, 0.12f}, trim);
            box({0.0f, m.ride + 0.12f, -l * 0.5f}, {w * 0.98f, 0.18f, 0.12f}, trim);
            break;
    }
    // Headlights and tail lights.
    box({w * 0.32f, m.ride + h * 0.6f, l * 0.5f}, {0.32f, 0.14f, 0.04f}, {1.0f, 0.95f, 0.7f},
        Paint::Glow);
    box({-w * 0.32f, m.ride + h * 0.6f, l * 0.5f}, {0.32f, 0.14f, 0.04f}, {1.0f, 0.95f, 0.7f},
        Paint::Glow);
    box({w * 0.35f, m.ride + h * 0.6f, -l * 0.5f}, {0.3f, 0.12f, 0.04f}, {0.9f, 0.05f, 0.05f},
        Paint::Glow);
    box({-w * 0.35f, m.ride + h * 0.6f, -l * 0.5f}, {0.3f, 0.12f, 0.04f}, {0.9f, 0.05f, 0.05f},
        Paint::Glow);

    // Wheels: a tyre and a hub bar that turns with it, the front pair steered.
    const float r = m.wheelRadius;
    // Open wheels stand clear of the body by 0.15. The others sit mostly inside it and stick out
    // by a tenth of their width: with a body 2 wide and a wheel 0.3 wide, x is 0.88 and the outer
    // face is at 1.03.
    const float x = m.style == CarStyle::OpenWheel ? w * 0.5f + m.wheelWidth * 0.5f + 0.15f
                                                   : w * 0.5f - m.wheelWidth * 0.4f;
    const float z = l * 0.5f - r - 0.3f;
    // Steering to radians: a steer of 1 turns the front wheels by 0.5, about 29 degrees.
    const float steerAngle = steer * 0.5f;
    // A car with a suspension rig has its wheels where the rig's wheel driver holds them: they
    // travel up and down and steer as it poses them.
    const WheelDriver* rigWheels = car ? car->getComponent<WheelDriver>() : nullptr;
    // Wheels 0 and 1 are the front pair, 2 and 3 the rear, the even ones on the +x side. The rig's
    // wheels array is read in the same order.
    for (int i = 0; i < 4; ++i) {
        const float sx = i % 2 == 0 ? x : -x;
        const bool front = i < 2;
        glm::mat4 local = glm::translate(glm::mat4(1.0f), {sx, r, front ? z : -z});
        if (front) local = glm::rotate(local, steerAngle, {0.0f, 1.0f, 0.0f});
        if (rigWheels) {
            if (const GameObject* w = rigWheels->wheels[static_cast<std::size_t>(i)].get()) {
                // part() multiplies by the car's frame again, so the rig's world pose is first
                // brought into that frame. It replaces the steered pose above; without the inverse
                // the car's position would count twice.
                local = glm::inverse(frame) * frameOf(w->transform());
            }
        }
        // Applied after the steering, so the wheel rolls around its own steered axle. A positive
        // angle moves the top of the tyre forward.
        local = glm::rotate(local, wheelTurn, {1.0f, 0.0f, 0.0f});
        const float width =
            m.style == CarStyle::Muscle && !front ? m.wheelWidth * 1.3f : m.wheelWidth;
        part(Mesh::Cylinder, glm::scale(local, {width, 2.0f * r, 2.0f * r}), {0.08f, 0.08f, 0.09f},
             Paint::Plain);
        // A plain cylinder looks the same at any angle. The bar shows the roll, standing out 0.015
        // on each side of the tyre.
        part(Mesh::Cube, glm::scale(local, {width + 0.03f, 1.3f * r, 0.16f}), {0.75f, 0.75f, 0.78f},
             Paint::Plain);
    }
}

void SceneView::addRigParts(const GameObject& car) {
    // The rig's nodes (arms, springs, rods) as the rig poses them each frame.
    std::vector<const Transform*>& stack = rigStack_;
    stack.clear();
    for (const Transform* c : car.transform().children()) stack.push_back(c);
    while (!stack.empty()) {
        const Transform* t = stack.back();
        stack.pop_back();
        // Skipping before the children are pushed leaves out the whole branch, which is right
        // because children of an inactive object are inactive too.
        if (!t->gameObject().activeInHierarchy()) continue;
        Draw& d = draws_.emplace_back();
        d.mesh = Mesh::Cube;
        d.paint = Paint::Plain;
        d.model = glm::scale(frameOf(*t), glm::vec3(0.08f, 0.08f, 0.35f) * t->localScale);
        d.color = {0.95f, 0.75f, 0.1f};
        // The parent's matrix is not passed down: frameOf() reads each node's world pose, so the
        // order in which the stack yields nodes does not matter.
        for (const Transform* c : t->children()) stack.push_back(c);
    }
}

void SceneView::gatherLevel(Engine& engine, float seconds) {
    const GameController* gc = engine.findObjectOfType<GameController>();
    far_ = lc::kSceneViewDistance;
    for (Component* c : engine.componentsOf(Camera::classInfo())) {
        if (c->alive() && c->gameObject().activeInHierarchy()) {
            // The lower bound keeps the far plane beyond the renderer's near plane of 0.3. The
            // first active camera decides; without one the default set above stands.
            far_ = std::max(1.0f, static_cast<Camera*>(c)->farClipPlane);
            break;
        }
    }

    // The car: the active object carrying the car's tag, driven or not.
    GameObject* car = nullptr;
    const CarDriver* driver = nullptr;
    for (Component* c : engine.componentsOf(CarDriver::classInfo())) {
        if (c->alive() && c->gameObject().activeInHierarchy()) {
            driver = static_cast<const CarDriver*>(c);
            car = &c->gameObject();
            break;
        }
    }
    const Collider* carBody = driver ? driver->body() : nullptr;
    // Without an active driver, a solid collider with the car's tag stands in. The view then still
    // follows a car, with speed and steering taken as 0.
    if (!car) {
        for (Collider* c : engine.physics.colliders()) {
            if (usable(*c) && !c->isTrigger && c->gameObject().compareTag(kCarColliderTag)) {
                car = &c->gameObject();
                carBody = c;
                break;
            }
        }
    }
    level_ = true;

    addBox({0.0f, kLandDepth, 0.0f}, {kLandSize, 1.0f, kLandSize}, {0.27f, 0.45f, 0.22f},
           Paint::Ground);

    // The tracks' surfaces, as their builder shaped them.
    for (const Component* c : engine.componentsOf(TrackModel::classInfo())) {
        const auto* model = static_cast<const TrackModel*>(c);
        if (!model->alive() || !model->gameObject().activeInHierarchy() || !model->shape) continue;
        // The view shares ownership of the shape and does not copy its vertices. The same pointer
        // from frame to frame is what lets the renderer reuse its buffers.
        tracks_.push_back({model->shape, model->gameObject().transform().localToWorld()});
    }

    for (const Collider* c : engine.physics.colliders()) {
        // The car is drawn by addCar(), so its own colliders must not appear as boxes around it.
        if (!usable(*c) || c == carBody || c->gameObject().compareTag(kCarColliderTag)) continue;
        const GameObject& o = c->gameObject();
        const Collider::Box box = c->worldBox();
        const glm::vec3 size = box.half * 2.0f;
        if (!c->isTrigger) {
            if (o.hasName("ActiveWall.Wall")) {
                // A raised wall: its box turned with its object and grown by its scale.
                Draw& d = draws_.emplace_back();
                d.mesh = Mesh::Cube;
                d.paint = Paint::Plain;
                // Read from the right: the unit cube takes the collider's size, moves to its
                // centre in local units, then takes the object's scale, rotation and position. The
                // world box would lose the turn.
                d.model = glm::scale(
                    glm::translate(glm::scale(frameOf(o.transform()), o.transform().localScale),
                                   c->center),
                    c->size);
                d.color = {0.85f, 0.2f, 0.15f};
            } else {
                addBox(box.center, size, {0.36f, 0.37f, 0.40f}, Paint::Road);
            }
            continue;
        }
        if (o.getComponent<Coin>()) {
            const MeshRenderer* mesh = o.getComponent<MeshRenderer>();
            // A coin whose renderer is switched off is not drawn, though its object and collider
            // are still there.
            if (mesh && !mesh->enabled) continue;
            Draw& d = draws_.emplace_back();
            d.mesh = Mesh::Cylinder;
            d.paint = Paint::Glow;
            glm::mat4 m = glm::translate(glm::mat4(1.0f), box.center);
            m = glm::rotate(m, spin_, {0.0f, 1.0f, 0.0f});
            m = glm::rotate(m, kPi * 0.5f, {0.0f, 1.0f, 0.0f});
            // The cylinder's axis is horizontal, so the coin stands on its edge, 0.18 thick and
            // 1.1 across, while it spins around the vertical.
            d.model = glm::scale(m, {0.18f, 1.1f, 1.1f});
            d.color = {1.0f, 0.78f, 0.1f};
        } else if (o.getComponent<FinishCollider>()) {
            // The finish arch: two posts, a beam and a chequered banner over the line.
            const float bottom = box.center.y - box.half.y;
            const float x0 = box.center.x - box.half.x, x1 = box.center.x + box.half.x;
            // At least 5 high, else 80% of the trigger: 4 gives 5, 10 gives 8. The banner below is
            // 1.2 high and centred 0.6 under this height, so its top is level with the posts.
            const float height = std::max(5.0f, size.y * 0.8f);
            const glm::vec3 post{0.6f, height, 0.6f};
            addBox({x0, bottom + height * 0.5f, box.center.z}, post, {0.9f, 0.1f, 0.1f});
            addBox({x1, bottom + height * 0.5f, box.center.z}, post, {0.9f, 0.1f, 0.1f});
            addBox({box.center.x, bottom + height - 0.6f, box.center.z},
                   {size.x + 0.6f, 1.2f, 0.4f}, {1.0f, 1.0f, 1.0f}, Paint::Checker);
            addBox({box.center.x, bottom + 0.02f, box.center.z}, {size.x, 0.06f, 1.5f},
                   {1.0f, 1.0f, 1.0f}, Paint::Checker);
        } else if (o.getComponent<TimerTrigger>()) {
            const float bottom = box.center.y - box.half.y;
            // A trigger may reach below the ground, so its strip is held at y = 0 or above: a
            // bottom of -1 puts the strip at 0.02, a bottom of 3 at 3.02.
            addBox({box.center.x, std::max(bottom, -0.0f) + 0.02f, box.center.z},
                   {size.x, 0.05f, 0.8f}, {0.1f, 0.85f, 0.95f}, Paint::Glow);
        }
    }

    // The raised walls, from their own transforms.
    for (const Component* c : engine.componentsOf(ActiveWall::classInfo())) {
        const auto* wall = static_cast<const ActiveWall*>(c);
        if (!wall->alive() || !wall->gameObject().activeInHierarchy()) continue;
        const GameObject* w = wall->Wall.get();
        // A wall with a collider is left to the collider loop above; this pass is for those
        // without one.
        if (!w || !w->activeInHierarchy() || w->getComponent<Collider>()) continue;
        glm::vec3 scale(1.0f);
        for (const Transform* tr = &w->transform(); tr; tr = tr->parent()) {
            // Multiplies the scales up to the root, so 2 under a parent of 3 gives 6. The absolute
            // value matters because a negative size would turn the faces inside out and culling
            // would hide them.
            scale *= glm::abs(tr->localScale);
        }
        addBox(w->transform().position(), scale, {0.85f, 0.2f, 0.15f});
    }

    if (!car) {
        eye_ = {0.0f, 6.0f, -12.0f};
        target_ = {0.0f, 0.0f, 20.0f};
        return;
    }

    carIndex_ = carIndexIn(gc, car, high_);
    const Transform& t = car->transform();
    const glm::vec3 p = t.position();
    // Read before lastCar_ is updated below. A car seen for the first time has no earlier
    // position, so its wheels must not turn by the jump from the old one.
    const bool followed = lastCar_.get() == car;
    if (followed && seconds > 0.0f) {
        glm::vec3 step = p - lastCarPos_;
        // Only the movement along the car's nose rolls the wheels; sliding sideways or falling
        // does not, and reversing turns them back. The turn in radians is distance over radius:
        // 0.7 with a radius of 0.35 gives 2.
        const float along = glm::dot(step, t.forward());
        const float r = carModel(carIndex_).wheelRadius;
        wheelTurn_ = std::fmod(wheelTurn_ + along / r, 2.0f * kPi);
    }
    lastCar_ = car;
    lastCarPos_ = p;
    speed_ = driver ? std::abs(driver->speed()) : 0.0f;
    if (!driver || driver->grounded()) {
        // A soft dark patch under a car on the ground: the cheap shadow.
        const CarModel& m = carModel(carIndex_);
        Draw& d = draws_.emplace_back();
        d.mesh = Mesh::Cube;
        d.paint = Paint::Glow;
        // Lies from 0.01 to 0.02 above the car's origin, which keeps it clear of the road's
        // surface, and reaches a little past the body so that its rim shows.
        d.model = glm::scale(glm::translate(frameOf(t), {0.0f, 0.015f, 0.0f}),
                             {m.body.y * 1.15f, 0.01f, m.body.x * 1.05f});
        d.color = {0.13f, 0.13f, 0.15f};
    }
    addCar(carIndex_, frameOf(t), driver ? driver->steer : 0.0f, wheelTurn_, car);
    addRigParts(*car);

    glm::vec3 f = t.forward();
    f.y = 0.0f;
    // A car pointing straight up or down has no heading left once y is dropped; normalising that
    // would give NaN, so the camera then looks along +z.
    f = glm::length(f) > 1e-5f ? glm::normalize(f) : glm::vec3(0.0f, 0.0f, 1.0f);
    const float back = high_ ? 13.0f : 9.0f;
    const float up = high_ ? 7.0f : 3.4f;
    // The camera's height follows the car's with a lag, so that a jump lifts the car into view
    // and a fall drops it away; across the road it follows at once.
    if (!followed || seconds <= 0.0f) {
        // A new car starts with the camera at its own height instead of gliding there from the
        // last car. With no time passed the height stays as it was.
        if (!followed) cameraY_ = p.y;
    } else {
        // The exponential makes the lag the same at any frame rate: about 4% of the gap closes in
        // 1/60 second and about 92% in one second, and a long frame cannot overshoot.
        cameraY_ += (p.y - cameraY_) * (1.0f - std::exp(-seconds * 2.5f));
    }
    const glm::vec3 base(p.x, cameraY_, p.z);
    eye_ = base - f * back + glm::vec3(0.0f, up, 0.0f);
    // Aims half way between the lagging height and the car's: with the car 4 above cameraY_, the
    // aim rises by 2, so a jump moves the car on the screen without losing it.
    target_ = glm::mix(base, p, 0.5f) + f * 5.0f + glm::vec3(0.0f, high_ ? 0.0f : 1.0f, 0.0f);
}

void SceneView::gatherGarage(Engine& engine, float seconds) {
    (void)seconds;
    garage_ = true;
    far_ = 400.0f;
    const MenuManager* menu = engine.findObjectOfType<MenuManager>();
    // The first active picture in the menu names the car; with none active the first model is
    // shown.
    carIndex_ = 0;
    for (std::size_t i = 0; i < menu->CarImages.size(); ++i) {
        if (const GameObject* o = menu->CarImages[i].get(); o && o->activeInHierarchy()) {
            carIndex_ = static_cast<int>(i);
            break;
        }
    }
    addBox({0.0f, -0.5f, 0.0f}, {200.0f, 1.0f, 200.0f}, {0.20f, 0.22f, 0.26f}, Paint::Ground);
    // This reference is only good until the next element is added, as the vector may move, so the
    // plinth is filled in before addCar() runs.
    Draw& plinth = draws_.emplace_back();
    plinth.mesh = Mesh::Cylinder;
    plinth.paint = Paint::Plain;
    // The cylinder lies along x, so a quarter turn around z stands it up. It is 0.2 thick and
    // centred at 0.1, which puts its top at 0.2, the height of the car's frame below.
    plinth.model = glm::scale(glm::rotate(glm::translate(glm::mat4(1.0f), {0.0f, 0.1f, 0.0f}),
                                          kPi * 0.5f, {0.0f, 0.0f, 1.0f}),
                              {0.2f, 7.0f, 7.0f});
    plinth.color = {0.75f, 0.75f, 0.8f};
    const glm::mat4 frame = glm::rotate(glm::translate(glm::mat4(1.0f), {0.0f, 0.2f, 0.0f}),
                                        spin_ * 0.25f, {0.0f, 1.0f, 0.0f});
    // Null for the car means no rig is looked up, so the wheels take their places from the model.
    addCar(carIndex_, frame, 0.0f, 0.0f, nullptr);
    // The car sits on the right of the screen, beside the garage's panels.
    eye_ = {3.4f, 2.4f, -7.0f};
    // Eye and target share x = 3.4, so the view runs along +z. Screen right is then -x, which puts
    // the car at x = 0 to the right of the centre.
    target_ = {3.4f, 0.6f, 0.0f};
}

}  // namespace sd::window
