#include "rig/suspension_wheel_bolide.hpp"

#include <algorithm>
#include <array>
#include <iterator>
#include <utility>

#include "platform/engine.hpp"

namespace sd {

namespace {

// A horizontal offset shorter than this (about 1e-5 world units) gives no heading.
constexpr float kMinOffsetSq = 1e-10f;

}  // namespace

const ClassInfo& SuspensionWheelBolide::classInfo() {
    static const ClassInfo info{"SuspensionWheelBolide"};
    return info;
}

namespace {

void follow(const Ref<GameObject>& suspension, const Ref<GameObject>& wheel) {
    GameObject* s = suspension.get();
    GameObject* w = wheel.get();
    if (s && w) s->transform().setPosition(w->transform().position());
}

}  // namespace

void SuspensionWheelBolide::start() {
    // Every node is required. A missing one is reported once here; the frame pass then leaves out
    // the parts that need it rather than failing every frame.
    const std::pair<const char*, const Ref<GameObject>*> fields[] = {
        {"wheelFL", &wheelFL},           {"wheelFR", &wheelFR},
        {"wheelBL", &wheelBL},           {"wheelBR", &wheelBR},
        {"wheelLook_FL", &wheelLook_FL}, {"wheelLook_FR", &wheelLook_FR},
        {"susLook_FL", &susLook_FL},     {"susLook_FR", &susLook_FR},
        {"suspensionFL", &suspensionFL}, {"suspensionFR", &suspensionFR},
        {"suspensionBL", &suspensionBL}, {"suspensionBR", &suspensionBR},
    };
    for (const auto& [name, ref] : fields) {
        if (ref->get()) continue;
        engine().log().error("SuspensionWheelBolide on \"" + gameObject().name() + "\": " + name +
                             " is not bound; the parts that need it are not posed");
    }
}

void SuspensionWheelBolide::lateUpdate() {
    using S = SuspensionWheelBolide;
    static constexpr Ref<GameObject> S::*kFields[] = {
        &S::wheelFL,      &S::wheelFR,      &S::wheelBL,      &S::wheelBR,
        &S::wheelLook_FL, &S::wheelLook_FR, &S::susLook_FL,   &S::susLook_FR,
        &S::suspensionFL, &S::suspensionFR, &S::suspensionBL, &S::suspensionBR,
    };
    auto nodeAt = [this](std::size_t i) -> const Transform* {
        const GameObject* node = (this->*kFields[i]).get();
        return node ? &node->transform() : nullptr;
    };
    // The time step sets how far the arms ease: the same nodes at another step turn otherwise.
    const float step[] = {engine().time.deltaTime};
    if (rest_.stillAtRest(std::size(kFields), nodeAt, step)) return;
    std::array<const Transform*, std::size(kFields)> nodes;
    for (std::size_t i = 0; i < nodes.size(); ++i) nodes[i] = nodeAt(i);
    if (rest_.atRest(nodes.data(), nodes.size(), step)) return;
    pose();
    rest_.settled(nodes.data());
}

void SuspensionWheelBolide::pose() {
    follow(suspensionFL, wheelFL);
    follow(suspensionFR, wheelFR);
    follow(suspensionBL, wheelBL);
    follow(suspensionBR, wheelBR);

    // Scaled frame time: the arms stand still while the game's time scale is 0.
    const float factor = std::clamp(engine().time.deltaTime * trunSpeed, 0.0f, 1.0f);
    aim(wheelLook_FL.get(), susLook_FL.get(), factor);
    aim(wheelLook_FR.get(), susLook_FR.get(), factor);
}

void SuspensionWheelBolide::aim(GameObject* wheelLook, GameObject* susLook, float factor) {
    if (!wheelLook || !susLook) return;
    Transform& node = susLook->transform();
    const glm::vec3 offset = wheelLook->transform().position() - node.position();
    wheelTran = glm::vec3(offset.x, 0.0f, offset.z);
    if (!(glm::dot(wheelTran, wheelTran) > kMinOffsetSq)) {
        // The wheel-look point straight above or below the node gives no heading: the node keeps
        // its rotation.
        lastPos = node.rotation();
        return;
    }
    lastPos = lookRotation(-wheelTran, kWorldUp);
    // A factor of 0 writes nothing, so a paused node keeps its rotation to the last bit.
    if (factor > 0.0f) node.setRotation(slerp(node.rotation(), lastPos, factor));
}

}  // namespace sd
