/*
 * Solves level disc casts and ray casts in closed form against cylinders and boxes. AsCastDisc
 * reduces the cast shape to a centre, a radius and a half height; ExactDiscCast then picks the
 * solver for the target's shape, which grows the target's outline by the disc's radius and follows
 * the centre as a point in the x-z plane. Heights are settled before that, so the rest is 2-D.
 * ExactRayCast works apart from these, in all three dimensions and in the target's own frame.
 * Results are written to the hit only when the answer is kHit.
 */
#include "platform/physics/internal/exact_casts.hpp"

#include <algorithm>
#include <cmath>

#include "platform/physics/internal/upright_piece_algorithm.hpp"

namespace platform::physics::internal {
namespace {

// First t in [0, 1] at which p + t d reaches distance `radius` from the origin (2-D, x and z).
bool CircleTime(btScalar px, btScalar pz, btScalar dx, btScalar dz, btScalar radius, btScalar& t) {
  // Squaring the distance gives a t² + b t + c = 0. With p = (-3, 0), d = (4, 0) and radius 1, a =
  // 16, b = -24 and c = 8, so the discriminant is 64 and t = (24 - 8) / 32 = 0.5, where the point
  // is at x = -1.
  const btScalar a = dx * dx + dz * dz;
  const btScalar b = 2 * (px * dx + pz * dz);
  const btScalar c = px * px + pz * pz - radius * radius;
  // Without motion in the plane there is no quadratic to solve, and the division below would be by
  // nearly zero.
  if (a <= SIMD_EPSILON) {
    return false;
  }
  const btScalar discriminant = b * b - 4 * a * c;
  if (discriminant < 0) {
    return false;
  }
  // The smaller root is the entry into the circle. A start inside the circle makes it negative and
  // so gives false, which is why callers handle that case themselves.
  t = (-b - std::sqrt(discriminant)) / (2 * a);
  return t >= 0 && t <= 1;
}

// Vertical overlap test shared with the contacts: a disc of half height h at height y is beside a
// target spanning [low, high] when they share half the thinner height; a sphere (h = 0) when its
// centre lies within the span.
bool Beside(btScalar y, btScalar h, btScalar low, btScalar high) {
  if (h <= 0) {
    return y >= low && y <= high;
  }
  // A disc spanning 0.5 to 1.5 (h = 0.5) and a target spanning 0 to 0.8 share 0.3, less than
  // min(0.5, 0.4), so they do not count as beside each other.
  const btScalar overlap = std::min(y + h, high) - std::max(y - h, low);
  return overlap >= std::min(h, btScalar(0.5) * (high - low));
}

// A level motion keeps heights: a disc wholly above or below a target never meets it. (A sphere is
// left to Bullet there: its sides curve.)
bool Apart(btScalar y, btScalar h, btScalar low, btScalar high) {
  return h > 0 && (y - h > high || y + h < low);
}

Exactness DiscAgainstCylinder(const CastDisc& disc, const btVector3& motion, const btCylinderShape& cylinder,
                              const btTransform& transform, ExactHit& hit) {
  const btVector3 half = cylinder.getHalfExtentsWithMargin();
  const btVector3& centre = transform.getOrigin();
  if (Apart(disc.centre.y(), disc.halfHeight, centre.y() - half.y(), centre.y() + half.y())) {
    return Exactness::kMiss;
  }
  if (!Beside(disc.centre.y(), disc.halfHeight, centre.y() - half.y(), centre.y() + half.y())) {
    return Exactness::kNotCovered;
  }
  // Growing the target by the disc's radius lets the disc's centre be cast as a point against one
  // circle.
  const btScalar reach = disc.radius + half.x();
  const btScalar px = disc.centre.x() - centre.x();
  const btScalar pz = disc.centre.z() - centre.z();
  btScalar t = 0;
  if (px * px + pz * pz <= reach * reach) {
    // Already touching: a hit at once if the motion goes in.
    if (px * motion.x() + pz * motion.z() >= 0) {
      // Zero counts as not going in, which also covers coinciding centres; past this test the
      // offset cannot be zero, so the normal below has a direction.
      return Exactness::kMiss;
    }
  } else if (!CircleTime(px, pz, motion.x(), motion.z(), reach, t)) {
    return Exactness::kMiss;
  }
  btVector3 normal(px + t * motion.x(), 0, pz + t * motion.z());
  normal.normalize();
  hit.fraction = t;
  hit.normal = normal;
  hit.point = btVector3(centre.x(), disc.centre.y(), centre.z()) + normal * half.x();
  if (disc.halfHeight > 0) {
    const btScalar low = std::max(disc.centre.y() - disc.halfHeight, centre.y() - half.y());
    const btScalar high = std::min(disc.centre.y() + disc.halfHeight, centre.y() + half.y());
    // The point sits midway up the height both share: a disc spanning 0 to 1 against a target
    // spanning 0.4 to 2 gives 0.7. A sphere keeps its centre's height.
    hit.point.setY(btScalar(0.5) * (low + high));
  }
  return Exactness::kHit;
}

Exactness DiscAgainstBox(const CastDisc& disc, const btVector3& motion, const btBoxShape& box,
                         const btTransform& transform, ExactHit& hit) {
  const btVector3 half = box.getHalfExtentsWithMargin();
  // In the box's frame its sides lie along the axes whatever its yaw. The motion is a direction,
  // so it is only rotated, not translated.
  const btVector3 p = transform.invXform(disc.centre);
  const btVector3 d = transform.getBasis().transpose() * motion;
  if (Apart(p.y(), disc.halfHeight, -half.y(), half.y())) {
    return Exactness::kMiss;
  }
  if (!Beside(p.y(), disc.halfHeight, -half.y(), half.y())) {
    return Exactness::kNotCovered;
  }
  const btScalar r = disc.radius;
  // The centre's path against the box outline grown by r: four sides and four rounded corners.
  btScalar best = 2;
  btVector3 bestNormal(0, 0, 0);
  btVector3 bestPoint(0, 0, 0);
  // Keeps the earliest contact within the motion; on a tie the first one offered stays.
  const auto consider = [&](btScalar t, const btVector3& normal, const btVector3& point) {
    if (t >= 0 && t <= 1 && t < best) {
      best = t;
      bestNormal = normal;
      bestPoint = point;
    }
  };
  const btScalar nearestX = btClamped(p.x(), -half.x(), half.x());
  const btScalar nearestZ = btClamped(p.z(), -half.z(), half.z());
  const btVector3 gap(p.x() - nearestX, 0, p.z() - nearestZ);
  const bool inside = gap.length2() < r * r;
  if (inside) {
    // Already touching: push out along the nearest feature, if the motion goes in.
    btVector3 normal = gap;
    if (normal.length2() <= SIMD_EPSILON) {
      // The centre is within the outline itself, so the gap gives no direction. The side with the
      // least depth wins: with half extents 2 and 1 and the centre at (1.5, 0), the depths are 0.5
      // and 1, so the normal is +x.
      normal = (half.x() - btFabs(p.x()) < half.z() - btFabs(p.z())) ? btVector3(p.x() < 0 ? -1 : 1, 0, 0)
                                                                     : btVector3(0, 0, p.z() < 0 ? -1 : 1);
    }
    normal.normalize();
    if (normal.dot(d) >= 0) {
      return Exactness::kMiss;
    }
    consider(0, normal, btVector3(nearestX, p.y(), nearestZ));
  } else {
    for (int axis : {0, 2}) {
      // Swaps 0 and 2, the two level axes.
      const int other = 2 - axis;
      for (btScalar side : {btScalar(-1), btScalar(1)}) {
        // This also keeps the division below away from zero.
        if (d[axis] * side >= 0) {
          continue;  // moving away from this side
        }
        // With half extent 2, r = 0.5, p = -4, d = 3 and side = -1, t = (-2.5 + 4) / 3 = 0.5.
        const btScalar t = (side * (half[axis] + r) - p[axis]) / d[axis];
        const btScalar across = p[other] + t * d[other];
        // Past the end of the flat side the grown outline curves, and the corner circles below
        // take over.
        if (btFabs(across) <= half[other]) {
          btVector3 normal(0, 0, 0);
          normal[axis] = side;
          btVector3 point(0, p.y(), 0);
          point[axis] = side * half[axis];
          point[other] = across;
          consider(t, normal, point);
        }
      }
    }
    for (btScalar sx : {btScalar(-1), btScalar(1)}) {
      for (btScalar sz : {btScalar(-1), btScalar(1)}) {
        btScalar t = 0;
        const btScalar cx = sx * half.x();
        const btScalar cz = sz * half.z();
        if (CircleTime(p.x() - cx, p.z() - cz, d.x(), d.z(), r, t)) {
          btVector3 normal(p.x() + t * d.x() - cx, 0, p.z() + t * d.z() - cz);
          // Only the rounded part of the outline: beyond both sides at this corner.
          if (normal.x() * sx >= 0 && normal.z() * sz >= 0) {
            consider(t, normal.normalized(), btVector3(cx, p.y(), cz));
          }
        }
      }
    }
  }
  if (best > 1) {
    return Exactness::kMiss;
  }
  hit.fraction = best;
  // The normal is only rotated back to world space, while the point also needs the translation.
  hit.normal = transform.getBasis() * bestNormal;
  hit.point = transform * bestPoint;
  return Exactness::kHit;
}

}  // namespace

bool AsCastDisc(const btCollisionShape& shape, const btTransform& transform, CastDisc& disc) {
  if (shape.getShapeType() == SPHERE_SHAPE_PROXYTYPE) {
    disc = CastDisc{transform.getOrigin(), static_cast<const btSphereShape&>(shape).getRadius(), 0};
    return true;
  }
  if (shape.getShapeType() == CYLINDER_SHAPE_PROXYTYPE && IsUpright(transform)) {
    const auto& cylinder = static_cast<const btCylinderShape&>(shape);
    // Only with y as the cylinder's axis are half.x() its radius and half.y() its half height.
    if (cylinder.getUpAxis() != 1) {
      return false;
    }
    const btVector3 half = cylinder.getHalfExtentsWithMargin();
    disc = CastDisc{transform.getOrigin(), half.x(), half.y()};
    return true;
  }
  return false;
}

Exactness ExactDiscCast(const CastDisc& disc, const btVector3& motion, const btCollisionObject& target,
                        ExactHit& hit) {
  // A motion of length 10 may climb by up to 0.001. Beyond that the height tests, made once at the
  // start, would not hold for the whole path.
  if (btFabs(motion.y()) > kLevelSlope * motion.length()) {
    return Exactness::kNotCovered;
  }
  const btCollisionShape& shape = *target.getCollisionShape();
  const btTransform& transform = target.getWorldTransform();
  if (!IsUpright(transform)) {
    return Exactness::kNotCovered;
  }
  if (shape.getShapeType() == CYLINDER_SHAPE_PROXYTYPE) {
    const auto& cylinder = static_cast<const btCylinderShape&>(shape);
    return cylinder.getUpAxis() == 1 ? DiscAgainstCylinder(disc, motion, cylinder, transform, hit)
                                     : Exactness::kNotCovered;
  }
  if (shape.getShapeType() == BOX_SHAPE_PROXYTYPE) {
    return DiscAgainstBox(disc, motion, static_cast<const btBoxShape&>(shape), transform, hit);
  }
  return Exactness::kNotCovered;
}

// The target need not be upright, since the ray is taken into its frame.
Exactness ExactRayCast(const btVector3& from, const btVector3& motion, const btCollisionObject& target,
                       ExactHit& hit) {
  const btCollisionShape& shape = *target.getCollisionShape();
  const btTransform& transform = target.getWorldTransform();
  btVector3 half(0, 0, 0);
  bool cylinder = false;
  if (shape.getShapeType() == BOX_SHAPE_PROXYTYPE) {
    half = static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin();
  } else if (shape.getShapeType() == CYLINDER_SHAPE_PROXYTYPE &&
             static_cast<const btCylinderShape&>(shape).getUpAxis() == 1) {
    half = static_cast<const btCylinderShape&>(shape).getHalfExtentsWithMargin();
    cylinder = true;
  } else {
    return Exactness::kNotCovered;
  }
  const btVector3 p = transform.invXform(from);
  const btVector3 d = transform.getBasis().transpose() * motion;
  btScalar best = 2;
  btVector3 bestNormal(0, 0, 0);
  // Tests a point against the shape, leaving out the axis of the face it was computed on, where
  // rounding could push it just outside; -1 leaves out none. The small slack lets rays through an
  // edge count.
  const auto inside = [&](const btVector3& q, int skipAxis) {
    if (cylinder) {
      return (skipAxis == 1 || btFabs(q.y()) <= half.y()) &&
             (skipAxis == 0 || q.x() * q.x() + q.z() * q.z() <= half.x() * half.x() * (1 + 1e-5f));
    }
    for (int axis = 0; axis < 3; ++axis) {
      if (axis != skipAxis && btFabs(q[axis]) > half[axis] * (1 + 1e-5f)) {
        return false;
      }
    }
    return true;
  };
  // Flat faces: the box's six, the cylinder's two caps.
  for (int axis = 0; axis < 3; ++axis) {
    if (cylinder && axis != 1) {
      continue;
    }
    for (btScalar side : {btScalar(-1), btScalar(1)}) {
      // A ray enters a face only against its outward direction and from beyond its plane, so a
      // start between the two planes of this axis rules both out.
      if (d[axis] * side >= 0 || btFabs(p[axis]) < half[axis]) {
        continue;
      }
      const btScalar t = (side * half[axis] - p[axis]) / d[axis];
      if (t >= 0 && t <= 1 && t < best && inside(p + d * t, axis)) {
        best = t;
        bestNormal = btVector3(0, 0, 0);
        bestNormal[axis] = side;
      }
    }
  }
  if (cylinder) {
    btScalar t = 0;
    // A start within the radius can enter only through a cap, which the loop above has dealt with.
    if (p.x() * p.x() + p.z() * p.z() > half.x() * half.x() &&
        CircleTime(p.x(), p.z(), d.x(), d.z(), half.x(), t) && t < best) {
      const btVector3 q = p + d * t;
      // The circle stands for an endless cylinder, so a crossing above or below the caps does not
      // count.
      if (btFabs(q.y()) <= half.y()) {
        best = t;
        bestNormal = btVector3(q.x(), 0, q.z()).normalized();
      }
    }
  }
  if (best > 1) {
    // Starting inside, or passing by: leave it to Bullet.
    return inside(p, -1) ? Exactness::kNotCovered : Exactness::kMiss;
  }
  hit.fraction = best;
  hit.normal = transform.getBasis() * bestNormal;
  // The fraction is the same in both frames, so the world-space ray gives the point without
  // transforming it back.
  hit.point = from + motion * best;
  return Exactness::kHit;
}

}  // namespace platform::physics::internal
