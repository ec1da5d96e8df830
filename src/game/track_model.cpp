/*
 * Hands out one shared ClassInfo, built on the first call.
 */
#include "game/track_model.hpp"

namespace sd {

const ClassInfo& TrackModel::classInfo() {
    static const ClassInfo info{"TrackModel"};
    return info;
}

}  // namespace sd
