/*
 * Looks up the tagged object and its component afresh on each request, so a missing object and a
 * missing component both return false.
 */
#include "rewards/ad_service.hpp"

#include "platform/engine.hpp"

namespace sd::rewards {

bool requestDoubleRewardedAd(Engine& engine, std::int32_t currentType, std::int32_t currentAmount) {
    GameObject* object = engine.findWithTag(kAdServiceTag);
    auto* service = object ? object->getComponent<DoubleRewardAds>() : nullptr;
    if (!service) return false;
    service->ShowDoubleRewardedAd(currentType, currentAmount);
    return true;
}

}  // namespace sd::rewards
