/*
 * Checks a shape description, builds the matching Bullet shape into a ColliderRecord, and measures
 * the bounds of such a record at a pose. Bullet's mesh shape only points at its vertices, indices
 * and edge data, so the record owns those next to the shape and must keep them as long as the
 * shape is used. Hull points are kept as well, because ShapeBounds works from them.
 */
#include "platform/physics/internal/shape_factory.hpp"

#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>

#include <cmath>
#include <limits>
#include <type_traits>

#include "platform/physics/internal/bullet_convert.hpp"

namespace platform::physics::internal {
namespace {

// Skin of convex hulls (world units): small, so the hull collides almost where it is drawn.
constexpr btScalar kHullMargin = 0.001f;

// The comparison alone turns away NaN, zero and negatives; isfinite is there for infinity.
bool Positive(float value) {
  return std::isfinite(value) && value > 0.0f;
}

std::string MakeMesh(const TriangleMeshShape& mesh, ColliderRecord& record) {
  if (mesh.indices.empty() || mesh.indices.size() % 3 != 0) {
    return "a triangle mesh needs a whole number of triangles (indices in threes)";
  }
  for (std::uint32_t index : mesh.indices) {
    if (index >= mesh.vertices.size()) {
      return "a triangle mesh index points past its vertices";
    }
  }
  // Held on the heap, so the addresses given to Bullet below stay good when ownership moves into
  // the record. The vectors must not be resized after that.
  auto data = std::make_unique<MeshData>();
  data->vertices = mesh.vertices;
  data->indices.assign(mesh.indices.begin(), mesh.indices.end());
  btIndexedMesh part;
  part.m_numTriangles = static_cast<int>(data->indices.size() / 3);
  part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(data->indices.data());
  // Strides are in bytes from one triangle, or one vertex, to the next.
  part.m_triangleIndexStride = 3 * static_cast<int>(sizeof(int));
  part.m_numVertices = static_cast<int>(data->vertices.size());
  part.m_vertexBase = reinterpret_cast<const unsigned char*>(data->vertices.data());
  part.m_vertexStride = static_cast<int>(sizeof(glm::vec3));
  part.m_indexType = PHY_INTEGER;
  part.m_vertexType = PHY_FLOAT;
  data->array = std::make_unique<btTriangleIndexVertexArray>();
  data->array->addIndexedMesh(part, PHY_INTEGER);
  // The shape builds its tree from the array right here, so the part has to be added first.
  auto shape = std::make_unique<btBvhTriangleMeshShape>(data->array.get(), true);
  // Internal-edge information lets the contact callback correct normals at shared edges, so a
  // piece sliding across two coplanar triangles does not hop.
  data->edgeInfo = std::make_unique<btTriangleInfoMap>();
  // Needs the finished shape, which then keeps a plain pointer to this map; the map's owner is the
  // mesh data.
  btGenerateInternalEdgeInfo(shape.get(), data->edgeInfo.get());
  // Pieces that hang over an open edge (a pocket's rim) are handed to the general contact method.
  std::vector<btVector3> points;
  points.reserve(data->vertices.size());
  for (const glm::vec3& v : data->vertices) {
    points.push_back(ToBt(v));
  }
  data->openEdges = std::make_unique<OpenEdges>(points, data->indices);
  // Not owned by the shape: whoever reads the user pointer depends on the record's mesh data still
  // being there.
  shape->setUserPointer(data->openEdges.get());
  record.shape = std::move(shape);
  record.mesh = std::move(data);
  return {};
}

}  // namespace

// Expects a fresh record, as no branch clears hull points or mesh data left from an earlier shape.
// On an error the record is not touched. The final branch takes whatever the others do not, so a
// new kind of shape needs a branch of its own.
std::string MakeShape(const Shape& shape, ColliderRecord& record) {
  return std::visit(
      [&record](const auto& desc) -> std::string {
        using T = std::decay_t<decltype(desc)>;
        if constexpr (std::is_same_v<T, BoxShape>) {
          const glm::vec3 h = desc.halfExtents;
          if (!Positive(h.x) || !Positive(h.y) || !Positive(h.z)) {
            return "a box needs positive half extents";
          }
          record.shape = std::make_unique<btBoxShape>(ToBt(h));
        } else if constexpr (std::is_same_v<T, CylinderShape>) {
          if (!Positive(desc.radius) || !Positive(desc.halfHeight)) {
            return "a cylinder needs a positive radius and half height";
          }
          record.shape =
              std::make_unique<btCylinderShape>(btVector3(desc.radius, desc.halfHeight, desc.radius));
        } else if constexpr (std::is_same_v<T, SphereShape>) {
          if (!Positive(desc.radius)) {
            return "a sphere needs a positive radius";
          }
          record.shape = std::make_unique<btSphereShape>(desc.radius);
        } else if constexpr (std::is_same_v<T, ConvexHullShape>) {
          // Fewer than four points cannot enclose a volume.
          if (desc.points.size() < 4) {
            return "a convex hull needs at least 4 points";
          }
          auto hull = std::make_unique<btConvexHullShape>(
              reinterpret_cast<const btScalar*>(desc.points.data()), static_cast<int>(desc.points.size()),
              static_cast<int>(sizeof(glm::vec3)));
          hull->setMargin(kHullMargin);
          record.hullPoints = desc.points;
          record.shape = std::move(hull);
        } else {
          return MakeMesh(desc, record);
        }
        return {};
      },
      shape);
}

Aabb ShapeBounds(const ColliderRecord& record, const btTransform& transform) {
  // Stored points are what marks a hull here. Each is moved to the world and the margin added
  // last, so points from -1 to 1 along an axis give -1.001 to 1.001.
  if (!record.hullPoints.empty()) {
    glm::vec3 low(std::numeric_limits<float>::max());
    // lowest() rather than min(), which is the smallest positive float and would be wrong for
    // negative coordinates.
    glm::vec3 high(std::numeric_limits<float>::lowest());
    for (const glm::vec3& point : record.hullPoints) {
      const glm::vec3 world = ToGlm(transform * ToBt(point));
      low = glm::min(low, world);
      high = glm::max(high, world);
    }
    return Aabb{low - glm::vec3(kHullMargin), high + glm::vec3(kHullMargin)};
  }
  btVector3 low;
  btVector3 high;
  record.shape->getAabb(transform, low, high);
  return Aabb{ToGlm(low), ToGlm(high)};
}

}  // namespace platform::physics::internal
