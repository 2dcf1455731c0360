/*
 * Casts rays at spheres, oriented boxes and capsules, tests them for overlap and computes their
 * bounds. The functions at the end switch on a shape's kind and pass the work to helpers for that
 * shape or pair. Box helpers work in a box's own frame, while capsules are handled as a segment
 * with a radius, so their overlap tests become a distance compared with that radius. Ray
 * directions must have unit length and box axes must be orthonormal, because the formulas drop the
 * terms that would correct for anything else. Touching shapes count as overlapping, and a ray that
 * starts inside a shape reports no hit.
 */
#include "engine/physics/Shapes.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace engine {
namespace {

// Edges this close to parallel are treated as parallel in the box tests.
constexpr float kParallel = 1e-6f;

float lengthSquared(const glm::vec3& v) { return glm::dot(v, v); }

// Ray against a sphere; false when the origin lies strictly inside.
bool raySphere(const glm::vec3& c, float r, const Ray& ray, float maxDistance, float& t) {
    // Solves |m + t * direction|^2 = r^2 with the squared term's factor taken as 1, which holds
    // only for a unit direction. With r = 1, m = (0, 0, -3) and direction +z, b is -3, cc is 8 and
    // disc is 1, so t is 3 - 1 = 2.
    const glm::vec3 m = ray.origin - c;
    const float b = glm::dot(m, ray.direction);
    const float cc = glm::dot(m, m) - r * r;
    if (cc < 0.0f) return false;  // inside
    if (b > 0.0f) return false;   // outside and heading away
    const float disc = b * b - cc;
    if (disc < 0.0f) return false;
    // Starting on the surface and heading in gives a root near 0 that rounding could push below
    // it, hence the max.
    t = std::max(0.0f, -b - std::sqrt(disc));
    return t <= maxDistance;
}

bool rayBox(const Shape& s, const Ray& ray, float maxDistance, ShapeHit& hit) {
    // The axes are orthonormal, so the transpose is the inverse and takes the ray into the box's
    // frame, where each pair of faces is a slab along one coordinate.
    const glm::mat3 inv = glm::transpose(s.axes);
    const glm::vec3 lo = inv * (ray.origin - s.center);
    const glm::vec3 ld = inv * ray.direction;
    float tEnter = -INFINITY, tExit = INFINITY;
    int axis = -1;
    for (int i = 0; i < 3; ++i) {
        const float h = s.halfExtents[i];
        // A ray parallel to this slab would divide by almost zero. It either misses because it
        // starts outside the slab, or the slab puts no limit on t.
        if (std::abs(ld[i]) < 1e-12f) {
            if (lo[i] < -h || lo[i] > h) return false;
            continue;
        }
        // With h = 1, an origin at -3 and direction 1, the slab is entered at 2 and left at 4. The
        // ray is inside the box only while it is inside all three slabs, so the latest entry and
        // the earliest exit decide.
        float t1 = (-h - lo[i]) / ld[i];
        float t2 = (h - lo[i]) / ld[i];
        if (t1 > t2) std::swap(t1, t2);
        if (t1 > tEnter) {
            tEnter = t1;
            axis = i;
        }
        tExit = std::min(tExit, t2);
        if (tEnter > tExit) return false;
    }
    // A negative entry means the origin is inside (or on a face, heading out).
    if (axis < 0 || tEnter < 0.0f || tEnter > maxDistance) return false;
    hit.distance = tEnter;
    hit.point = ray.at(tEnter);
    // The face hit belongs to the slab entered last, and its normal points against the ray's
    // travel along that axis.
    hit.normal = s.axes[axis] * (ld[axis] > 0.0f ? -1.0f : 1.0f);
    return true;
}

bool rayCapsule(const Shape& s, const Ray& ray, float maxDistance, ShapeHit& hit) {
    const float r = s.radius;
    // This must come before the cap tests: an origin within the radius of the middle of the
    // segment can lie outside both end spheres, which would then report a hit from inside the
    // capsule.
    if (lengthSquared(ray.origin - closestPointOnSegment(ray.origin, s.a, s.b)) < r * r) return false;  // inside
    float best = INFINITY;
    // The side: a cylinder of radius r around the segment, solved in double
    // because the terms are scaled by the squared segment length.
    const glm::dvec3 ba = glm::dvec3(s.b - s.a);
    const double baba = glm::dot(ba, ba);
    // A segment of almost no length has no side, so only the caps are tested and the capsule acts
    // as a sphere.
    if (baba > 1e-12) {
        const glm::dvec3 oa = glm::dvec3(ray.origin - s.a);
        const glm::dvec3 rd = glm::dvec3(ray.direction);
        const double bard = glm::dot(ba, rd);
        const double baoa = glm::dot(ba, oa);
        const double rdoa = glm::dot(rd, oa);
        const double oaoa = glm::dot(oa, oa);
        // qa is the squared segment length times the squared sine of the angle between ray and
        // segment. It nears zero when they are parallel, and then the ray can enter only through a
        // cap. The limit below scales with baba, so it depends on the angle and not on the length.
        const double qa = baba - bard * bard;
        const double qb = baba * rdoa - baoa * bard;
        const double qc = baba * oaoa - baoa * baoa - double(r) * r * baba;
        if (qa > 1e-9 * baba) {
            // qb is half the usual linear coefficient, so the discriminant and the root need no
            // factors of 4 and 2.
            const double h = qb * qb - qa * qc;
            if (h >= 0.0) {
                const double t = (-qb - std::sqrt(h)) / qa;
                // y is the hit's position along the segment times the squared length, so 0 is at a
                // and baba is at b. Hits beyond either end lie on the endless cylinder but not on
                // the capsule, and are left to the caps.
                const double y = baoa + t * bard;
                if (t >= 0.0 && y > 0.0 && y < baba) best = float(t);
            }
        }
    }
    // The two end caps.
    float t = 0.0f;
    if (raySphere(s.a, r, ray, maxDistance, t)) best = std::min(best, t);
    if (raySphere(s.b, r, ray, maxDistance, t)) best = std::min(best, t);
    // The side hit has not been checked against maxDistance yet, unlike the cap hits, so the check
    // is made here on the nearest one.
    if (best == INFINITY || best > maxDistance) return false;
    hit.distance = best;
    hit.point = ray.at(best);
    const glm::vec3 out = hit.point - closestPointOnSegment(hit.point, s.a, s.b);
    const float len = glm::length(out);
    // With a radius near zero the hit lies on the segment itself and has no outward direction, so
    // the normal faces back along the ray.
    hit.normal = len > 1e-12f ? out / len : -ray.direction;
    return true;
}

// Squared distance from a point to the box [-h, h] in the box's own frame.
float pointBoxDistanceSquared(const glm::vec3& p, const glm::vec3& h) {
    // A point inside the box clamps to itself, which makes the distance 0.
    const glm::vec3 q = glm::clamp(p, -h, h);
    return lengthSquared(p - q);
}

bool boxBox(const Shape& A, const Shape& B) {
    // Separating axes: the 3 + 3 face normals and the 9 edge cross products.
    const glm::vec3& ha = A.halfExtents;
    const glm::vec3& hb = B.halfExtents;
    float R[3][3], AbsR[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            // R holds B's axes in A's frame. The small amount added to AbsR matters when two edges
            // are parallel: their cross product is almost zero, and rounding alone could otherwise
            // make that axis seem to separate the boxes.
            R[i][j] = glm::dot(A.axes[i], B.axes[j]);
            AbsR[i][j] = std::abs(R[i][j]) + kParallel;
        }
    const glm::vec3 d = B.center - A.center;
    const float t[3] = {glm::dot(d, A.axes[0]), glm::dot(d, A.axes[1]), glm::dot(d, A.axes[2])};
    for (int i = 0; i < 3; ++i) {
        // The boxes are apart if the distance between centres along an axis exceeds the sum of
        // both boxes' reach on it. For aligned boxes with half extents of 1 and centres 3 apart, 3
        // is greater than 1 + 1, so they are separate.
        const float rb = hb[0] * AbsR[i][0] + hb[1] * AbsR[i][1] + hb[2] * AbsR[i][2];
        if (std::abs(t[i]) > ha[i] + rb) return false;
    }
    for (int j = 0; j < 3; ++j) {
        const float ra = ha[0] * AbsR[0][j] + ha[1] * AbsR[1][j] + ha[2] * AbsR[2][j];
        if (std::abs(t[0] * R[0][j] + t[1] * R[1][j] + t[2] * R[2][j]) > ra + hb[j]) return false;
    }
    for (int i = 0; i < 3; ++i) {
        const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            // The axis is the cross product of A's edge i and B's edge j. It is perpendicular to
            // both, so only the other two extents of each box add to the reach. It need not be
            // normalised, since its length scales both sides of the comparison.
            const float ra = ha[i1] * AbsR[i2][j] + ha[i2] * AbsR[i1][j];
            const float rb = hb[j1] * AbsR[i][j2] + hb[j2] * AbsR[i][j1];
            if (std::abs(t[i2] * R[i1][j] - t[i1] * R[i2][j]) > ra + rb) return false;
        }
    }
    return true;
}

