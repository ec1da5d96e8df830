#include "rig/suspension_traction.hpp"

#include <cmath>
#include <string>
#include <utility>

#include "platform/engine.hpp"

namespace sd {

namespace {

// Distance between two world positions in single precision, as the rest lengths are measured.
float distance(const glm::vec3& a, const glm::vec3& b) {
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    const float dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

}  // namespace

const ClassInfo& SuspensionTraction::classInfo() {
    static const ClassInfo info{"SuspensionTraction"};
    return info;
}

// One row per pair; the field names are spelled once, by the macro, so a binding name can never
// drift from the field it binds.
#define SD_RIG_PAIR(label, first, second, rest, stretched)                                     \
    Pair {                                                                                     \
        label, #first, &SuspensionTraction::first, #second, &SuspensionTraction::second, rest, \
            stretched, true                                                                    \
    }

const std::array<SuspensionTraction::Pair, SuspensionTraction::kPairCount>&
SuspensionTraction::pairs() {
    using S = SuspensionTraction;
    static const std::array<Pair, kPairCount> table{{
        SD_RIG_PAIR("A", susScal_1A, susScal_2A, &S::originalLengthleft1, true),
        SD_RIG_PAIR("B", susScale_1B, susScale_2B, &S::originalLengthleft2, true),
        SD_RIG_PAIR("C", susScale_1C, susScale_2C, &S::originalLengthleft3, true),
        SD_RIG_PAIR("D", susScale_1D, susScale_2D, &S::originalLengthleft4, true),
        SD_RIG_PAIR("F", susScale_1F, susScale_2F, &S::originalLengthleft5, true),
        SD_RIG_PAIR("G", susScale_1G, susScale_2G, &S::originalLengthleft6, true),
        SD_RIG_PAIR("E", susScale_1E, susScale_2E, &S::originalLengthleft7, true),
        SD_RIG_PAIR("Q", susScale_1Q, susScale_2Q, &S::originalLengthleft8, true),
        SD_RIG_PAIR("W", susScale_1W, susScale_2W, &S::originalLengthleft9, true),
        SD_RIG_PAIR("R", susScale_1R, susScale_2R, &S::originalLengthleft10, true),
        SD_RIG_PAIR("T", susScale_1T, susScale_2T, &S::originalLengthleft11, true),
        SD_RIG_PAIR("Y", susScale_1Y, susScale_2Y, &S::originalLengthleft12, true),
        SD_RIG_PAIR("SP A", sus_1A_SP, sus_2A_SP, &S::originalLengthleft13, true),
        SD_RIG_PAIR("SP B", sus_1B_SP, sus_2B_SP, &S::originalLengthleft14, true),
        SD_RIG_PAIR("SP C", sus_1C_SP, sus_2C_SP, &S::originalLengthleft15, true),
        SD_RIG_PAIR("SP D", sus_1D_SP, sus_2D_SP, &S::originalLengthleft16, true),
        SD_RIG_PAIR("V", susScale_1V, susScale_2V, nullptr, false),
        SD_RIG_PAIR("N", susScale_1N, susScale_2N, nullptr, false),
        SD_RIG_PAIR("M", susScale_1M, susScale_2M, nullptr, false),
        SD_RIG_PAIR("H", susScale_1H, susScale_2H, nullptr, false),
        SD_RIG_PAIR("SP E", sus_1E_SP, sus_2E_SP, nullptr, false),
        SD_RIG_PAIR("SP F", sus_1F_SP, sus_2F_SP, nullptr, false),
        SD_RIG_PAIR("SP G", sus_1G_SP, sus_2G_SP, nullptr, false),
        SD_RIG_PAIR("SP Q", sus_1Q_SP, sus_2Q_SP, nullptr, false),
    }};
    return table;
}

#undef SD_RIG_PAIR

const std::array<std::uint8_t, SuspensionTraction::kPairCount>& SuspensionTraction::aimOrder() {
    // A, B, C, D, F, G, E, Q, R, T, W, Y, V, N, M, H, SP A, SP B, SP C, SP D, SP E, SP F, SP G, SP
    // Q
    static constexpr std::array<std::uint8_t, kPairCount> order{
        0, 1, 2, 3, 4, 5, 6, 7, 9, 10, 8, 11, 16, 17, 18, 19, 12, 13, 14, 15, 20, 21, 22, 23};
    return order;
}

float SuspensionTraction::restLength(std::size_t index) const {
    const Pair& pair = pairs().at(index);
    return pair.restLength ? this->*pair.restLength : 0.0f;
}

void SuspensionTraction::start() {
    const std::string where = "SuspensionTraction on \"" + gameObject().name() + "\": pair ";
    for (std::size_t i = 0; i < kStretchedCount; ++i) {
        const Pair& pair = pairs()[i];
        GameObject* first = (this->*pair.first).get();
        GameObject* second = (this->*pair.second).get();
        if (!first || !second) {
            engine().log().error(where + std::string(pair.name) + " has no node bound to " +
                                 std::string(first ? pair.secondField : pair.firstField) +
                                 "; the pair is not stretched");
            continue;
        }
        const float rest = distance(first->transform().position(), second->transform().position());
        this->*pair.restLength = rest;
        if (!(rest > 0.0f)) {
            engine().log().error(where + std::string(pair.name) +
                                 " has both ends at one point at the scene start (rest length "
                                 "0); the pair keeps its scale");
        }
    }
}

namespace {

using EndField = Ref<GameObject> SuspensionTraction::*;

// The ends of the pairs `order` names, first end then second, one field a node: a resting rig
// reads each of its ends every frame.
template <std::size_t kCount>
std::array<EndField, 2 * kCount> endFields(const std::uint8_t* order) {
    std::array<EndField, 2 * kCount> ends{};
    for (std::size_t k = 0; k < kCount; ++k) {
        const SuspensionTraction::Pair& pair = SuspensionTraction::pairs()[order[k]];
        ends[2 * k] = pair.first;
        ends[2 * k + 1] = pair.second;
    }
    return ends;
}

}  // namespace

void SuspensionTraction::update() {
    // The stretched pairs in table order.
    static const auto kEnds = [] {
        std::array<std::uint8_t, kStretchedCount> order{};
        for (std::size_t k = 0; k < kStretchedCount; ++k) order[k] = static_cast<std::uint8_t>(k);
        return endFields<kStretchedCount>(order.data());
    }();
    auto endAt = [this](std::size_t i) -> const Transform* {
        const GameObject* end = (this->*kEnds[i]).get();
        return end ? &end->transform() : nullptr;
    };
    if (stretchRest_.stillAtRest(2 * kStretchedCount, endAt, {})) return;
    std::array<const Transform*, 2 * kStretchedCount> ends;
    for (std::size_t i = 0; i < ends.size(); ++i) ends[i] = endAt(i);
    if (stretchRest_.atRest(ends.data(), ends.size(), {})) return;

    Transform::Batch placements;
    for (std::size_t i = 0; i < kStretchedCount; ++i) {
        const Pair& pair = pairs()[i];
        const float rest = this->*pair.restLength;
        if (!(rest > 0.0f)) continue;  // no rest length: no finite stretch (logged at start)
        GameObject* first = (this->*pair.first).get();
        GameObject* second = (this->*pair.second).get();
        if (!first || !second) continue;
        Transform& a = first->transform();
        const float ratio =
            distance(placements.position(a), placements.position(second->transform())) / rest;
        if (!std::isfinite(ratio)) continue;
        a.localScale = glm::vec3(1.0f, 1.0f, ratio);
        placements.moved(a);
    }
    stretchRest_.settled(ends.data());
}

// Both ends of every pair face each other, all the pairs in one batch: the ends' parents (the body
// and the wheel carriers) are looked up once, and the turns are found side by side.
void SuspensionTraction::lateUpdate() {
    // The pairs' ends in aiming order, looked up in the table once.
    static const auto kEnds = endFields<kPairCount>(aimOrder().data());
    auto endAt = [this](std::size_t i) -> Transform* {
        GameObject* end = (this->*kEnds[i]).get();
        return end ? &end->transform() : nullptr;
    };
    if (aimRest_.stillAtRest(2 * kPairCount, endAt, {})) return;
    std::array<Transform*, 2 * kPairCount> ends;
    for (std::size_t i = 0; i < ends.size(); ++i) ends[i] = endAt(i);
    if (aimRest_.atRest(ends.data(), ends.size(), {})) return;
    // The pairs with both ends bound, listed only when the pass runs (a parked car's frames
    // leave it out).
    std::array<Transform*, kPairCount> firsts;
    std::array<Transform*, kPairCount> seconds;
    std::size_t count = 0;
    for (std::size_t k = 0; k < kPairCount; ++k) {
        if (!ends[2 * k] || !ends[2 * k + 1]) continue;
        firsts[count] = ends[2 * k];
        seconds[count] = ends[2 * k + 1];
        ++count;
    }
    Transform::Batch placements;
    placements.faceEachOther(firsts.data(), seconds.data(), count);
    aimRest_.settled(ends.data());
}

}  // namespace sd
