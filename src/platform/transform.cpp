#include "platform/transform.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#if defined(__SSE__) || defined(_M_X64)
#include <immintrin.h>
#endif

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

namespace sd {

namespace {

// Below these, a direction is no direction and an up hint gives no roll (sine of about 1e-5).
constexpr float kMinDirectionSq = 1e-12f;
constexpr float kMinSineSq = 1e-10f;

// 1 / sqrt(x) for a positive x, to within a few units in the last place: the processor's estimate
// refined by one Newton step where it has one, a fraction of the wait of a root and a division.
float inverseSqrt(float x) {
#if defined(__SSE__) || defined(_M_X64)
    if (x >= std::numeric_limits<float>::min()) {  // the estimate knows no subnormals
        const float r = _mm_cvtss_f32(_mm_rsqrt_ss(_mm_set_ss(x)));
        return r * (1.5f - 0.5f * x * r * r);
    }
#endif
    return 1.0f / std::sqrt(x);
}

// The rotation whose basis is the orthonormal (x, y, z). Read through a component near zero it
// would lose precision, so it is read through w while |w| > 1/4 (turns up to about 150 degrees,
// what a rig's parts make against their parents), else through the largest of x, y and z, picked
// with selects rather than branches.
glm::quat fromBasis(const glm::vec3& x, const glm::vec3& y, const glm::vec3& z) {
    // Four times the outer product of the quaternion (w, x, y, z) with itself, row by row: the
    // diagonal from the basis's diagonal, the rest from its off-diagonal sums and differences.
    // Row k is 4 q_k q, and q_k is half the square root of its diagonal entry.
    const float ww = 1.0f + x.x + y.y + z.z;
    const float wx = y.z - z.y, wy = z.x - x.z, wz = x.y - y.x;
    if (ww > 0.25f) {
        const float scale = 0.5f * inverseSqrt(ww);
        return glm::quat(ww * scale, wx * scale, wy * scale, wz * scale);
    }
    const float xx = 1.0f + x.x - y.y - z.z;
    const float yy = 1.0f - x.x + y.y - z.z;
    const float zz = 1.0f - x.x - y.y + z.z;
    const float xy = x.y + y.x, xz = z.x + x.z, yz = y.z + z.y;
    const float rows[3][4] = {{wx, xx, xy, xz}, {wy, xy, yy, yz}, {wz, xz, yz, zz}};
    int k = 0;
    float best = xx;
    k = yy > best ? 1 : k;
    best = yy > best ? yy : best;
    k = zz > best ? 2 : k;
    best = zz > best ? zz : best;
    const float scale = 0.5f * inverseSqrt(best);
    const float* row = rows[k];
    return glm::quat(row[0] * scale, row[1] * scale, row[2] * scale, row[3] * scale);
}

// The facing along `forward` (any length above zero) with `up` as the roll, or false when `up`
// leaves the roll free (zero or along the direction).
// The basis is side = up x forward, up' = forward x side and forward, each normalised on its own:
// the three lengths are found together instead of one after the other. Orthonormal, it gives a
// unit quaternion to within rounding: no normalising afterwards (a look-at is the rigs' inner
// loop).
bool facing(const glm::vec3& forward, const glm::vec3& up, glm::quat& out) {
    const glm::vec3 side = glm::cross(up, forward);
    const float sideSq = glm::dot(side, side);
    const float forwardSq = glm::dot(forward, forward);
    // |side| is |up| |forward| times the sine of the angle between them.
    if (!(sideSq > kMinSineSq * glm::dot(up, up) * forwardSq)) return false;
    const float toSide = inverseSqrt(sideSq);
    const float toForward = inverseSqrt(forwardSq);
    out = fromBasis(side * toSide, glm::cross(forward, side) * (toSide * toForward),
                    forward * toForward);
    return true;
}

// The vector `v` turned by the inverse of `q`, a unit quaternion to within rounding.
glm::vec3 unturn(const glm::quat& q, const glm::vec3& v) {
    return glm::conjugate(q) * v;
}

// The node's up axis (+y) turned by `q`: the second column of its rotation matrix.
glm::vec3 upOf(const glm::quat& q) {
    return {2.0f * (q.x * q.y - q.w * q.z), 1.0f - 2.0f * (q.x * q.x + q.z * q.z),
            2.0f * (q.y * q.z + q.w * q.x)};
}

}  // namespace

glm::quat lookRotation(const glm::vec3& forward, const glm::vec3& up) {
    const float lengthSq = glm::dot(forward, forward);
    if (!(lengthSq > kMinDirectionSq)) return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    glm::quat q;
    if (facing(forward, up, q)) return q;
    return glm::quat(kForwardAxis, forward / std::sqrt(lengthSq));
}

glm::quat slerp(const glm::quat& from, const glm::quat& to, float t) {
    if (!(t > 0.0f)) return from;
    if (t >= 1.0f) return to;
    return glm::normalize(glm::slerp(from, to, t));
}

glm::quat Transform::turnedToward(const World* up, const glm::vec3& worldOffset,
                                  const glm::vec3& localHint) const {
    const glm::vec3 offset = up ? unturn(up->rotation, worldOffset) : worldOffset;
    if (!(glm::dot(offset, offset) > 0.0f)) return localRotation;  // a degenerate parent rotation
    glm::quat q;
    if (facing(offset, localHint, q)) return q;
    // The roll is free: the shortest turn from the current facing onto the direction.
    return glm::normalize(glm::quat(localRotation * kForwardAxis, glm::normalize(offset)) *
                          localRotation);
}

void Transform::lookAt(const glm::vec3& worldTarget, const glm::vec3& upHint) {
    const World* up = parentWorld();
    const glm::vec3 offset =
        worldTarget - (up ? up->position + up->linear * localPosition : localPosition);
    if (!(glm::dot(offset, offset) > kMinDirectionSq)) return;
    localRotation = turnedToward(up, offset, up ? unturn(up->rotation, upHint) : upHint);
}

void Transform::faceEachOther(Transform& a, Transform& b) {
    Batch().faceEachOther(a, b);
}

void Transform::Batch::faceEachOther(Transform& a, Transform& b) {
    const World* upA = parentWorld(a);
    const World* upB = parentWorld(b);
    const glm::vec3 atA = upA ? upA->position + upA->linear * a.localPosition : a.localPosition;
    glm::vec3 atB = upB ? upB->position + upB->linear * b.localPosition : b.localPosition;
    glm::vec3 offset = atB - atA;
    if (glm::dot(offset, offset) > kMinDirectionSq) {
        const glm::quat turnA = a.turnedToward(upA, offset, upOf(a.localRotation));
        if (a.children_.empty()) {
            // Turning `a` moves nothing else: both turns are found side by side.
            const glm::quat turnB = b.turnedToward(upB, -offset, upOf(b.localRotation));
            a.localRotation = turnA;
            b.localRotation = turnB;
            moved(b);
            return;
        }
        // `b` may hang below `a` and move with its turn.
        a.localRotation = turnA;
        forget();
        upB = parentWorld(b);
        atB = upB ? upB->position + upB->linear * b.localPosition : b.localPosition;
        offset = atB - atA;
    }
    if (glm::dot(offset, offset) > kMinDirectionSq) {
        b.localRotation = b.turnedToward(upB, -offset, upOf(b.localRotation));
        moved(b);
    }
}

const Transform::World& Transform::remake(const World* up) const {
    World& w = world_;
    // One stamp per making, engine-wide: a child compares its parent's stamp, never its values.
    thread_local std::uint64_t stamps = 0;
    const glm::mat3 local = glm::mat3_cast(localRotation) *
                            glm::mat3(glm::vec3(localScale.x, 0, 0), glm::vec3(0, localScale.y, 0),
                                      glm::vec3(0, 0, localScale.z));
    if (up) {
        w.linear = up->linear * local;
        w.position = up->position + up->linear * localPosition;
        w.rotation = up->rotation * localRotation;
        w.scale = up->scale * localScale;
    } else {
        w.linear = local;
        w.position = localPosition;
        w.rotation = localRotation;
        w.scale = localScale;
    }
    w.localPosition = localPosition;
    w.localRotation = localRotation;
    w.localScale = localScale;
    w.parent = parent_;
    w.parentStamp = up ? up->stamp : 0;
    w.stamp = ++stamps;
    return w;
}

glm::quat Transform::rotation() const {
    return parent_ ? parent_->world().rotation * localRotation : localRotation;
}

glm::mat4 Transform::localToWorld() const {
    const World& w = world();
    glm::mat4 m(w.linear);
    m[3] = glm::vec4(w.position, 1.0f);
    return m;
}

void Transform::setPosition(const glm::vec3& world) {
    if (!parent_) {
        localPosition = world;
        return;
    }
    const World& up = parent_->world();
    localPosition = glm::inverse(up.linear) * (world - up.position);
}

void Transform::setRotation(const glm::quat& world) {
    localRotation = parent_ ? glm::inverse(parent_->world().rotation) * world : world;
}

void Transform::detach() {
    if (!parent_) return;
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    parent_ = nullptr;
}

void Transform::setParent(Transform* parent) {
    if (parent == parent_) return;
    for (Transform* p = parent; p; p = p->parent_) {
        if (p == this) return;  // a node cannot become its own descendant
    }
    const glm::vec3 worldPosition = position();
    const glm::quat worldRotation = rotation();
    detach();
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    setPosition(worldPosition);
    setRotation(worldRotation);
}

}  // namespace sd