// Smallest squared distance between segment [a, b] and the box [-h, h], both
// in the box's frame. Along the segment the squared distance is a convex
// piecewise quadratic whose pieces change where a coordinate crosses a face
// plane, so minimising each piece exactly gives the exact minimum.
float segmentBoxDistanceSquared(const glm::vec3& a, const glm::vec3& b, const glm::vec3& h) {
    const glm::vec3 d = b - a;
    // Two ends and at most two face crossings on each of three axes make 8 values at most.
    float ts[8];
    int n = 0;
    ts[n++] = 0.0f;
    ts[n++] = 1.0f;
    for (int i = 0; i < 3; ++i) {
        if (std::abs(d[i]) < 1e-12f) continue;
        for (float face : {-h[i], h[i]}) {
            const float t = (face - a[i]) / d[i];
            if (t > 0.0f && t < 1.0f) ts[n++] = t;
        }
    }
    // Insertion sort: at most 8 values (std::sort here trips a false array-bounds warning in g++ 12).
    for (int i = 1; i < n; ++i)
        for (int j = i; j > 0 && ts[j - 1] > ts[j]; --j) std::swap(ts[j - 1], ts[j]);
    float best = pointBoxDistanceSquared(a, h);
    for (int k = 0; k + 1 < n; ++k) {
        const float t0 = ts[k], t1 = ts[k + 1];
        // No coordinate crosses a face plane within a piece, so the midpoint shows which faces are
        // nearest for the whole piece.
        const float mid = 0.5f * (t0 + t1);
        float qa = 0.0f, qb = 0.0f;
        for (int i = 0; i < 3; ++i) {
            const float x = a[i] + mid * d[i];
            float face;
            if (x > h[i]) face = h[i];
            else if (x < -h[i]) face = -h[i];
            else continue;
            // Sums (a + t * d - face)^2 over the axes outside the box as qa * t^2 + qb * t plus a
            // constant, which is lowest at -qb / (2 * qa). For h = 1 and x going from 3 to 2, qa
            // is 1 and qb is -4, so t = 2 is clamped to 1 and the squared distance is 1.
            qa += d[i] * d[i];
            qb += 2.0f * d[i] * (a[i] - face);
        }
        float t = t1;
        // When qa is 0 the distance is constant over the piece, so its end serves as well as any
        // other point.
        if (qa > 0.0f) t = std::clamp(-qb / (2.0f * qa), t0, t1);
        best = std::min({best, pointBoxDistanceSquared(a + d * t, h), pointBoxDistanceSquared(a + d * t1, h)});
    }
    return best;
}

