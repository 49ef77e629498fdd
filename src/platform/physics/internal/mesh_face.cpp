/*
 * Computes a mesh triangle's unit normal from its corners, read out of the vertex and index arrays
 * the mesh stands on, and turns it into world space. Once the arrays are locked, each path runs on
 * to the unlock at the end.
 */
#include "platform/physics/internal/mesh_face.hpp"

namespace platform::physics::internal {

std::optional<btVector3> MeshFaceNormal(const btCollisionObject* object,
                                        const btCollisionWorld::LocalShapeInfo* info) {
  // A part of -1 marks the child of a compound, which has no triangle to read.
  if (object == nullptr || info == nullptr || info->m_shapePart < 0 || info->m_triangleIndex < 0 ||
      object->getCollisionShape()->getShapeType() != TRIANGLE_MESH_SHAPE_PROXYTYPE) {
    return std::nullopt;
  }
  const auto* mesh = static_cast<const btBvhTriangleMeshShape*>(object->getCollisionShape());
  const btStridingMeshInterface* interface = mesh->getMeshInterface();
  const unsigned char* vertexBase = nullptr;
  const unsigned char* indexBase = nullptr;
  int vertexCount = 0;
  int vertexStride = 0;
  int indexStride = 0;
  int faceCount = 0;
  PHY_ScalarType vertexType = PHY_FLOAT;
  PHY_ScalarType indexType = PHY_INTEGER;
  interface->getLockedReadOnlyVertexIndexBase(&vertexBase, vertexCount, vertexType, vertexStride, &indexBase,
                                              indexStride, faceCount, indexType, info->m_shapePart);
  std::optional<btVector3> normal;
  if (vertexType == PHY_FLOAT && indexType == PHY_INTEGER && info->m_triangleIndex < faceCount) {
    const auto* indices = reinterpret_cast<const int*>(indexBase + info->m_triangleIndex * indexStride);
    btVector3 corners[3];
    for (int k = 0; k < 3; ++k) {
      const auto* vertex = reinterpret_cast<const float*>(vertexBase + indices[k] * vertexStride);
      // Scaled before the cross product, since uneven scaling tilts a face.
      corners[k] = btVector3(vertex[0], vertex[1], vertex[2]) * mesh->getLocalScaling();
    }
    const btVector3 face = (corners[1] - corners[0]).cross(corners[2] - corners[0]);
    // A triangle without area has a zero cross product, which cannot be normalized.
    if (face.length2() > 0) {
      // A direction takes only the rotation, not the position.
      normal = object->getWorldTransform().getBasis() * face.normalized();
    }
  }
  interface->unLockReadOnlyVertexBase(info->m_shapePart);
  return normal;
}

}  // namespace platform::physics::internal
