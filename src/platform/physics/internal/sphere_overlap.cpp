/*
 * Decides whether a sphere touches a shape by finding the shape's nearest point to the sphere's
 * centre and comparing squared distances, mostly without a square root. SphereTouches first brings
 * the centre into the shape's own frame, then picks the test by shape type. For a mesh, Bullet's
 * tree supplies the nearby triangles and TriangleTouch measures each through ClosestOnTriangle.
 */
#include "platform/physics/internal/sphere_overlap.hpp"

#include <algorithm>

namespace platform::physics::internal {
namespace {

// Closest point of triangle abc to p (Ericson, Real-Time Collision Detection, 5.1.5).
btVector3 ClosestOnTriangle(const btVector3& p, const btVector3& a, const btVector3& b, const btVector3& c) {
  const btVector3 ab = b - a;
  const btVector3 ac = c - a;
  const btVector3 ap = p - a;
  const btScalar d1 = ab.dot(ap);
  const btScalar d2 = ac.dot(ap);
  // Corners and edges are ruled out one by one; p lies behind a along both edges here, so a is
  // nearest.
  if (d1 <= 0 && d2 <= 0) {
    return a;
  }
  const btVector3 bp = p - b;
  const btScalar d3 = ab.dot(bp);
  const btScalar d4 = ac.dot(bp);
  if (d3 >= 0 && d4 <= d3) {
    return b;
  }
  // vc has the sign of c's weight, so it is not positive when p lies beyond edge ab. For a
  // (0,0,0), b (4,0,0), c (0,0,4) and p (1,0,-2), d1 is 4, d3 is -12 and vc is -128, giving a + ab
  // * 4/16 = (1,0,0).
  const btScalar vc = d1 * d4 - d3 * d2;
  if (vc <= 0 && d1 >= 0 && d3 <= 0) {
    return a + ab * (d1 / (d1 - d3));
  }
  const btVector3 cp = p - c;
  const btScalar d5 = ab.dot(cp);
  const btScalar d6 = ac.dot(cp);
  if (d6 >= 0 && d5 <= d6) {
    return c;
  }
  const btScalar vb = d5 * d2 - d1 * d6;
  if (vb <= 0 && d2 >= 0 && d6 <= 0) {
    return a + ac * (d2 / (d2 - d6));
  }
  const btScalar va = d3 * d6 - d5 * d4;
  if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0) {
    return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
  }
  // Only the face is left, and dividing by the sum turns the three values into weights that add up
  // to 1.
  const btScalar denominator = 1 / (va + vb + vc);
  return a + ab * (vb * denominator) + ac * (vc * denominator);
}

class TriangleTouch : public btTriangleCallback {
 public:
  TriangleTouch(const btVector3& centre, btScalar radius) : centre_(centre), radius2_(radius * radius) {}

  // The callback cannot end Bullet's walk, so after a touch it just skips the measuring.
  void processTriangle(btVector3* triangle, int, int) override {
    if (!touched &&
        (ClosestOnTriangle(centre_, triangle[0], triangle[1], triangle[2]) - centre_).length2() <= radius2_) {
      touched = true;
    }
  }

  bool touched = false;

 private:
  btVector3 centre_;
  btScalar radius2_;
};

}  // namespace

Touch SphereTouches(const btCollisionShape& shape, const btTransform& transform, const btVector3& centre,
                    btScalar radius) {
  const btVector3 local = transform.invXform(centre);
  switch (shape.getShapeType()) {
    case BOX_SHAPE_PROXYTYPE: {
      const btVector3 half = static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin();
      // A centre inside the box clamps to itself, giving distance 0 and a touch.
      const btVector3 nearest(btClamped(local.x(), -half.x(), half.x()),
                              btClamped(local.y(), -half.y(), half.y()),
                              btClamped(local.z(), -half.z(), half.z()));
      return (local - nearest).length2() <= radius * radius ? Touch::kYes : Touch::kNo;
    }
    case CYLINDER_SHAPE_PROXYTYPE: {
      const auto& cylinder = static_cast<const btCylinderShape&>(shape);
      // The sizes below are read with y as the axis.
      if (cylinder.getUpAxis() != 1) {
        return Touch::kUnknown;
      }
      const btVector3 half = cylinder.getHalfExtentsWithMargin();
      // Treated as a flat problem of distance from the axis and height. With radius 1 and half
      // height 0.2, a centre 1.3 across and 0.6 up is 0.3 outward and 0.4 above, so 0.5 away.
      const btScalar across = btSqrt(local.x() * local.x() + local.z() * local.z());
      const btScalar outward = std::max(btScalar(0), across - half.x());
      const btScalar above = std::max(btScalar(0), btFabs(local.y()) - half.y());
      return outward * outward + above * above <= radius * radius ? Touch::kYes : Touch::kNo;
    }
    case SPHERE_SHAPE_PROXYTYPE: {
      const btScalar reach = radius + static_cast<const btSphereShape&>(shape).getRadius();
      return local.length2() <= reach * reach ? Touch::kYes : Touch::kNo;
    }
    case TRIANGLE_MESH_SHAPE_PROXYTYPE: {
      const auto& mesh = static_cast<const btBvhTriangleMeshShape&>(shape);
      TriangleTouch touch(local, radius);
      const btVector3 reach(radius, radius, radius);
      // The box reaches further than the sphere at its corners, so a triangle found by it still
      // has to be measured.
      mesh.processAllTriangles(&touch, local - reach, local + reach);
      return touch.touched ? Touch::kYes : Touch::kNo;
    }
    default:
      return Touch::kUnknown;
  }
}

}  // namespace platform::physics::internal