bool boxCapsule(const Shape& box, const Shape& cap) {
    const glm::mat3 inv = glm::transpose(box.axes);
    const glm::vec3 la = inv * (cap.a - box.center);
    const glm::vec3 lb = inv * (cap.b - box.center);
    return segmentBoxDistanceSquared(la, lb, box.halfExtents) <= cap.radius * cap.radius;
}

// Squared distance between segments [p1, q1] and [p2, q2].
float segmentSegmentDistanceSquared(const glm::vec3& p1, const glm::vec3& q1, const glm::vec3& p2,
                                    const glm::vec3& q2) {
    const glm::vec3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
    const float a = glm::dot(d1, d1), e = glm::dot(d2, d2), f = glm::dot(d2, r);
    constexpr float eps = 1e-12f;
    float s = 0.0f, t = 0.0f;
    if (a <= eps && e <= eps) return lengthSquared(r);
    if (a <= eps) {
        t = std::clamp(f / e, 0.0f, 1.0f);
    } else {
        const float c = glm::dot(d1, r);
        if (e <= eps) {
            s = std::clamp(-c / a, 0.0f, 1.0f);
        } else {
            const float b = glm::dot(d1, d2);
            const float denom = a * e - b * b;
            // Finds the nearest point on the first line to the second line, limited to the first
            // segment. Parallel lines have no single nearest point, so s starts at 0 and t is
            // found from there.
            s = denom > eps ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
            t = (b * s + f) / e;
            // Once t is clamped to an end of the second segment, the earlier s no longer fits, so
            // that end is projected back onto the first segment.
            if (t < 0.0f) {
                t = 0.0f;
                s = std::clamp(-c / a, 0.0f, 1.0f);
            } else if (t > 1.0f) {
                t = 1.0f;
                s = std::clamp((b - c) / a, 0.0f, 1.0f);
            }
        }
    }
    return lengthSquared((p1 + d1 * s) - (p2 + d2 * t));
}

}  // namespace

