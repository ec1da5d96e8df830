#include "rig/rig_models.hpp"

#include <array>
#include <string>

namespace sd::rig {

namespace {

// A node at `at` in the car's space, under `parent` which sits (unturned) at `parentAt`.
GameObject& part(Scene& scene, std::string name, GameObject& parent, const glm::vec3& parentAt,
                 const glm::vec3& at) {
    GameObject& object = scene.create(std::move(name), &parent);
    object.transform().localPosition = at - parentAt;
    return object;
}

struct WheelPlace {
    const char* name;
    float side;  // +1 on the car's +x side, -1 on the other
    float z;
};

// Front left, front right, back left, back right, as the driver's wheels are ordered.
constexpr std::array<WheelPlace, 4> kTractionWheels{{
    {"FL", 1.0f, 1.3f},
    {"FR", -1.0f, 1.3f},
    {"BL", 1.0f, -1.3f},
    {"BR", -1.0f, -1.3f},
}};
constexpr glm::vec3 kTractionBody{0.0f, 0.55f, 0.0f};
constexpr float kHubOut = 0.78f, kHubHeight = 0.34f;

// The parts of one corner, body end then wheel end, as (outward, height, forward) from the wheel's
// centre line: four that stretch (upper arm, lower arm, spring, track rod), then two that only
// turn (damper, link).
struct PartPlace {
    glm::vec3 body;
    glm::vec3 wheel;
};
constexpr std::array<PartPlace, 6> kCornerParts{{
    {{0.30f, 0.62f, 0.00f}, {0.66f, 0.50f, 0.00f}},
    {{0.30f, 0.28f, 0.00f}, {0.70f, 0.20f, 0.00f}},
    {{0.42f, 0.82f, -0.08f}, {0.62f, 0.30f, -0.08f}},
    {{0.30f, 0.36f, 0.18f}, {0.66f, 0.36f, 0.18f}},
    {{0.46f, 0.80f, 0.08f}, {0.60f, 0.32f, 0.08f}},
    {{0.28f, 0.46f, -0.22f}, {0.64f, 0.44f, -0.22f}},
}};

glm::vec3 corner(const WheelPlace& w, const glm::vec3& p) {
    return {w.side * p.x, p.y, w.z + p.z};
}

// Which corner and which of its parts a row of the pair table is: the 16 stretched rows go four
// to a wheel, the eight aimed-only rows are the dampers and then the links.
void cornerOf(std::size_t row, std::size_t& wheel, std::size_t& part) {
    if (row < SuspensionTraction::kStretchedCount) {
        wheel = row / 4;
        part = row % 4;
    } else {
        const std::size_t k = row - SuspensionTraction::kStretchedCount;
        wheel = k % 4;
        part = 4 + k / 4;
    }
}

}  // namespace

SuspensionTraction& buildTractionRig(Scene& scene, GameObject& car) {
    const glm::vec3 origin{0.0f};
    GameObject& body = part(scene, "Body", car, origin, kTractionBody);
    std::array<GameObject*, 4> hubs{};
    WheelDriver& driver = car.addComponent<WheelDriver>();
    for (std::size_t i = 0; i < kTractionWheels.size(); ++i) {
        const WheelPlace& w = kTractionWheels[i];
        const glm::vec3 at{w.side * kHubOut, kHubHeight, w.z};
        hubs[i] = &part(scene, std::string("Hub") + w.name, car, origin, at);
        part(scene, std::string("Wheel") + w.name, *hubs[i], at, at);
        driver.wheels[i] = hubs[i];
        hubs[i]->bind("WheelDriver", "wheels", static_cast<int>(i));
    }

    SuspensionTraction& rig = car.addComponent<SuspensionTraction>();
    const auto& table = SuspensionTraction::pairs();
    for (std::size_t row = 0; row < table.size(); ++row) {
        const SuspensionTraction::Pair& pair = table[row];
        std::size_t wheel = 0, which = 0;
        cornerOf(row, wheel, which);
        const WheelPlace& w = kTractionWheels[wheel];
        const glm::vec3 hubAt{w.side * kHubOut, kHubHeight, w.z};
        GameObject& first = part(scene, std::string(pair.firstField), body, kTractionBody,
                                 corner(w, kCornerParts[which].body));
        GameObject& second = part(scene, std::string(pair.secondField), *hubs[wheel], hubAt,
                                  corner(w, kCornerParts[which].wheel));
        first.bind("SuspensionTraction", pair.firstField);
        second.bind("SuspensionTraction", pair.secondField);
        rig.*pair.first = &first;
        rig.*pair.second = &second;
        // The rest pose: each end faces the other, so a first end's geometry lies along its
        // forward axis and reaches the second end.
        first.transform().lookAt(second.transform().position(), kWorldUp);
        second.transform().lookAt(first.transform().position(), kWorldUp);
    }
    return rig;
}

SuspensionWheelBolide& buildBolideRig(Scene& scene, GameObject& car) {
    const glm::vec3 origin{0.0f};
    part(scene, "Body", car, origin, {0.0f, 0.40f, 0.0f});
    constexpr std::array<glm::vec3, 4> kWheels{{
        {0.85f, 0.33f, 1.6f},
        {-0.85f, 0.33f, 1.6f},
        {0.85f, 0.35f, -1.4f},
        {-0.85f, 0.35f, -1.4f},
    }};
    constexpr std::array<const char*, 4> kCorner{"FL", "FR", "BL", "BR"};
    // The wheel-look point sits behind the front wheel's centre, so the aiming node, looking from
    // it toward the wheel, faces the way the wheel rolls.
    constexpr glm::vec3 kLookBehind{0.0f, 0.0f, -0.4f};

    WheelDriver& driver = car.addComponent<WheelDriver>();
    SuspensionWheelBolide& rig = car.addComponent<SuspensionWheelBolide>();
    Ref<GameObject>* wheelFields[4] = {&rig.wheelFL, &rig.wheelFR, &rig.wheelBL, &rig.wheelBR};
    Ref<GameObject>* suspensionFields[4] = {&rig.suspensionFL, &rig.suspensionFR, &rig.suspensionBL,
                                            &rig.suspensionBR};
    for (std::size_t i = 0; i < kWheels.size(); ++i) {
        const std::string c = kCorner[i];
        GameObject& wheel = part(scene, "wheel" + c, car, origin, kWheels[i]);
        GameObject& suspension = part(scene, "suspension" + c, car, origin, kWheels[i]);
        *wheelFields[i] = &wheel;
        *suspensionFields[i] = &suspension;
        driver.wheels[i] = &wheel;
        wheel.bind("SuspensionWheelBolide", "wheel" + c);
        wheel.bind("WheelDriver", "wheels", static_cast<int>(i));
        suspension.bind("SuspensionWheelBolide", "suspension" + c);
        if (i >= 2) continue;
        GameObject& look =
            part(scene, "wheelLook_" + c, wheel, kWheels[i], kWheels[i] + kLookBehind);
        GameObject& aim = part(scene, "susLook_" + c, suspension, kWheels[i], kWheels[i]);
        look.bind("SuspensionWheelBolide", "wheelLook_" + c);
        aim.bind("SuspensionWheelBolide", "susLook_" + c);
        (i == 0 ? rig.wheelLook_FL : rig.wheelLook_FR) = &look;
        (i == 0 ? rig.susLook_FL : rig.susLook_FR) = &aim;
    }
    return rig;
}

}  // namespace sd::rig
