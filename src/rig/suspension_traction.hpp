#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/component.hpp"
#include "platform/game_object.hpp"
#include "rig/rest_guard.hpp"

namespace sd {

// The stretch rig of a car model's suspension. Each part is a pair of nodes, one at each end,
// moved by the rest of the model (wheels and body); the rig only scales and turns them. When the
// scene starts it measures the rest length of each stretched pair; every frame it stretches each
// stretched pair's first end along its forward axis to span its ends; after every frame's updates
// it turns both ends of every pair to face each other. Carried by the car model, bound by its
// scene.
class SuspensionTraction final : public Component {
    SD_COMPONENT(SuspensionTraction)
  public:
    // It poses its nodes from where their ends stand, nothing else.
    static constexpr bool kStillWhileTimeStops = true;
    Ref<GameObject> susScal_1A, susScal_2A;
    Ref<GameObject> susScale_1B, susScale_2B;
    Ref<GameObject> susScale_1C, susScale_2C;
    Ref<GameObject> susScale_1D, susScale_2D;
    Ref<GameObject> susScale_1F, susScale_2F;
    Ref<GameObject> susScale_1G, susScale_2G;
    Ref<GameObject> susScale_1E, susScale_2E;
    Ref<GameObject> susScale_1Q, susScale_2Q;
    Ref<GameObject> susScale_1W, susScale_2W;
    Ref<GameObject> susScale_1R, susScale_2R;
    Ref<GameObject> susScale_1T, susScale_2T;
    Ref<GameObject> susScale_1Y, susScale_2Y;
    Ref<GameObject> susScale_1V, susScale_2V;
    Ref<GameObject> susScale_1N, susScale_2N;
    Ref<GameObject> susScale_1M, susScale_2M;
    Ref<GameObject> susScale_1H, susScale_2H;
    Ref<GameObject> sus_1A_SP, sus_2A_SP;
    Ref<GameObject> sus_1B_SP, sus_2B_SP;
    Ref<GameObject> sus_1C_SP, sus_2C_SP;
    Ref<GameObject> sus_1D_SP, sus_2D_SP;
    Ref<GameObject> sus_1E_SP, sus_2E_SP;
    Ref<GameObject> sus_1F_SP, sus_2F_SP;
    Ref<GameObject> sus_1G_SP, sus_2G_SP;
    Ref<GameObject> sus_1Q_SP, sus_2Q_SP;

    // One row of the pair table: the two end fields (with their names, for binding), the rest
    // length slot of a stretched pair (null for an aimed-only pair), and the pair's roles.
    struct Pair {
        std::string_view name;
        std::string_view firstField;
        Ref<GameObject> SuspensionTraction::*first;
        std::string_view secondField;
        Ref<GameObject> SuspensionTraction::*second;
        float SuspensionTraction::*restLength;
        bool stretched;
        bool aimed;
    };
    static constexpr std::size_t kPairCount = 24;
    static constexpr std::size_t kStretchedCount = 16;

    // The 24 pairs in table order; the first 16 are the stretched ones, in measuring and
    // stretching order.
    [[nodiscard]] static const std::array<Pair, kPairCount>& pairs();
    // The aiming order, as indices into pairs() (R, T and W come in this order here, unlike in
    // the table).
    [[nodiscard]] static const std::array<std::uint8_t, kPairCount>& aimOrder();

    // The rest length measured for pair `index` of the table (0 for an aimed-only pair).
    [[nodiscard]] float restLength(std::size_t index) const;

  private:
    void start();
    void update();
    void lateUpdate();

    float originalLengthleft1 = 0.0f, originalLengthleft2 = 0.0f, originalLengthleft3 = 0.0f,
          originalLengthleft4 = 0.0f, originalLengthleft5 = 0.0f, originalLengthleft6 = 0.0f,
          originalLengthleft7 = 0.0f, originalLengthleft8 = 0.0f, originalLengthleft9 = 0.0f,
          originalLengthleft10 = 0.0f, originalLengthleft11 = 0.0f, originalLengthleft12 = 0.0f,
          originalLengthleft13 = 0.0f, originalLengthleft14 = 0.0f, originalLengthleft15 = 0.0f,
          originalLengthleft16 = 0.0f;

    // A parked car's rig is posed once, then stands: each pass is left out while it would write
    // nothing new.
    rig::RestGuard<2 * kStretchedCount> stretchRest_;
    rig::RestGuard<2 * kPairCount> aimRest_;
};

}  // namespace sd