Shape Shape::sphere(const glm::vec3& center, float radius) {
    Shape s;
    s.kind = ShapeKind::Sphere;
    s.center = center;
    s.radius = radius;
    return s;
}

// The axes must be orthonormal and the half extents not negative, since the box tests invert the
// axes by transposing and clamp between -h and h.
Shape Shape::box(const glm::vec3& center, const glm::mat3& axes, const glm::vec3& halfExtents) {
    Shape s;
    s.kind = ShapeKind::Box;
    s.center = center;
    s.axes = axes;
    s.halfExtents = halfExtents;
    return s;
}

Shape Shape::capsule(const glm::vec3& a, const glm::vec3& b, float radius) {
    Shape s;
    s.kind = ShapeKind::Capsule;
    // The capsule tests here read a, b and the radius; the centre is only derived from them, so
    // changing it alone does not move the capsule.
    s.center = 0.5f * (a + b);
    s.a = a;
    s.b = b;
    s.radius = radius;
    return s;
}

glm::vec3 closestPointOnSegment(const glm::vec3& p, const glm::vec3& a, const glm::vec3& b) {
    const glm::vec3 ab = b - a;
    const float denom = glm::dot(ab, ab);
    // Equal end points would lead to a division by zero.
    if (denom <= 0.0f) return a;
    return a + ab * std::clamp(glm::dot(p - a, ab) / denom, 0.0f, 1.0f);
}

Aabb shapeBounds(const Shape& s) {
    switch (s.kind) {
        case ShapeKind::Sphere: return {s.center - glm::vec3(s.radius), s.center + glm::vec3(s.radius)};
        case ShapeKind::Box: {
            // Taking absolute values adds up each axis's largest reach along the world axes. A
            // cube with half extents of 1 turned 45 degrees about z reaches 0.707 + 0.707 = 1.414
            // along x.
            const glm::mat3 absAxes(glm::abs(s.axes[0]), glm::abs(s.axes[1]), glm::abs(s.axes[2]));
            const glm::vec3 e = absAxes * s.halfExtents;
            return {s.center - e, s.center + e};
        }
        case ShapeKind::Capsule:
            return {glm::min(s.a, s.b) - glm::vec3(s.radius), glm::max(s.a, s.b) + glm::vec3(s.radius)};
    }
    return {};
}

// hit is written only when the result is true, so callers must not read it after a miss.
bool raycastShape(const Shape& s, const Ray& ray, float maxDistance, ShapeHit& hit) {
    switch (s.kind) {
        case ShapeKind::Sphere: {
            float t = 0.0f;
            if (!raySphere(s.center, s.radius, ray, maxDistance, t)) return false;
            hit.distance = t;
            hit.point = ray.at(t);
            const glm::vec3 out = hit.point - s.center;
            const float len = glm::length(out);
            hit.normal = len > 1e-12f ? out / len : -ray.direction;
            return true;
        }
        case ShapeKind::Box: return rayBox(s, ray, maxDistance, hit);
        case ShapeKind::Capsule: return rayCapsule(s, ray, maxDistance, hit);
    }
    return false;
}

bool sphereOverlapsShape(const Shape& s, const glm::vec3& c, float r) {
    switch (s.kind) {
        case ShapeKind::Sphere: {
            const float sum = s.radius + r;
            return lengthSquared(c - s.center) <= sum * sum;
        }
        case ShapeKind::Box:
            return pointBoxDistanceSquared(glm::transpose(s.axes) * (c - s.center), s.halfExtents) <= r * r;
        case ShapeKind::Capsule: {
            const float sum = s.radius + r;
            return lengthSquared(c - closestPointOnSegment(c, s.a, s.b)) <= sum * sum;
        }
    }
    return false;
}

bool shapesOverlap(const Shape& s, const Shape& t) {
    // Ordering the pair by kind leaves one case for each combination. The code below relies on the
    // enum order Sphere, Box, Capsule, and the swapped call cannot swap again.
    if (s.kind > t.kind) return shapesOverlap(t, s);
    if (s.kind == ShapeKind::Sphere) return sphereOverlapsShape(t, s.center, s.radius);
    if (s.kind == ShapeKind::Box) return t.kind == ShapeKind::Box ? boxBox(s, t) : boxCapsule(s, t);
    const float sum = s.radius + t.radius;
    return segmentSegmentDistanceSquared(s.a, s.b, t.a, t.b) <= sum * sum;
}

}  // namespace engine
