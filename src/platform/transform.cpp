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

namespace {

// The turns of one batch of ends, one lane per end, structure of arrays so that each step runs four
// lanes at a time. A lane that leaves the common path (a degenerate direction or hint, a subnormal
// length, a turn of 150 degrees or more against its parent) is marked and found again by the
// scalar path afterwards, so each lane ends with exactly the scalar result.
struct TurnLanes {
    static constexpr std::size_t kMax = 32;
    // In: the offset toward the other end (world), the parent's rotation, the end's local rotation.
    alignas(16) float ox[kMax], oy[kMax], oz[kMax];
    alignas(16) float pw[kMax], px[kMax], py[kMax], pz[kMax];
    alignas(16) float lw[kMax], lx[kMax], ly[kMax], lz[kMax];
    // Between the steps.
    alignas(16) float fx[kMax], fy[kMax], fz[kMax];  // the offset in the parent's space
    alignas(16) float sx[kMax], sy[kMax], sz[kMax];  // the side axis, not yet normalised
    alignas(16) float sideSq[kMax], forwardSq[kMax], toSide[kMax], toForward[kMax];
    // Out: the turn (w read through the basis's diagonal, then scaled).
    alignas(16) float qw[kMax], qx[kMax], qy[kMax], qz[kMax], scale[kMax];
    alignas(16) std::int32_t common[kMax];
};

// 1 / sqrt(x) for `n` (a multiple of four) positive normal values, as inverseSqrt finds each.
void inverseSqrts(const float* in, float* out, std::size_t n) {
#if defined(__SSE__) || defined(_M_X64)
    const __m128 half = _mm_set1_ps(0.5f);
    const __m128 threeHalves = _mm_set1_ps(1.5f);
    for (std::size_t i = 0; i < n; i += 4) {
        const __m128 x = _mm_load_ps(in + i);
        const __m128 r = _mm_rsqrt_ps(x);
        const __m128 step = _mm_mul_ps(_mm_mul_ps(_mm_mul_ps(half, x), r), r);
        _mm_store_ps(out + i, _mm_mul_ps(r, _mm_sub_ps(threeHalves, step)));
    }
#else
    for (std::size_t i = 0; i < n; ++i) out[i] = 1.0f / std::sqrt(in[i]);
#endif
}

// The facings of `n` lanes (a multiple of four): turnedToward's common path, step by step.
void turnLanes(TurnLanes& t, std::size_t n) {
    constexpr float kMinNormal = std::numeric_limits<float>::min();
    for (std::size_t i = 0; i < n; ++i) {
        const glm::vec3 o(t.ox[i], t.oy[i], t.oz[i]);
        const glm::vec3 f = unturn(glm::quat(t.pw[i], t.px[i], t.py[i], t.pz[i]), o);
        const glm::vec3 hint = upOf(glm::quat(t.lw[i], t.lx[i], t.ly[i], t.lz[i]));
        const glm::vec3 side = glm::cross(hint, f);
        const float ss = glm::dot(side, side);
        const float fs = glm::dot(f, f);
        t.fx[i] = f.x;
        t.fy[i] = f.y;
        t.fz[i] = f.z;
        t.sx[i] = side.x;
        t.sy[i] = side.y;
        t.sz[i] = side.z;
        t.sideSq[i] = ss;
        t.forwardSq[i] = fs;
        t.common[i] &= static_cast<std::int32_t>(fs > 0.0f) &
                       static_cast<std::int32_t>(ss > kMinSineSq * glm::dot(hint, hint) * fs) &
                       static_cast<std::int32_t>(ss >= kMinNormal) &
                       static_cast<std::int32_t>(fs >= kMinNormal);
    }
    inverseSqrts(t.sideSq, t.toSide, n);
    inverseSqrts(t.forwardSq, t.toForward, n);
    for (std::size_t i = 0; i < n; ++i) {
        const glm::vec3 f(t.fx[i], t.fy[i], t.fz[i]);
        const glm::vec3 side(t.sx[i], t.sy[i], t.sz[i]);
        const float toSide = t.toSide[i];
        const float toForward = t.toForward[i];
        const glm::vec3 x = side * toSide;
        const glm::vec3 y = glm::cross(f, side) * (toSide * toForward);
        const glm::vec3 z = f * toForward;
        const float ww = 1.0f + x.x + y.y + z.z;
        t.qw[i] = ww;
        t.qx[i] = y.z - z.y;
        t.qy[i] = z.x - x.z;
        t.qz[i] = x.y - y.x;
        t.common[i] &= static_cast<std::int32_t>(ww > 0.25f);
    }
    inverseSqrts(t.qw, t.scale, n);
    for (std::size_t i = 0; i < n; ++i) {
        const float scale = 0.5f * t.scale[i];
        t.qw[i] *= scale;
        t.qx[i] *= scale;
        t.qy[i] *= scale;
        t.qz[i] *= scale;
    }
}

}  // namespace

