#pragma once

#include <cmath>

#include <gtest/gtest.h>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

// Expectations on vectors and rotations shared by the transform and rig tests.
namespace sd {

inline void expectNear(const glm::vec3& got, const glm::vec3& want, float tol = 1e-5f) {
    EXPECT_NEAR(got.x, want.x, tol) << "x";
    EXPECT_NEAR(got.y, want.y, tol) << "y";
    EXPECT_NEAR(got.z, want.z, tol) << "z";
}

// Same rotation (q and -q are one rotation): the angle of the turn between them, measured
// without the loss that acos has near 1, is below `tol` radians.
inline void expectSameRotation(const glm::quat& got, const glm::quat& want, float tol = 1e-5f) {
    const glm::quat r = glm::conjugate(want) * got;
    const float angle = 2.0f * std::atan2(glm::length(glm::vec3(r.x, r.y, r.z)), std::abs(r.w));
    EXPECT_LT(angle, tol) << "got (" << got.w << ", " << got.x << ", " << got.y << ", " << got.z
                          << "), want (" << want.w << ", " << want.x << ", " << want.y << ", "
                          << want.z << ")";
}

}  // namespace sd