void Transform::Batch::faceEachOther(Transform* const* firsts, Transform* const* seconds,
                                     std::size_t count) {
    // Every end once and a leaf: else a turn could move a later end or change its hint.
    thread_local std::uint64_t passes = 0;
    const std::uint64_t pass = ++passes;
    bool apart = true;
    for (std::size_t i = 0; i < count && apart; ++i) {
        for (Transform* end : {firsts[i], seconds[i]}) {
            apart = apart && end->pass_ != pass && end->children_.empty();
            end->pass_ = pass;
        }
    }
    if (!apart) {
        for (std::size_t i = 0; i < count; ++i) faceEachOther(*firsts[i], *seconds[i]);
        return;
    }
    TurnLanes lanes;
    Transform* ends[TurnLanes::kMax];
    const World* ups[TurnLanes::kMax];
    std::size_t i = 0;
    while (i < count) {
        std::size_t n = 0;
        for (; i < count && n + 2 <= TurnLanes::kMax; ++i) {
            Transform& a = *firsts[i];
            Transform& b = *seconds[i];
            const World* upA = parentWorld(a);
            const World* upB = parentWorld(b);
            const glm::vec3 atA =
                upA ? upA->position + upA->linear * a.localPosition : a.localPosition;
            const glm::vec3 atB =
                upB ? upB->position + upB->linear * b.localPosition : b.localPosition;
            const glm::vec3 offset = atB - atA;
            if (!(glm::dot(offset, offset) > kMinDirectionSq)) continue;  // neither turns
            for (int side = 0; side < 2; ++side, ++n) {
                Transform& end = side == 0 ? a : b;
                const World* up = side == 0 ? upA : upB;
                const glm::vec3 o = side == 0 ? offset : -offset;
                // A root end has no parent's space to turn into: the scalar path takes it.
                const glm::quat p = up ? up->rotation : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
                const glm::quat& l = end.localRotation;
                ends[n] = &end;
                ups[n] = up;
                lanes.ox[n] = o.x, lanes.oy[n] = o.y, lanes.oz[n] = o.z;
                lanes.pw[n] = p.w, lanes.px[n] = p.x, lanes.py[n] = p.y, lanes.pz[n] = p.z;
                lanes.lw[n] = l.w, lanes.lx[n] = l.x, lanes.ly[n] = l.y, lanes.lz[n] = l.z;
                lanes.common[n] = up ? 1 : 0;
            }
        }
        const std::size_t padded = (n + 3) & ~std::size_t{3};
        for (std::size_t k = n; k < padded; ++k) {
            lanes.ox[k] = lanes.oy[k] = lanes.oz[k] = 0.0f;
            lanes.pw[k] = 1.0f, lanes.px[k] = lanes.py[k] = lanes.pz[k] = 0.0f;
            lanes.lw[k] = 1.0f, lanes.lx[k] = lanes.ly[k] = lanes.lz[k] = 0.0f;
            lanes.common[k] = 0;
        }
        turnLanes(lanes, padded);
        for (std::size_t k = 0; k < n; ++k) {
            Transform& end = *ends[k];
            end.localRotation =
                lanes.common[k]
                    ? glm::quat(lanes.qw[k], lanes.qx[k], lanes.qy[k], lanes.qz[k])
                    : end.turnedToward(ups[k], glm::vec3(lanes.ox[k], lanes.oy[k], lanes.oz[k]),
                                       upOf(end.localRotation));
        }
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
